/*
 * Writes a table as a CSV file in Windows-1252. ExportGrid opens a TTemporaryOutput beside the
 * target and puts the title line in a buffer. It then walks the rows, skips those outside the time
 * range and appends the rest, writing the buffer out whenever it reaches FlushBytes. Progress and
 * cancel are checked every ProgressRows walked rows. Only after the last write does Commit rename
 * the temporary over the target; an exception or a cancel leaves the temporary to the destructor,
 * which removes it.
 */
#include "services/export_grid.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/errors.h"
#include "core/save_target.h"
#include "core/text_codec.h"
#include "model/signal_point.h"
#include "services/chart_table_rows.h"

namespace ws {

char TableFieldSeparator(char decimalSeparator) { return decimalSeparator == ',' ? ';' : ','; }

// Every cell is quoted, even an empty one, and each quote inside a cell is doubled: cells {a, say
// "hi"} with ';' give "a";"say ""hi""" followed by CR LF.
std::string CsvLine(const std::vector<std::string>& cells, char separator) {
    std::string line;
    for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) line += separator;
        line += '"';
        for (char ch : cells[c]) {
            if (ch == '"') line += '"';
            line += ch;
        }
        line += '"';
    }
    line += "\r\n";
    return line;
}

namespace {

// The buffer is written once it holds 1 MiB, so it can pass that size by one line.
constexpr size_t FlushBytes = size_t(1) << 20;
constexpr int64_t ProgressRows = 4096;

std::string Reason(int err) { return std::generic_category().message(err); }

// A file written through a temporary beside it; Commit renames it into place, anything else removes it.
class TTemporaryOutput {
public:
    // temp_ is declared before fd_, so it already exists when CreateSaveTemporary fills it through
    // the reference.
    explicit TTemporaryOutput(const std::filesystem::path& file)
        : target_(ResolveSaveTarget(file)), fd_(CreateSaveTemporary(target_, temp_)) {}
    ~TTemporaryOutput() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(temp_.c_str());
    }
    TTemporaryOutput(const TTemporaryOutput&) = delete;
    TTemporaryOutput& operator=(const TTemporaryOutput&) = delete;

    // Loops because write may take only part of the bytes; an interrupted call is retried, and any
    // other error throws.
    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                Fail(errno);
            }
            bytes.remove_prefix(static_cast<size_t>(n));
        }
    }
    // fd_ becomes -1 before close, so the destructor never closes it again, even when close fails.
    // committed_ is set only after the rename, so any failure here still unlinks the temporary.
    void Commit() {
        if (::fsync(fd_) != 0) Fail(errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) Fail(errno);
        if (::rename(temp_.c_str(), target_.Path.c_str()) != 0) Fail(errno);
        committed_ = true;
    }

private:
    [[noreturn]] void Fail(int err) { throw Error("Cannot write file \"" + target_.Path.string() + "\": " + Reason(err)); }

    TSaveTarget target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool committed_ = false;
};

bool InRange(double t, const TGridExportRange& range) {
    // Times equal within the date-time tolerance count as inside.
    if (range.From && t < *range.From && !SameTime(t, *range.From)) return false;
    if (range.To && t > *range.To && !SameTime(t, *range.To)) return false;
    return true;
}

// Used for the title row: the line is built in UTF-8, then converted whole.
std::string LineOf(std::vector<std::string>& cells, char separator) { return Utf8ToCp1252(CsvLine(cells, separator)); }

// LineOf appended in place: plain ASCII cells (numbers, times) are copied as they are, others converted.
void AppendLine(std::string& out, const std::vector<std::string>& cells, char separator) {
    for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) out += separator;
        out += '"';
        const std::string& cell = cells[c];
        // A byte with the high bit clear is ASCII, which both encodings share, so conversion is
        // skipped.
        const bool ascii = std::all_of(cell.begin(), cell.end(), [](char ch) { return (ch & 0x80) == 0; });
        const std::string converted = ascii ? std::string() : Utf8ToCp1252(cell);
        const std::string& text = ascii ? cell : converted;
        if (text.find('"') == std::string::npos) {
            out += text;
        } else {
            for (char ch : text) {
                if (ch == '"') out += '"';
                out += ch;
            }
        }
        out += '"';
    }
    out += "\r\n";
}

} // namespace

TGridExportResult ExportGrid(const TChartTableRows& rows, const std::filesystem::path& file, char separator,
                             const TGridExportRange& range, const GridExportProgress& progress) {
    TGridExportResult result;
    try {
        TTemporaryOutput out(file);
        const int columns = rows.ColumnCount();
        std::vector<std::string> cells(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) cells[static_cast<size_t>(c)] = rows.ColumnTitle(c);
        std::string buffer = LineOf(cells, separator);
        const std::unique_ptr<TChartTableWalk> walk = rows.Walk();
        const bool ranged = range.From || range.To;
        double time = 0;
        for (int64_t r = 0;; ++r) {
            // Checked before Next, so the callback also runs once before the first row.
            if (progress && r % ProgressRows == 0) {
                int64_t done = 0, total = 0;
                walk->Progress(done, total);
                if (!progress(done, total)) {
                    // Rows keeps the count written before the cancel.
                    result.Cancelled = true;
                    result.Export = {false, ExportFailedMessage, {"Cancelled"}};
                    return result;  // the temporary goes, the target stays as it was
                }
            }
            if (!walk->Next(time)) break;
            if (ranged && !InRange(time, range)) continue;
            walk->Cells(cells);
            AppendLine(buffer, cells, separator);
            ++result.Rows;
            if (buffer.size() >= FlushBytes) {
                out.Write(buffer);
                buffer.clear();
            }
        }
        // For a table without rows this writes only the title line.
        out.Write(buffer);
        out.Commit();
    } catch (const std::exception& e) {
        // Nothing reached the target, so no rows are reported.
        result.Rows = 0;
        result.Export = {false, ExportFailedMessage, {UnableToWriteMessage, FileInUseMessage, e.what()}};
        return result;
    }
    result.Export = {true, ExportOkMessage, {}};
    return result;
}

} // namespace ws
