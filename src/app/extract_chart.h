#pragma once
// Extraction into a signal chart file: a time window of one signal of a chart, or a signal made of the
// occurrences of one event or pattern type.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/operation_runner.h"
#include "core/date_time.h"
#include "operations/operation_extract.h"

namespace ws {

struct TExtractChartRequest {
    std::filesystem::path Chart;
    int32_t EntryIndex = 0;        // into ExtractChoices: the chart's signals first, then its types
    TDateTime From = 0, To = 0;    // <= 0: from the first / to the last point
    TExtractInsertMode InsertMode = TExtractInsertMode::FirstPoint;
    bool OnOffSignal = false;
    std::filesystem::path Association;  // chart whose first signal gives the amplitude, or empty
    std::filesystem::path Output;
};

struct TExtractChartResult {
    bool Cancelled = false;  // nothing was written
    int32_t PointCount = 0;
    std::string EntryName;   // the entry's name among ExtractChoices
};

// ws::Error "No output file given (-o)", "Invalid file type", "Signal index I is out of range: ...",
// the operation's error or the reading error; nothing is written then. An output that is the chart or
// the association, or that cannot be written where it stands, is refused before anything is read.
TExtractChartResult ExtractToSignalChart(const TExtractChartRequest& request, const TOperationRunner& run);

} // namespace ws
