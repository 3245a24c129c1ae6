/*
 * Wraps the heart-signal computations as use cases. Pulse detection checks its limit and block
 * length, then runs through RunSignalAction. The overlay tools either compute on an open workbench
 * document and return the chart unsaved, or open the chart file and save the overlay as an ODX
 * after checking the output. Compute picks the tool, and Count fills in the series and point
 * totals of the result.
 */
#include "app/heart_tools.h"

#include "actions/action_signal.h"
#include "actions/heart_tools.h"
#include "charts/document_factory.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "files/file_kind.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

std::unique_ptr<TSignalDocument> Compute(TSignalDocument& document, int32_t index, THeartOverlayTool tool) {
    const TActionSignal input = TakeActionSignal(document, index);
    return tool == THeartOverlayTool::BeatsPerMinute ? BeatsPerMinuteChart(input) : BurstOverlayChart(input);
}

void Count(THeartOverlayResult& out) {
    out.SeriesCount = out.Chart->ArrayCount();
    out.PointCount = 0;
    // The points of every series are summed into a 64-bit total, e.g. series of 3 and 4 points
    // give 7.
    for (int32_t s = 0; s < out.SeriesCount; ++s) out.PointCount += out.Chart->PointCount(s);
}

} // namespace

TSignalActionResult PulseDetectionSignalChart(const TPulseDetectionRequest& request) {
    // The limit is checked before anything is read; 0 and 100 are both allowed.
    if (request.LimitPercent < 0 || request.LimitPercent > 100)
        throw Error("The pulse limit must lie between 0 and 100 %");
    // CheckedBlockLength runs only when a length is given, and before any file is opened.
    if (request.BlockLength) CheckedBlockLength(*request.BlockLength);
    return RunSignalAction(request.Target, [&](const TActionSignal& input) {
        return PulseDetectionChart(input, request.LimitPercent, request.BlockLength);
    });
}

THeartOverlayResult HeartOverlayChart(const THeartOverlayRequest& request) {
    const TSignalActionTarget& target = request.Target;
    THeartOverlayResult out;
    // A workbench document is used in place and nothing is written, so Written stays empty.
    if (target.Document) {
        out.Chart = Compute(*target.Document, target.SignalIndex, request.Tool);
        Count(out);
        return out;
    }
    // The output's presence, its ODX kind and any clash with the input are all checked before the
    // chart is opened.
    if (target.Output.empty()) throw Error("No output file given (-o)");
    if (KindOf(target.Output) != TFileKind::ODX) throw Error("The overlay chart must be named *.ODX");
    CheckOutputs({target.Chart}, {target.Output});
    ResultDataPtr document = OpenDocument(target.Chart, LoadFull, AnyKind, nullptr);
    auto* source = dynamic_cast<TSignalDocument*>(document.get());
    if (!source) throw Error("Invalid file type: " + target.Chart.string());
    out.Chart = Compute(*source, target.SignalIndex, request.Tool);
    // The overlay is detached from any project, then saved under the output name.
    out.Chart->SetProject(nullptr);
    out.Chart->SetFileName(target.Output);
    out.Chart->Save();
    out.Written = target.Output;
    Count(out);
    return out;
}

} // namespace ws
