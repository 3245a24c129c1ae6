#include "operations/operation.h"

#include <atomic>
#include <thread>

#include "charts/wavesifter_result_data.h"
#include "core/errors.h"

namespace ws {

namespace {
std::atomic<bool> g_running{false};

// Clears the running mark however the run ends.
struct RunningMark {
    RunningMark() {
        if (g_running.exchange(true)) throw Error("An operation is already running");
    }
    ~RunningMark() { g_running.store(false); }
};
} // namespace

TOperationOutcome::TOperationOutcome() = default;
TOperationOutcome::TOperationOutcome(TOperationOutcome&&) noexcept = default;
TOperationOutcome& TOperationOutcome::operator=(TOperationOutcome&&) noexcept = default;
TOperationOutcome::~TOperationOutcome() = default;

TOperation::TOperation(TFunctionStatus& status) : status_(status) {}
TOperation::~TOperation() = default;

int TOperation::GetUserInput(IUserInterface& ui) { return ui.RequestParameters(*this) ? 1 : 2; }

void TOperation::RunSteps(std::span<const TOperationStep> steps, int32_t totalSteps) {
    BeginOperation(Name(), totalSteps);
    for (const auto& step : steps) {
        if (step.Reported) ReportStep(step.Name);
        if (step.Body) step.Body();
    }
    EndOperation();
}

void TOperation::RequestUserInput(int32_t nestedSteps) {
    BeginOperation(StepGetUserInput, nestedSteps);
    ReportStep(StepWaiting);
    int answer = 1;
    if (!input_ || input_->AskUser) status_.Call([this, &answer](IUserInterface& ui) { answer = GetUserInput(ui); });
    if (answer != 1) throw eCancelled();
    EndOperation();
}

void TOperation::ShowMessage(const UserMessage& message) {
    status_.Call([&message](IUserInterface& ui) { ui.ShowMessage(message); });
}

bool OperationRunning() { return g_running.load(); }

TOperationOutcome ExecuteOperation(IUserInterface& ui, const OperationFactory& factory, TOperationInput& input) {
    RunningMark mark;
    TFunctionStatus status;
    std::unique_ptr<TWavesifterResultData> result;
    std::exception_ptr error;

    std::thread worker([&] {
        try {
            std::unique_ptr<TOperation> operation = factory(status);
            if (!operation) throw Error("No operation to run");
            try {
                result = operation->Run(input);
            } catch (...) {
                result.reset();
                throw;
            }
        } catch (...) {
            error = std::current_exception();
        }
        status.MarkFinished();
    });

    // Wait loop: answer the worker's requests, let the interface breathe, and offer cancelling. Should
    // the interface itself fail, the worker is stopped at its next report and the failure passed on
    // once it has ended.
    // A confirmed cancel also raises the process-wide stop, so that a reader or writer deep inside a
    // step stops at its next cancel point instead of at the step's end; it is taken back once the
    // worker has ended, unless it was raised before (Ctrl-C in the command-line tool).
    std::exception_ptr interfaceError;
    bool stopRaised = false;
    for (;;) {
        try {
            if (!status.ServiceRequests(ui, std::chrono::milliseconds(200))) break;
            if (!interfaceError) {
                ui.ProcessEvents();
                if (ui.CancelRequested() && status.ConfirmCancel(ui) && !StopRequested()) {
                    RequestStop();
                    stopRaised = true;
                }
            }
        } catch (...) {
            if (!interfaceError) interfaceError = std::current_exception();
            status.Cancel();
        }
    }
    worker.join();
    if (stopRaised) ClearStopRequest();
    if (interfaceError) std::rethrow_exception(interfaceError);

    TOperationOutcome outcome;
    if (error) {
        result.reset();
        try {
            std::rethrow_exception(error);
        } catch (const eCancelled&) {
            outcome.Kind = TOperationOutcomeKind::Cancelled;
            return outcome;
        } catch (const std::exception& e) {
            outcome.Message = e.what();
        } catch (...) {
            outcome.Message = "Unknown error";
        }
        outcome.Kind = TOperationOutcomeKind::Failed;
        outcome.Error = error;
        return outcome;
    }
    // A cancel confirmed after the last progress report comes too late to stop the work, but the
    // user said no result: honour that.
    if (status.Cancelled()) {
        result.reset();
        outcome.Kind = TOperationOutcomeKind::Cancelled;
        return outcome;
    }
    if (result && input.ShowResult) ui.OpenChart(std::move(result));
    else outcome.Result = std::move(result);
    return outcome;
}

std::unique_ptr<TWavesifterResultData> RunOperation(IUserInterface& ui, const OperationFactory& factory,
                                                    TOperationInput& input) {
    TOperationOutcome outcome = ExecuteOperation(ui, factory, input);
    if (outcome.Kind == TOperationOutcomeKind::Failed) std::rethrow_exception(outcome.Error);
    return std::move(outcome.Result);
}

} // namespace ws
