#pragma once
// The multi-event chart as a use case: the "Multiple Events" operation over event charts given by
// file, without its dialog, written as a multi-event chart (MEX).
#include <cstdint>
#include <filesystem>
#include <vector>

namespace ws {

class IUserInterface;

struct TMultiEventRequest {
    std::vector<std::filesystem::path> Charts;  // event charts (ESX), at least two
    std::filesystem::path Output;               // the multi-event chart to write
};

struct TMultiEventResult {
    std::filesystem::path Written;
    int32_t Signals = 0;
    int32_t Types = 0;
    int32_t Events = 0;
};

// The operation reports through ui. ws::Error with a readable message for fewer than two charts, a
// file that is no event chart, an output that is one of the charts, or a file that cannot be read or
// written.
TMultiEventResult RunMultiEvent(const TMultiEventRequest& request, IUserInterface& ui);

} // namespace ws
