/*
 * Turns command arguments into operation input records and runs each operation through
 * ExecuteOperation. A failed outcome is shown under the operation's caption; completed or
 * cancelled ones show nothing.
 */
#include "app/operation_handler.h"

#include "events/operation_multiple_event.h"
#include "operations/operation_extract.h"

namespace ws {

void ReportOperationFailure(IUserInterface& ui, const std::string& caption, const TOperationOutcome& outcome) {
    if (outcome.Kind == TOperationOutcomeKind::Failed) ui.ShowMessage({caption, outcome.Message, MessageType::Error});
}

TOperationOutcome tOperationHandler::Extract(IUserInterface& ui, TSignalDocument& document, int32_t signalIndex,
                                             TDateTime& from, TDateTime& to, bool askUser, bool showResult) {
    TOperationExtractData input;
    input.Document = &document;
    input.SignalIndex = signalIndex;
    input.From = from;
    input.To = to;
    input.AskUser = askUser;
    input.ShowResult = showResult;
    TOperationOutcome outcome = ExecuteOperation(ui, TOperationExtract::Create, input);
    // Copied back after the run because the operation, through its dialog, may choose another
    // window; the caller reuses it for further sources.
    from = input.From;
    to = input.To;
    ReportOperationFailure(ui, "Extract Signal", outcome);
    return outcome;
}

TOperationOutcome tOperationHandler::MultipleEvents(IUserInterface& ui, const std::vector<TSignalEventChartData*>& charts,
                                                    TWavesifterProject* currentProject, bool askUser, bool showResult) {
    TOperationMultipleEventData input;
    input.Charts = charts;
    input.CurrentProject = currentProject;
    input.AskUser = askUser;
    input.ShowResult = showResult;
    TOperationOutcome outcome = ExecuteOperation(
        ui, [](TFunctionStatus& s) { return std::make_unique<TOperationMultipleEvent>(s); }, input);
    ReportOperationFailure(ui, MultipleEventsOperationName, outcome);
    return outcome;
}

} // namespace ws
