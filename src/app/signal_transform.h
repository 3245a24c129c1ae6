#pragma once
// Scale, square, average, rate of change or the eight-point derivative of one signal, written as a
// signal chart (or handed back to the workbench unsaved).
#include "actions/signal_transform.h"
#include "app/signal_action.h"

namespace ws {

struct TTransformRequest {
    TSignalActionTarget Target;
    TTransformParameters Transform;
};

// ws::Error with the reason (CheckTransform's refusals first, then the output and reading errors);
// nothing is written then.
TSignalActionResult TransformSignalChart(const TTransformRequest& request);

} // namespace ws
