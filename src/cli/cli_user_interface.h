#pragma once
// Running operations from the command line: progress on stderr, Ctrl-C cancels the running operation
// cleanly (the operation stops at its next progress report and nothing is written).
#include <atomic>
#include <csignal>

#include "app/headless_user_interface.h"
#include "operations/operation.h"

namespace ws::cli {

// Catches Ctrl-C (SIGINT) and SIGTERM for its lifetime instead of letting them end the process, so that
// a command can stop between its steps and leave no half-written file. The previous handlers come back
// when it goes.
class TInterruptGuard {
public:
    TInterruptGuard();
    ~TInterruptGuard();
    TInterruptGuard(const TInterruptGuard&) = delete;
    TInterruptGuard& operator=(const TInterruptGuard&) = delete;
    static bool Interrupted();

private:
    struct sigaction oldInt_ {}, oldTerm_ {};
};

// The headless bridge that also hears Ctrl-C: the operation runner then asks "Cancel operation?",
// which the command line answers Yes.
class TCliUserInterface : public THeadlessUserInterface {
public:
    explicit TCliUserInterface(bool forceProgress);
    bool CancelRequested() override;

private:
    bool asked_ = false;
};

// The command's result after an operation: Completed (outcome.Result holds the document), or Cancelled
// (reported on stderr; the caller writes nothing and ends with ExitCancelled). A failure is raised.
TOperationOutcome RunCliOperation(const OperationFactory& factory, TOperationInput& input, bool forceProgress);

// Exit code of a command stopped by Ctrl-C (128 + SIGINT, as shells report it).
inline constexpr int ExitCancelled = 130;

// Reports the cancel on stderr and sets the exit code.
void ReportCancelled();

} // namespace ws::cli
