#pragma once
// "Digital Filters": a Butterworth, fixed-tap FIR or Kaiser filter applied to one signal, written as
// a signal chart (or handed back to the workbench unsaved), with the coefficients it ran with.
#include "actions/digital_filter.h"
#include "app/signal_action.h"

namespace ws {

struct TFilterSignalRequest {
    TSignalActionTarget Target;
    TFilterParameters Filter;
};

struct TFilterSignalResult {
    TSignalActionResult Action;
    TFilterDesign Design;
};

// ws::Error with the reason (the filter's parameter checks, the output and reading errors of
// RunSignalAction); nothing is written then.
TFilterSignalResult FilterSignalChart(const TFilterSignalRequest& request);

} // namespace ws
