#pragma once
// The multi-pattern chart as a use case: saved pattern charts (PSX) combined into one multi-pattern
// chart (MPX), each source becoming one signal with its types renamed s + " " + name. The chart
// belongs to a project, whose folder names its history entries.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "charts/pattern_chart_data.h"

namespace ws {

class TWavesifterProject;

struct TMultiPatternRequest {
    std::vector<std::filesystem::path> Charts;  // pattern charts (PSX), at least two, in order
    // The project of the chart: one in memory (the workbench's choice in its dialog), else a project
    // file (SFP or MFP) that is read.
    TWavesifterProject* Project = nullptr;
    std::filesystem::path ProjectFile;
    std::filesystem::path Output;  // the multi-pattern chart to write; empty: kept in memory only
};

struct TMultiPatternResult {
    std::filesystem::path Written;  // empty when nothing was written
    int32_t Signals = 0;
    int32_t Types = 0;
    int32_t Patterns = 0;
    std::unique_ptr<TMultiPatternChartData> Chart;  // the chart, when it was not written
};

// ws::Error with a readable message for fewer than two charts, no project ("Invalid project"), a file
// that is no pattern chart, an output that is one of the charts, or a file that cannot be read or
// written.
TMultiPatternResult RunMultiPattern(const TMultiPatternRequest& request);

} // namespace ws
