/*
 * Writes the rows of a chart window into its own SQLite file, with one table "Data" that has the
 * given columns. The constructor creates the folder, removes any file of that name, opens it and
 * creates the table; the destructor stops a fill, closes the file and deletes it. Fill and
 * StartFill both go through FillRows, which replaces all rows in one transaction. StartFill runs
 * it on worker_, and StopFill and WaitFilled join that thread. stop_ and filled_ are the atomics
 * the worker shares with the owning thread.
 */
#include "project/scratch_table.h"

#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <system_error>

#include "core/errors.h"

namespace ws::ui {

namespace {
// Shared by every table in the process; fetch_add hands out 0, 1, 2 ...
std::atomic<int> g_tableCounter{0};

// SQL identifier quoting: an embedded quote is doubled, so a"b becomes "a""b".
std::string Quote(const std::string& name) {
    std::string q = "\"";
    for (char c : name) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

// Date-times go into REAL columns; any enum value outside the three cases falls back to REAL.
const char* SqlType(ScratchColumnType t) {
    switch (t) {
        case ScratchColumnType::Text: return "TEXT";
        case ScratchColumnType::DateTime: return "REAL";
        case ScratchColumnType::Float: return "REAL";
    }
    return "REAL";
}
} // namespace

std::string MeasurementNumberText(int32_t number) {
    // The number is widened before it is negated, so INT32_MIN gives "I 2147483648" without
    // overflow; -5 gives "I 5".
    if (number < 0) return "I " + std::to_string(-static_cast<int64_t>(number));
    return std::to_string(number);
}

int TScratchTable::NextTableNumber() { return g_tableCounter.fetch_add(1); }

// Only the document's file name is used, with its extension removed. Prefix "T", number 3 and
// "/x/Run.dat" give "T3Run.db"; an empty name gives "T3Unsaved.db". "\" is not a separator on this
// system, so it could survive filename() and is replaced as well.
std::string TScratchTable::TableFileName(const std::string& prefix, int number, const std::string& documentFileName) {
    std::filesystem::path name = std::filesystem::path(documentFileName).filename();
    std::string stem = name.empty() ? std::string("Unsaved") : name.replace_extension().string();
    // Keep the name a plain file name whatever the document is called.
    for (char& c : stem)
        if (c == '/' || c == '\\' || c == ':') c = '_';
    return prefix + std::to_string(number) + stem + ".db";
}

TScratchTable::TScratchTable(const std::filesystem::path& dbFolder, const std::string& fileName,
                             std::vector<TScratchColumn> columns)
    : file_(dbFolder / fileName), columns_(std::move(columns)) {
    std::error_code ec;
    // Errors are ignored here; a folder that could not be created makes the open below fail.
    std::filesystem::create_directories(dbFolder, ec);
    // A leftover file of the same name is removed, because CREATE TABLE would fail on an existing
    // table.
    std::filesystem::remove(file_, ec);
    // FULLMUTEX serializes the connection, which the worker thread and the owning thread both use.
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // On failure SQLite may still return a handle, which must be closed; it is null only when
        // allocation failed.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        throw Error("Cannot create the table " + file_.string() + ": " + message);
    }
    try {
        // A scratch file: nothing needs to survive a crash.
        Exec("PRAGMA journal_mode=OFF");
        Exec("PRAGMA synchronous=OFF");
        // Columns are created in the given order, and FillRows binds its values by that position.
        // An empty column list produces "()", which SQLite refuses, so the constructor throws.
        std::string sql = "CREATE TABLE Data (";
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (i) sql += ", ";
            sql += Quote(columns_[i].Name) + " " + SqlType(columns_[i].Type);
        }
        Exec(sql + ")");
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        std::filesystem::remove(file_, ec);
        throw;
    }
}

TScratchTable::~TScratchTable() {
    // The worker is stopped first, so it no longer uses db_ when the connection closes.
    StopFill();
    if (db_) sqlite3_close(db_);
    std::error_code ec;
    std::filesystem::remove(file_, ec);
}

