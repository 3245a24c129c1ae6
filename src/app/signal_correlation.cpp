/*
 * Correlates two signals into an ODX chart without going through RunSignalAction. It checks the
 * period length and requires an ODX output. For a workbench document it keeps the chart unsaved;
 * otherwise it opens the source file, computes the chart and saves it. Both the input chart and
 * the second chart are checked against the output before anything is read.
 */
#include "app/signal_correlation.h"

#include "actions/action_signal.h"
#include "app/second_signal.h"
#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "files/file_kind.h"

namespace ws {

namespace {

// The first signal is taken and refused when empty before the second is opened. The chart, the
// coefficients and both point counts then go into out.
void Compute(TSignalDocument& source, const TCorrelationRequest& request, TCorrelationResult& out) {
    const TActionSignal a = TakeActionSignal(source, request.Target.SignalIndex);
    if (a.Count() == 0) throw Error("The signal has no points: nothing to correlate");
    TSecondSignal second(request.With, request.WithDocument, request.WithSignal);
    TCorrelationOutcome outcome = CorrelationChart(a, second.Signal(), request.Period);
    out.Chart = std::move(outcome.Chart);
    out.Coefficients = outcome.Coefficients;
    out.PointsA = a.Count();
    out.PointsB = second.Signal().Count();
}

} // namespace

TCorrelationResult CorrelateSignalCharts(const TCorrelationRequest& request) {
    TCorrelationResult out;
    const TSignalActionTarget& target = request.Target;
    CheckSecondSignalTarget(target, request.With, request.WithDocument);
    // A whole-span period has no length (the period frame gives it 0).
    if (request.Period && request.Period->Type != TTimePeriodType::tpWhole && request.Period->Value < 1)
        throw Error("The period length must be at least 1");
    // With a workbench document the chart stays unsaved and Written stays empty.
    if (target.Document) {
        Compute(*target.Document, request, out);
        return out;
    }
    if (target.Output.empty()) throw Error("No output file given (-o)");
    if (KindOf(target.Output) != TFileKind::ODX) throw Error("The correlation chart must be named *.ODX");
    // Both input charts are named here, so an output that would overwrite either one is refused.
    CheckOutputs({target.Chart, request.With}, {target.Output});
    ResultDataPtr document = OpenDocument(target.Chart, LoadFull, AnyKind, nullptr);
    auto* source = dynamic_cast<TSignalDocument*>(document.get());
    if (!source) throw Error("Invalid file type: " + target.Chart.string());
    Compute(*source, request, out);
    // The chart is detached from any project before it is saved under the output name.
    out.Chart->SetProject(nullptr);
    out.Chart->SetFileName(target.Output);
    out.Chart->Save();
    out.Written = target.Output;
    return out;
}

} // namespace ws
