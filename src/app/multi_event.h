#pragma once
// The multi-event chart as a use case: the "Multiple Events" operation over event charts given by
// file, without its dialog, written as a multi-event chart (MEX).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "charts/event_signal_chart_data.h"

namespace ws {

class IUserInterface;
class TWavesifterProject;

struct TMultiEventRequest {
    std::vector<std::filesystem::path> Charts;  // event charts (ESX), at least two
    std::filesystem::path Output;               // the multi-event chart to write
    // The workbench: the chart is handed back unsaved (Output unused), in this project.
    bool KeepChart = false;
    TWavesifterProject* Project = nullptr;
};

struct TMultiEventResult {
    std::filesystem::path Written;
    int32_t Signals = 0;
    int32_t Types = 0;
    int32_t Events = 0;
    std::unique_ptr<TMultiEventChartData> Chart;  // with KeepChart
};

// The operation reports through ui. ws::Error with a readable message for fewer than two charts, a
// file that is no event chart, an output that is one of the charts, or a file that cannot be read or
// written.
TMultiEventResult RunMultiEvent(const TMultiEventRequest& request, IUserInterface& ui);

} // namespace ws
