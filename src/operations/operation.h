#pragma once
// Operations: the long analyses that run on a worker thread, ask for their parameters on the
// user-interface thread, report named steps, can be cancelled between steps, and hand a result
// document back to be shown.
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/user_interface.h"
#include "operations/function_status.h"

namespace ws {

class TWavesifterResultData;

// Common tail of every operation's input record. Subclass records put their own fields (the source
// document first) before these.
struct TOperationInput {
    virtual ~TOperationInput() = default;
    bool AskUser = true;    // show the parameter panel; when clear the record's values are used as they stand
    bool ShowResult = true; // open the finished result in a chart window
};

// One numbered step of an operation's Run: the text reported to the progress stack (none for a step
// that is counted but not reported) and its work.
struct TOperationStep {
    std::string Name;
    std::function<void()> Body;
    bool Reported = true;
};

// Step texts shared by the operations.
inline constexpr const char* StepValidateInput = "Validate Input Data";
inline constexpr const char* StepInitializing = "Initializing";
inline constexpr const char* StepAppendingHistory = "Appending History";
inline constexpr const char* StepFinalizing = "Finalizing Result";
inline constexpr const char* StepGetUserInput = "Get User Input";
inline constexpr const char* StepWaiting = "Waiting";

class TOperation {
public:
    explicit TOperation(TFunctionStatus& status);
    virtual ~TOperation();
    TOperation(const TOperation&) = delete;
    TOperation& operator=(const TOperation&) = delete;

    // The name reported to the progress stack ("Extract Signal").
    virtual std::string Name() const = 0;
    // User-interface thread: shows the parameter panel; 1 (OK) goes on, anything else cancels.
    // The default asks the user interface's panel for this operation.
    virtual int GetUserInput(IUserInterface& ui);
    // Worker thread: performs the steps and returns the result document (nullptr for none).
    virtual std::unique_ptr<TWavesifterResultData> Run(TOperationInput& input) = 0;

    TOperationInput* Input() const { return input_; }
    TFunctionStatus& Status() const { return status_; }

protected:
    void SetInput(TOperationInput& input) { input_ = &input; }

    // Progress of this operation (see TFunctionStatus); each raises eCancelled once cancelled.
    void BeginOperation(const std::string& name, int32_t stepCount) { status_.BeginOperation(name, stepCount); }
    void ReportStep(const std::string& text) { status_.ReportStep(text); }
    void EndOperation() { status_.EndOperation(); }
    void ReportFraction(double fraction) { status_.ReportFraction(fraction); }

    // BeginOperation(Name(), totalSteps), then each step (reporting its name first), then EndOperation.
    void RunSteps(std::span<const TOperationStep> steps, int32_t totalSteps);

    // Asks for the parameters on the user-interface thread under a nested "Get User Input" entry whose
    // first step is "Waiting" (nestedSteps in all). When AskUser is clear the record stands as it is.
    // Ends the operation silently (eCancelled) when the user does not confirm.
    void RequestUserInput(int32_t nestedSteps = 1);

    // A message box shown from the worker, through the user-interface thread.
    void ShowMessage(const UserMessage& message);

private:
    TFunctionStatus& status_;
    TOperationInput* input_ = nullptr;
};

// Builds the operation on the worker thread, given its status.
using OperationFactory = std::function<std::unique_ptr<TOperation>(TFunctionStatus&)>;

enum class TOperationOutcomeKind { Completed, Cancelled, Failed };

struct TOperationOutcome {
    TOperationOutcomeKind Kind = TOperationOutcomeKind::Completed;
    // The result when it was not handed to the user interface (ShowResult clear).
    std::unique_ptr<TWavesifterResultData> Result;
    std::exception_ptr Error; // Failed: what the worker raised
    std::string Message;      // Failed: the error's text
    TOperationOutcome();
    TOperationOutcome(TOperationOutcome&&) noexcept;
    TOperationOutcome& operator=(TOperationOutcome&&) noexcept;
    ~TOperationOutcome();
};

// Runs one operation to its end on a worker thread while this (the user-interface) thread answers its
// requests and lets the interface handle events about every 200 ms. When the user asks to stop, the
// "Cancel operation?" question decides. A cancelled operation leaves no result and shows nothing.
// A finished result is opened through the interface when ShowResult is set, else returned.
// Only one operation runs at a time: a second call while one runs raises ws::Error.
TOperationOutcome ExecuteOperation(IUserInterface& ui, const OperationFactory& factory, TOperationInput& input);

// The same, but an error of the operation is raised here (its original exception) for the caller's
// message box; returns the result when ShowResult was clear, else nullptr.
std::unique_ptr<TWavesifterResultData> RunOperation(IUserInterface& ui, const OperationFactory& factory,
                                                    TOperationInput& input);

template <class Op>
std::unique_ptr<TWavesifterResultData> RunOperation(IUserInterface& ui, TOperationInput& input) {
    return RunOperation(ui, [](TFunctionStatus& s) { return std::make_unique<Op>(s); }, input);
}

// True while an operation runs.
bool OperationRunning();

} // namespace ws
