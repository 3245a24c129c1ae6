#pragma once
// Table export: each row of a table, the title row first, as one line of the cells between double
// quotes (a quote inside a cell doubled), joined by the field separator, lines ended by CR LF, text in
// Windows-1252. The file is streamed to a temporary file beside the target and renamed over it only
// when every row is written, so a failed export leaves any earlier file as it was.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/event_export.h"

namespace ws {

class TChartTableRows;

// ";" when the decimal separator is ",", otherwise ",", so numbers never hold the field separator.
char TableFieldSeparator(char decimalSeparator);

// One line of the file, CR LF included, still in UTF-8.
std::string CsvLine(const std::vector<std::string>& cells, char separator);

struct TGridExportRange {
    std::optional<double> From, To;  // rows whose time lies outside [From, To] are left out
};

// Called every few thousand rows with how far the table's walk got (done of total, in rows or points);
// returning false cancels the export.
using GridExportProgress = std::function<bool(int64_t written, int64_t total)>;

struct TGridExportResult {
    TExportResult Export;  // "Export OK", or "Failed to export" with the reason in Detail
    int64_t Rows = 0;      // table rows written, the title row not counted
    bool Cancelled = false;
};

TGridExportResult ExportGrid(const TChartTableRows& rows, const std::filesystem::path& file, char separator,
                             const TGridExportRange& range = {}, const GridExportProgress& progress = {});

} // namespace ws
