/*
 * Runs a fixed list of steps as one operation, with no questions to the user and no result
 * document.
 */
#include "operations/task_operation.h"

#include "charts/wavesifter_result_data.h"

namespace ws {

TTaskOperation::TTaskOperation(TFunctionStatus& status, std::string name, std::vector<TOperationStep> steps)
    : TOperation(status), name_(std::move(name)), steps_(std::move(steps)) {}

std::unique_ptr<TWavesifterResultData> TTaskOperation::Run(TOperationInput& input) {
    SetInput(input);
    // For the length of the run, the sink routes progress from inside the steps to ReportFraction.
    TScopedProgressSink progress([this](double fraction) { ReportFraction(fraction); });
    RunSteps(steps_, static_cast<int32_t>(steps_.size()));
    // The steps' effects are the whole result.
    return nullptr;
}

TOperationOutcome RunTask(IUserInterface& ui, std::string name, std::vector<TOperationStep> steps) {
    TOperationInput input;
    input.AskUser = false;
    input.ShowResult = false;
    return ExecuteOperation(
        ui,
        [&](TFunctionStatus& status) { return std::make_unique<TTaskOperation>(status, std::move(name), std::move(steps)); },
        input);
}

} // namespace ws
