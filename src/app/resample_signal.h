#pragma once
// "Set Sampling Rate" as a use case: one signal re-timed onto a regular grid from a new start, written as
// a signal chart (or handed back to the workbench unsaved).
#include <cstdint>
#include <optional>

#include "actions/resample.h"
#include "app/signal_action.h"

namespace ws {

struct TResampleRequest {
    TSignalActionTarget Target;
    std::optional<TDateTime> Start;   // none: the first point's time
    int64_t Interval = 1;             // in Unit, at least 1
    TIntervalUnit Unit = TIntervalUnit::Seconds;
};

// ws::Error with the reason (interval, too many points, the output and reading errors of
// RunSignalAction); nothing is written then.
TSignalActionResult ResampleSignalChart(const TResampleRequest& request);

} // namespace ws
