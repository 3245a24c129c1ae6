#pragma once
// The smoothing family as use cases: central and trailing moving averages, resolution-based smoothing,
// round-off and the single-spike filter, each on one signal, written as a signal chart (or handed back
// to the workbench unsaved).
#include "actions/smoothing_filter.h"
#include "app/signal_action.h"

namespace ws {

struct TMovingAverageRequest {
    TSignalActionTarget Target;
    bool Central = true;       // central (W, R) or trailing (L = Window)
    int64_t Window = 3;
    int64_t Repeats = 1;
};
TSignalActionResult MovingAverageChart(const TMovingAverageRequest& request);

struct TSmoothRequest {
    TSignalActionTarget Target;
    TSmoothingParameters Smoothing;
};
TSignalActionResult SmoothSignalChart(const TSmoothRequest& request);

struct TRoundOffRequest {
    TSignalActionTarget Target;
    TRoundOffParameters RoundOff;
};
TSignalActionResult RoundOffSignalChart(const TRoundOffRequest& request);

struct TDespikeRequest {
    TSignalActionTarget Target;
    TSpikeParameters Spike;
};
struct TDespikeResult {
    TSignalActionResult Action;
    int64_t Spikes = 0;  // points repaired
};
TDespikeResult DespikeSignalChart(const TDespikeRequest& request);

} // namespace ws
