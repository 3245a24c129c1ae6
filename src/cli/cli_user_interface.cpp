#include "cli/cli_user_interface.h"

#include <unistd.h>

#include <iostream>

#include "charts/wavesifter_result_data.h"
#include "cli/command.h"

namespace ws::cli {

namespace {
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }
} // namespace

TInterruptGuard::TInterruptGuard() {
    g_interrupted = 0;
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
}

TInterruptGuard::~TInterruptGuard() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
}

bool TInterruptGuard::Interrupted() { return g_interrupted != 0; }

TCliUserInterface::TCliUserInterface(bool forceProgress)
    : THeadlessUserInterface(std::cerr, forceProgress || isatty(STDERR_FILENO) == 1) {}

bool TCliUserInterface::CancelRequested() {
    if (asked_ || !TInterruptGuard::Interrupted()) return false;
    asked_ = true;
    return true;
}

TOperationOutcome RunCliOperation(const OperationFactory& factory, TOperationInput& input, bool forceProgress) {
    TCliUserInterface ui(forceProgress);
    input.ShowResult = false;
    TOperationOutcome outcome = ExecuteOperation(ui, factory, input);
    if (outcome.Kind == TOperationOutcomeKind::Failed) std::rethrow_exception(outcome.Error);
    // Ctrl-C after the last progress report still means: write nothing.
    if (TInterruptGuard::Interrupted()) {
        outcome.Result.reset();
        outcome.Kind = TOperationOutcomeKind::Cancelled;
    }
    return outcome;
}

void ReportCancelled() {
    std::cerr << "Cancelled: nothing was written\n";
    SetExitCode(ExitCancelled);
}

} // namespace ws::cli