void TScratchTable::Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        // The message from sqlite3_exec is SQLite-allocated and freed here, before the throw.
        sqlite3_free(error);
        throw Error("Scratch table " + file_.filename().string() + ": " + message);
    }
}

// Parameter 1 is the number text, parameter 2 the time, and the Values follow. Values beyond the
// column count are dropped, missing ones and NaN become NULL. With 4 columns and Values {1.5, NaN,
// 7}, the row becomes number, time, 1.5, NULL.
void TScratchTable::FillRows(int64_t rowCount, const RowProducer& producer) {
    Exec("BEGIN");
    // The delete is inside the transaction, so the old rows are replaced only at COMMIT.
    Exec("DELETE FROM Data");
    std::string sql = "INSERT INTO Data VALUES (";
    for (size_t i = 0; i < columns_.size(); ++i) sql += i ? ",?" : "?";
    sql += ")";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        Exec("ROLLBACK");
        throw Error("Scratch table " + file_.filename().string() + ": " + sqlite3_errmsg(db_));
    }
    TScratchRow row;
    const int columns = static_cast<int>(columns_.size());
    // stop_ is checked before each row; a stopped fill still commits the rows written so far.
    for (int64_t r = 0; r < rowCount && !stop_.load(std::memory_order_relaxed); ++r) {
        // The row object is reused: Values is cleared, but Number and Time keep the previous row's
        // values unless the producer sets them.
        row.Values.clear();
        producer(r, row);
        int c = 0;
        if (c < columns) {
            const std::string number = MeasurementNumberText(row.Number);
            // SQLITE_TRANSIENT makes SQLite copy the text, since number dies at the end of this
            // block.
            sqlite3_bind_text(stmt, ++c, number.c_str(), static_cast<int>(number.size()), SQLITE_TRANSIENT);
        }
        if (c < columns) sqlite3_bind_double(stmt, ++c, row.Time);
        for (double v : row.Values) {
            if (c >= columns) break;
            if (std::isnan(v)) sqlite3_bind_null(stmt, ++c);
            else sqlite3_bind_double(stmt, ++c, v);
        }
        while (c < columns) sqlite3_bind_null(stmt, ++c);
        sqlite3_step(stmt);
        // Reset allows the statement to run again. Every parameter is bound anew for each row, so
        // no value from the previous row is left behind.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    Exec("COMMIT");
}

void TScratchTable::Fill(int64_t rowCount, const RowProducer& producer) {
    // A running fill is joined first. stop_ must then be cleared again, because StopFill leaves it
    // true.
    StopFill();
    stop_ = false;
    FillRows(rowCount, producer);
    // This is set only when FillRows returns, so a throw leaves Filled false.
    filled_ = true;
}

void TScratchTable::StartFill(int64_t rowCount, RowProducer producer) {
    // The old worker must be joined before worker_ is assigned again, since assigning to a
    // joinable std::thread terminates the program.
    StopFill();
    stop_ = false;
    filled_ = false;
    // this is captured, so the table must outlive the thread; the destructor joins it.
    worker_ = std::thread([this, rowCount, producer = std::move(producer)] {
        // Background work: the window the user looks at comes first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        try {
            FillRows(rowCount, producer);
            // A stopped fill leaves its partial rows in the file, with Filled false.
            if (!stop_.load()) filled_ = true;
        } catch (...) {
            // The grid reads from memory; a table that could not be written only costs its file.
        }
    });
}

// It only joins; it returns at once when no worker has been started.
void TScratchTable::WaitFilled() {
    if (worker_.joinable()) worker_.join();
}

void TScratchTable::StopFill() {
    // The flag stays true after the join; Fill and StartFill clear it before they write.
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

// -1 when the query cannot be prepared or run; sqlite3_finalize on a null statement does nothing.
int64_t TScratchTable::RowCountInFile() {
    WaitFilled();
    sqlite3_stmt* stmt = nullptr;
    int64_t n = -1;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM Data", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

} // namespace ws::ui
