#pragma once
// "DAT window to Signal chart": one signal of a logger file (or of a signal chart) as a signal chart,
// written to a file or saved into the single-file project the logger file belongs to.
#include <cstdint>
#include <filesystem>

#include "app/operation_runner.h"

namespace ws {

struct TSignalChartRequest {
    std::filesystem::path Input;   // DAT (or SDX) file, or a single-file project (SFP)
    std::filesystem::path Output;  // the chart file; with a project: its name in the project's folder, or
                                   // empty for a new name
    int32_t SignalIndex = 0;
};

struct TSignalChartResult {
    bool Cancelled = false;        // nothing was written
    bool IntoProject = false;
    std::filesystem::path File;    // the chart written; with a project empty when nobody kept the chart
    int32_t PointCount = 0;
};

// ws::Error "No output file given (-o)", "Signal index I is out of range: ...", "Invalid file type",
// "The project holds no logger data file", "The signal chart must be named *.SDX",
// "File already exists: ..." or the reading error; nothing is written then. An output that is the
// input, or that cannot be written where it stands, is refused before anything is read.
TSignalChartResult SignalChartFromLoggerFile(const TSignalChartRequest& request, const TOperationRunner& run);

} // namespace ws
