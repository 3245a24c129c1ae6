#pragma once
// Runs a use case's operation in the test's thread of control, headless and without progress output;
// a failure is raised, as the command line's runner does.
#include <exception>
#include <sstream>

#include "app/headless_user_interface.h"
#include "app/operation_runner.h"

namespace wstest {

inline ws::TOperationRunner DirectOperationRunner() {
    return [](const ws::OperationFactory& factory, ws::TOperationInput& input) {
        std::ostringstream quiet;
        ws::THeadlessUserInterface ui(quiet, false);
        input.ShowResult = false;
        ws::TOperationOutcome outcome = ws::ExecuteOperation(ui, factory, input);
        if (outcome.Kind == ws::TOperationOutcomeKind::Failed) std::rethrow_exception(outcome.Error);
        return outcome;
    };
}

} // namespace wstest
