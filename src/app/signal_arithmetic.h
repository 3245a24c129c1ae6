#pragma once
// Add, subtract, multiply or divide two signals: the input from one chart, the second signal from
// another, written as a signal chart (or handed back to the workbench unsaved).
#include <filesystem>

#include "actions/signal_arithmetic.h"
#include "app/signal_action.h"

namespace ws {

struct TArithmeticRequest {
    TSignalActionTarget Target;
    std::filesystem::path With;            // the chart of the second signal
    TSignalDocument* WithDocument = nullptr;  // the workbench: the chosen chart, fully loaded (With unused)
    int32_t WithSignal = 0;
    TArithmeticParameters Arithmetic;
};

struct TArithmeticResult {
    TSignalActionResult Action;
    int64_t ZeroDenominators = 0;
    TDivideMode ModeApplied = TDivideMode::Normal;
    std::string Unit;  // the result's unit name
};

// ws::Error with the reason (the output checks, either chart unreadable or without the signal, an
// output that is one of the inputs); nothing is written then.
TArithmeticResult ArithmeticSignalChart(const TArithmeticRequest& request);

} // namespace ws
