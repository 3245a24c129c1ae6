#pragma once
// An operation made of plain steps, for flows that are not analyses of their own (reading a logger file
// into a new project, loading a large chart) but take long enough that they must not hold the
// user-interface thread: they run on the worker with the progress window and cancel like any analysis.
#include <string>
#include <vector>

#include "operations/operation.h"

namespace ws {

class TTaskOperation : public TOperation {
public:
    TTaskOperation(TFunctionStatus& status, std::string name, std::vector<TOperationStep> steps);

    std::string Name() const override { return name_; }
    // Runs the steps in order; a reader's progress within a step moves the progress window.
    std::unique_ptr<TWavesifterResultData> Run(TOperationInput& input) override;

private:
    std::string name_;
    std::vector<TOperationStep> steps_;
};

// Runs the steps as one operation named name. Completed, Cancelled (the user confirmed the cancel; the
// steps' own clean-up ran) or Failed (the first error, not shown: the caller words the message).
TOperationOutcome RunTask(IUserInterface& ui, std::string name, std::vector<TOperationStep> steps);

} // namespace ws
