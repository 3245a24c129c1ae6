/*
 * Connects each smoothing request to its chart builder in actions/smoothing_filter.h.
 * RunSignalAction does the reading and the writing.
 */
#include "app/clean_signal.h"

#include "actions/action_signal.h"

namespace ws {

TSignalActionResult MovingAverageChart(const TMovingAverageRequest& request) {
    return RunSignalAction(request.Target, [&](const TActionSignal& input) {
        // In trailing mode, Window is passed as the length L and Repeats is ignored.
        return request.Central ? CentralMovingAverageChart(input, request.Window, request.Repeats)
                               : TrailingMovingAverageChart(input, request.Window);
    });
}

TSignalActionResult SmoothSignalChart(const TSmoothRequest& request) {
    return RunSignalAction(request.Target,
                           [&](const TActionSignal& input) { return SmoothingChart(input, request.Smoothing); });
}

TSignalActionResult RoundOffSignalChart(const TRoundOffRequest& request) {
    return RunSignalAction(request.Target,
                           [&](const TActionSignal& input) { return RoundOffChart(input, request.RoundOff); });
}

TDespikeResult DespikeSignalChart(const TDespikeRequest& request) {
    TDespikeResult out;
    out.Action = RunSignalAction(request.Target, [&](const TActionSignal& input) {
        // The filter writes its repair count straight into out, which outlives the lambda because
        // RunSignalAction calls it before returning.
        return SpikeFilterChart(input, request.Spike, &out.Spikes);
    });
    return out;
}

} // namespace ws
