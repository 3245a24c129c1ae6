#pragma once
// Exporting the types and events of an event chart (ESX, MEX) as delimited text or as a theme pair
// (event record file and variable file), or the types and patterns of a pattern chart (PSX, MPX) as
// delimited text, as a use case.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "events/event_export.h"

namespace ws {

class TWavesifterResultData;

struct TEventExportRequest {
    std::filesystem::path Chart;
    // An open chart to export instead of reading Chart (a chart window's document, saved or not).
    const TWavesifterResultData* Source = nullptr;
    // Exactly one output: a delimited text file, or an event record file (ERG) with its variable
    // file (Vvt; empty: the ERG file's name with .VVT).
    std::filesystem::path Csv;
    std::filesystem::path Theme;
    std::filesystem::path Vvt;
    std::optional<std::vector<std::string>> Types;  // unset: every type
    // Regional settings for the text file; empty: the program's.
    std::string DecimalSeparator;  // one character; "," makes ";" the field separator
    std::string DateFormat;
    std::string TimeFormat;
};

struct TEventExportResult {
    TExportResult Export;             // Ok with its message, or the failure with its detail lines
    std::vector<std::filesystem::path> Written;  // the files written, when Ok
};

// A failed write is told in the result, and so is an output that cannot be written where it stands
// (found before anything is written; an event record file is removed again when its variable file
// fails). ws::Error with a readable message for an unsound request (an output that is the chart or
// the other output), a chart of another kind, unknown type names or a chart without types.
TEventExportResult RunEventExport(const TEventExportRequest& request);

} // namespace ws
