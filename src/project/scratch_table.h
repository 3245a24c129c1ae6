#pragma once
// The scratch table of a chart window: one SQLite file below the data root's db/ folder, holding the
// rows the window's grid shows. Files are named with a process-wide counter so two windows never
// share one; closing the window deletes its file, and start-up deletes whatever a crashed run left.
// Filling runs on a worker thread so a window with millions of rows is painted before its table is
// written; the grid itself reads from memory and never waits for the file.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace ws::ui {

enum class ScratchColumnType { Text, DateTime, Float };

struct TScratchColumn {
    std::string Name;
    ScratchColumnType Type = ScratchColumnType::Float;
};

// One row: the measurement number (written as text, "I n" for an interpolated point with number -n),
// the date-time and the float columns that follow (NaN is written as an empty cell).
struct TScratchRow {
    int32_t Number = 0;
    double Time = 0;
    std::vector<double> Values;
};

// The text of a measurement number: "I " and the magnitude for numbers below 0.
std::string MeasurementNumberText(int32_t number);

class TScratchTable {
public:
    // The counter value to use for the next table (the value before the increment).
    static int NextTableNumber();
    // "<prefix><n><document file name with its extension replaced by .db>".
    static std::string TableFileName(const std::string& prefix, int number, const std::string& documentFileName);

    // Creates db/<fileName> below the data root with one table "Data" of the columns. ws::Error when the
    // file cannot be created.
    TScratchTable(const std::filesystem::path& dbFolder, const std::string& fileName,
                  std::vector<TScratchColumn> columns);
    // Stops a running fill, closes and deletes the file; errors are ignored (start-up removes leftovers).
    ~TScratchTable();
    TScratchTable(const TScratchTable&) = delete;
    TScratchTable& operator=(const TScratchTable&) = delete;

    using RowProducer = std::function<void(int64_t row, TScratchRow& out)>;
    // Writes rows [0, rowCount) from the producer on a worker thread, replacing earlier rows. The
    // producer must stay valid (and its data unchanged) until WaitFilled or StopFill returns.
    void StartFill(int64_t rowCount, RowProducer producer);
    // Writes the rows on this thread.
    void Fill(int64_t rowCount, const RowProducer& producer);
    void WaitFilled();
    void StopFill();
    bool Filled() const { return filled_.load(); }

    const std::filesystem::path& File() const { return file_; }
    const std::vector<TScratchColumn>& Columns() const { return columns_; }
    // Rows in the file (counted by SQLite; waits for a running fill).
    int64_t RowCountInFile();

private:
    void Exec(const std::string& sql);
    void FillRows(int64_t rowCount, const RowProducer& producer);

    std::filesystem::path file_;
    std::vector<TScratchColumn> columns_;
    sqlite3* db_ = nullptr;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> filled_{false};
};

} // namespace ws::ui
