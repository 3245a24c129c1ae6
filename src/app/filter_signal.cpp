/*
 * Runs the given filter on one signal through RunSignalAction, keeping the filter design aside
 * while the filtered chart becomes the action's output.
 */
#include "app/filter_signal.h"

#include "actions/action_signal.h"
#include "charts/signal_chart_data.h"

namespace ws {

TFilterSignalResult FilterSignalChart(const TFilterSignalRequest& request) {
    TFilterSignalResult out;
    out.Action = RunSignalAction(request.Target, [&](const TActionSignal& input) {
        TFilterOutcome outcome = FilterSignal(input, request.Filter);
        out.Design = std::move(outcome.Design);
        return std::move(outcome.Chart);
    });
    return out;
}

} // namespace ws
