/*
 * Wraps a dialog's use-case body in a TOperation and runs it through ExecuteOperation. Run
 * brackets the body with BeginOperation and EndOperation using the given name and step count, and
 * RunUseCaseOperation turns the outcome into true, false or a raised exception.
 */
#include "ui/dialogs/use_case_operation.h"

#include "charts/wavesifter_result_data.h"

namespace ws::ui {

TUseCaseOperation::TUseCaseOperation(TFunctionStatus& status, std::string name, int32_t steps, Body body)
    : TOperation(status), name_(std::move(name)), steps_(steps), body_(std::move(body)) {}

std::unique_ptr<TWavesifterResultData> TUseCaseOperation::Run(TOperationInput& input) {
    SetInput(input);
    BeginOperation(name_, steps_);
    std::unique_ptr<TWavesifterResultData> result = body_(*this);
    EndOperation();
    return result;
}

bool RunUseCaseOperation(IUserInterface& ui, const std::string& name, int32_t steps, TUseCaseOperation::Body body,
                         bool showResult) {
    TOperationInput input;
    // AskUser is off because the dialog has already asked; GetUserInput only returns 1.
    input.AskUser = false;
    input.ShowResult = showResult;
    TOperationOutcome outcome = ExecuteOperation(
        ui, [&](TFunctionStatus& s) { return std::make_unique<TUseCaseOperation>(s, name, steps, body); }, input);
    // A failure that carries no stored exception is not raised and simply returns false.
    if (outcome.Kind == TOperationOutcomeKind::Failed && outcome.Error) std::rethrow_exception(outcome.Error);
    return outcome.Kind == TOperationOutcomeKind::Completed;
}

} // namespace ws::ui
