/*
 * Re-times one signal onto a regular grid through RunSignalAction after the interval is checked,
 * starting at the given time or at the first time stamp.
 */
#include "app/resample_signal.h"

#include "actions/action_signal.h"
#include "core/errors.h"

namespace ws {

TSignalActionResult ResampleSignalChart(const TResampleRequest& request) {
    if (request.Interval < 1) throw Error("The interval must be a whole number of at least 1");
    return RunSignalAction(request.Target, [&](const TActionSignal& input) {
        // A first time stamp exists here because RunSignalAction refuses a signal without points
        // before calling this.
        const TDateTime start = request.Start ? *request.Start : input.Times.front();
        return ResampleChart(input, start, request.Interval, request.Unit);
    });
}

} // namespace ws
