#pragma once
// How a use case runs its operation: the command line with progress on stderr and Ctrl-C, a test
// directly. The result comes back in the outcome (ShowResult clear); a failure is raised by the runner.
#include <functional>

#include "operations/operation.h"

namespace ws {

using TOperationRunner = std::function<TOperationOutcome(const OperationFactory& factory, TOperationInput& input)>;

} // namespace ws
