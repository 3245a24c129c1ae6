#pragma once
// Exporting the table a chart window shows beside its chart (every chart kind) as a delimited text
// file, as a use case.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "services/export_grid.h"

namespace ws {

class TWavesifterResultData;

struct TTableExportRequest {
    std::filesystem::path Chart;
    // An open chart to export instead of reading Chart (a chart window's document, saved or not). Its
    // missing event or pattern amplitudes are computed and stored, as the window's table does.
    TWavesifterResultData* Source = nullptr;
    std::filesystem::path Output;
    std::optional<double> From, To;  // only the rows whose time lies within
    int32_t PatternSignal = 0;       // pattern charts: the signal that gives missing amplitudes
    // One character; "," makes ";" the field separator. Empty: the program's regional settings.
    std::string DecimalSeparator;
    GridExportProgress Progress;
};

using TTableExportResult = TGridExportResult;

// A failed write is told in the result and leaves an existing Output as it was. ws::Error with a
// readable message for an unsound request (no output, the output is the chart, From after To, a bad
// decimal separator) or a chart that cannot be read or has no table.
TTableExportResult RunTableExport(const TTableExportRequest& request);

} // namespace ws
