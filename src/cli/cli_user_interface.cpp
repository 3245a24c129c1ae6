/*
 * Lets the command line stop cleanly on a signal. SIGINT and SIGTERM handlers request a stop
 * instead of ending the process, and write a byte to a pipe to wake a test waiting at a trip
 * point. SetUpInterrupts installs the handlers and then arms the test trip from the environment.
 * RunCliOperation runs an operation through TCliUserInterface, which reports a requested stop as a
 * cancel once. It also turns a stop that arrives after the last cancel point into a Cancelled
 * outcome with no result.
 */
#include "cli/cli_user_interface.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "charts/wavesifter_result_data.h"
#include "cli/command.h"
#include "core/user_interface.h"

namespace ws::cli {

namespace {
// Written to by the handler so that a test's waiting point wakes up; -1 until set up.
int g_wakeWrite = -1, g_wakeRead = -1;

extern "C" void OnInterrupt(int) {
    // errno is saved and restored because the write may change it under the interrupted code. The
    // write end is non-blocking, so a full pipe drops the byte instead of blocking the handler.
    const int saved = errno;
    RequestStop();
    if (g_wakeWrite >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_wakeWrite, &c, 1);
    }
    errno = saved;
}

bool g_installed = false;

void Install() {
    // Repeated calls do nothing, so the handlers and pipe are set up only once.
    if (g_installed) return;
    g_installed = true;
    int fds[2];
    // If the pipe cannot be created, both descriptors stay -1: the handler writes nothing and a
    // waiting trip returns at once.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_wakeRead = fds[0];
        g_wakeWrite = fds[1];
        ::fcntl(g_wakeRead, F_SETFL, 0); // the waiting side blocks
    }
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// Test trip from the environment: "STAGE:N" or "STAGE:N:wait".
void ArmTestTrip() {
    const char* text = std::getenv("WAVESIFTER_TEST_STOP_AT");
    if (text == nullptr || *text == '\0') return;
    const std::string trip = text;
    const size_t colon = trip.find(':');
    const std::string stage = trip.substr(0, colon);
    // "volt:3:wait" gives stage "volt", 3 and wait. Without a colon, the count is 1, and ":2"
    // leaves the stage empty.
    long long nth = 1;
    bool wait = false;
    if (colon != std::string::npos) {
        const std::string rest = trip.substr(colon + 1);
        nth = std::atoll(rest.c_str());
        wait = rest.find(":wait") != std::string::npos;
    }
    if (!wait) return SetStopTrip(stage, nth);
    SetStopTrip(stage, nth, [stage] {
        std::cerr << "Waiting at " << (stage.empty() ? std::string("a cancel point") : stage) << std::endl;
        char c;
        // Blocks on the pipe until a signal has requested a stop. A read error other than EINTR
        // ends the wait.
        while (!StopRequested() && g_wakeRead >= 0) {
            if (::read(g_wakeRead, &c, 1) < 0 && errno != EINTR) break;
        }
    });
}
} // namespace

void SetUpInterrupts() {
    Install();
    ArmTestTrip();
}

void StopAfterArguments(CLI::App& app) {
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) sub->parse_complete_callback([] { CheckStop("arguments"); });
}

TCliUserInterface::TCliUserInterface(bool forceProgress)
    : THeadlessUserInterface(std::cerr, forceProgress || isatty(STDERR_FILENO) == 1) {}

bool TCliUserInterface::CancelRequested() {
    // Reports true only once per interface. Later calls return false, even while a stop is still
    // requested.
    if (asked_ || !StopRequested()) return false;
    asked_ = true;
    return true;
}

TOperationOutcome RunCliOperation(const OperationFactory& factory, TOperationInput& input, bool forceProgress) {
    TCliUserInterface ui(forceProgress);
    input.ShowResult = false;
    TOperationOutcome outcome = ExecuteOperation(ui, factory, input);
    // A failed operation is rethrown as its original exception, not returned.
    if (outcome.Kind == TOperationOutcomeKind::Failed) std::rethrow_exception(outcome.Error);
    // Ctrl-C after the last progress report still means: write nothing.
    if (StopRequested()) {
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
