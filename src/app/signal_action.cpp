/*
 * Runs one signal action: it takes a signal from the source, passes it to the caller's compute
 * function, and either hands back the unsaved chart for a workbench document or writes it as an
 * SDX file. For a file target the output name is checked before the source is opened, so a bad
 * name causes nothing to be read.
 */
#include "app/signal_action.h"

#include "actions/action_signal.h"
#include "charts/document_factory.h"
#include "charts/signal_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "files/file_kind.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

std::unique_ptr<TSignalChartData> Compute(TSignalDocument& document, int32_t index,
                                          const std::function<std::unique_ptr<TSignalChartData>(const TActionSignal&)>& compute) {
    const TActionSignal input = TakeActionSignal(document, index);
    // An empty signal is refused before compute is called, so compute always receives at least one
    // point.
    if (input.Count() == 0) throw Error("The signal has no points: nothing to filter");
    return compute(input);
}

} // namespace

TSignalActionResult RunSignalAction(const TSignalActionTarget& target,
                                    const std::function<std::unique_ptr<TSignalChartData>(const TActionSignal&)>& compute) {
    TSignalActionResult out;
    if (target.Document) {
        out.Chart = Compute(*target.Document, target.SignalIndex, compute);
        // The reported point count is that of the result chart's first signal.
        out.PointCount = out.Chart->PointCount(0);
        return out;
    }
    if (target.Output.empty()) throw Error("No output file given (-o)");
    if (KindOf(target.Output) != TFileKind::SDX) throw Error("The signal chart must be named *.SDX");
    CheckOutputs({target.Chart}, {target.Output});
    ResultDataPtr document = OpenDocument(target.Chart, LoadFull, AnyKind, nullptr);
    auto* source = dynamic_cast<TSignalDocument*>(document.get());
    if (!source) throw Error("Invalid file type: " + target.Chart.string());
    out.Chart = Compute(*source, target.SignalIndex, compute);
    // The result is detached from any project before it is saved under the output name.
    out.Chart->SetProject(nullptr);
    out.Chart->SetFileName(target.Output);
    out.Chart->Save();
    out.Written = target.Output;
    out.PointCount = out.Chart->PointCount(0);
    return out;
}

} // namespace ws
