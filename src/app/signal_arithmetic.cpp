/*
 * Combines the input signal with a second signal through RunSignalAction. The second chart is
 * checked before anything is read, and it is opened inside the compute callback, which also fills
 * in the zero-denominator count, the applied mode and the unit.
 */
#include "app/signal_arithmetic.h"

#include "actions/action_signal.h"
#include "app/second_signal.h"
#include "charts/signal_chart_data.h"
#include "model/signal_definition.h"

namespace ws {

TArithmeticResult ArithmeticSignalChart(const TArithmeticRequest& request) {
    TArithmeticResult out;
    CheckSecondSignalTarget(request.Target, request.With, request.WithDocument);
    out.Action = RunSignalAction(request.Target, [&](const TActionSignal& a) {
        // The second chart is opened only after the input signal has been taken and found to have
        // points.
        TSecondSignal second(request.With, request.WithDocument, request.WithSignal);
        TArithmeticOutcome outcome = ArithmeticChart(a, second.Signal(), request.Arithmetic);
        out.ZeroDenominators = outcome.ZeroDenominators;
        out.ModeApplied = outcome.ModeApplied;
        if (const TSignalDefinition* d = outcome.Chart->Definition(0)) out.Unit = d->UnitName();
        return std::move(outcome.Chart);
    });
    return out;
}

} // namespace ws
