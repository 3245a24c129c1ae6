// wavesifter-cli signal DATFILE|PROJECT.SFP [-o OUT.SDX]: "DAT window to Signal chart" — the first
// signal of a logger file as a signal chart. From a project the chart is saved into the project.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/data_root_request.h"
#include "app/signal_chart.h"
#include "app/unit_catalogue.h"
#include "cli/cli_user_interface.h"
#include "cli/command.h"

namespace ws::cli {

namespace {

struct SignalOptions {
    std::string input;
    std::string output;
    int signal = 0;
    bool progress = false;
    std::optional<std::string> home;
};

void RunSignal(const SignalOptions& o) {
    // The units a file names resolve to the user's catalogue, which is only read here.
    ReadUnitCatalogue(DataRootForHomeOption(o.home));
    TSignalChartRequest request;
    request.Input = o.input;
    request.Output = o.output;
    request.SignalIndex = o.signal;
    const TSignalChartResult result = SignalChartFromLoggerFile(
        request, [&](const OperationFactory& f, TOperationInput& in) { return RunCliOperation(f, in, o.progress); });
    if (result.Cancelled) return ReportCancelled();
    if (!result.IntoProject)
        std::cout << "Wrote " << result.PointCount << " point(s) to " << o.output << "\n";
    else if (!result.File.empty())
        std::cout << "Wrote " << result.File.string() << "\n";
    SetExitCode(0);
}

const bool signal_registered = RegisterCommand("signal", "DAT window to Signal chart: a logger file's signal as a signal chart (SDX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<SignalOptions>();
    sub.add_option("input", o->input, "DAT logger file or single-file project (SFP)")->required();
    sub.add_option("-o,--output", o->output, "Signal chart to write (with a project: its name in the project folder)");
    sub.add_option("--signal", o->signal, "Signal index (0 = first)");
    sub.add_option("--home", o->home, "Data root whose unit catalogue names the units (default: WAVESIFTER_HOME, ...)");
    sub.add_flag("--progress", o->progress, "Show progress on stderr even when it is not a terminal");
    sub.callback([o] { RunSignal(*o); });
});

} // namespace

} // namespace ws::cli
