#pragma once
// Running operations from the command line: progress on stderr, Ctrl-C cancels the running command
// cleanly at any stage (it stops at its next cancel point and nothing is written).
#include <atomic>
#include <csignal>

#include "app/headless_user_interface.h"
#include "operations/operation.h"

namespace CLI {
class App;
}

namespace ws::cli {

// Called first thing in main: Ctrl-C (SIGINT) and SIGTERM no longer end the process but request a stop
// (RequestStop), which loaders, operations and writers honour at their next cancel point. For tests,
// WAVESIFTER_TEST_STOP_AT="STAGE:N" trips the stop at the Nth cancel point of STAGE (any stage when
// STAGE is empty); "STAGE:N:wait" instead writes "Waiting at STAGE" to stderr there and waits for a real
// signal, so that a test can interrupt a command at a known point without timing.
void SetUpInterrupts();
// Makes the end of argument handling a cancel point ("arguments") for every subcommand of the app, so
// that a command interrupted while its arguments were read does not start.
void StopAfterArguments(CLI::App& app);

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
