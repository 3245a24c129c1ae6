#pragma once
// A use case of the dialogs run as an operation: on a worker thread while the window keeps handling
// events, its steps in the status window, stopped at the next step or progress report when the user
// cancels.
#include <functional>
#include <memory>
#include <string>

#include "operations/operation.h"

namespace ws::ui {

class TUseCaseOperation : public TOperation {
public:
    // The body returns the result document (nullptr for none).
    using Body = std::function<std::unique_ptr<TWavesifterResultData>(TUseCaseOperation&)>;

    TUseCaseOperation(TFunctionStatus& status, std::string name, int32_t steps, Body body);

    std::string Name() const override { return name_; }
    // The dialog asked already.
    int GetUserInput(IUserInterface&) override { return 1; }
    std::unique_ptr<TWavesifterResultData> Run(TOperationInput& input) override;

    // For the body: the next step's text, and how far the current step has come (0..1).
    void Step(const std::string& text) { ReportStep(text); }
    void Fraction(double fraction) { ReportFraction(fraction); }

private:
    std::string name_;
    int32_t steps_;
    Body body_;
};

// Runs the body as an operation. Completed: true, the result opened in a chart window when showResult
// is set; cancelled: false; a failure is raised again here for the caller's message box.
bool RunUseCaseOperation(IUserInterface& ui, const std::string& name, int32_t steps, TUseCaseOperation::Body body,
                         bool showResult);

} // namespace ws::ui
