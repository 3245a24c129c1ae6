/*
 * Runs the extract operation on one entry of a signal chart, with no dialogs, and saves its result
 * to the output file. It opens the chart, checks the entry index against ExtractChoices, and opens
 * an association chart for external amplitudes when one is named. It then hands the filled input
 * to the runner given by the caller. A cancelled run, or one with no result, returns Cancelled and
 * writes nothing.
 */
#include "app/extract_chart.h"

#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "core/output_paths.h"

namespace ws {

TExtractChartResult ExtractToSignalChart(const TExtractChartRequest& request, const TOperationRunner& run) {
    if (request.Output.empty()) throw Error("No output file given (-o)");
    CheckOutputs({request.Chart, request.Association}, {request.Output});
    TOperationExtractData input;
    input.From = request.From;
    input.To = request.To;
    input.InsertMode = request.InsertMode;
    input.OnOffSignal = request.OnOffSignal;
    // With both flags off, the operation neither asks the user nor shows its result.
    input.AskUser = false;
    input.ShowResult = false;

    ResultDataPtr document = OpenDocument(request.Chart, LoadFull, AnyKind, nullptr);
    auto* source = dynamic_cast<TSignalDocument*>(document.get());
    if (!source) throw Error("Invalid file type");
    const auto choices = ExtractChoices(*source);
    const int32_t index = request.EntryIndex;
    // With 3 choices, indices 0 to 2 are valid; the message says "1 entry" or "3 entries" to match
    // the count.
    if (index < 0 || index >= static_cast<int32_t>(choices.size()))
        throw Error("Signal index " + std::to_string(index) + " is out of range: the chart offers " +
                    std::to_string(choices.size()) + " entr" + (choices.size() == 1 ? "y" : "ies"));
    input.Document = source;
    input.SignalIndex = index;

    ResultDataPtr association;
    if (!request.Association.empty()) {
        association = OpenDocument(request.Association, LoadFull, AnyKind, nullptr);
        input.Association = dynamic_cast<TSignalDocument*>(association.get());
        if (!input.Association) throw Error("Invalid file type");
        // External amplitudes are used only when an association chart is given.
        input.UseExternalAmplitude = true;
    }

    TExtractChartResult out;
    TOperationOutcome outcome = run(TOperationExtract::Create, input);
    if (outcome.Kind == TOperationOutcomeKind::Cancelled || !outcome.Result) {
        out.Cancelled = true;
        return out;
    }
    outcome.Result->SetFileName(request.Output);
    outcome.Result->Save();
    // The point count reported is that of the result's first signal.
    out.PointCount = static_cast<TSignalDocument&>(*outcome.Result).PointCount(0);
    out.EntryName = choices[static_cast<size_t>(index)];
    return out;
}

} // namespace ws
