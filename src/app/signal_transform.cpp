/*
 * Checks the transform parameters first, then lets the shared signal action apply the chart
 * transform to its input.
 */
#include "app/signal_transform.h"

#include "actions/action_signal.h"

namespace ws {

TSignalActionResult TransformSignalChart(const TTransformRequest& request) {
    CheckTransform(request.Transform);
    return RunSignalAction(request.Target,
                           [&](const TActionSignal& input) { return TransformChart(input, request.Transform); });
}

} // namespace ws
