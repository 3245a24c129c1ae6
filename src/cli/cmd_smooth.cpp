// wavesifter-cli smooth CHART [--multiplier M] [--iterations N] -o OUT.SDX [--json]: resolution-based
// smoothing of one signal, written as a signal chart.
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/clean_signal.h"
#include "cli/command.h"

namespace ws::cli {

namespace {

// Defaults match the help texts: a multiplier of 1.1 resolutions and at most 10 iterations.
struct SmoothOptions {
    std::string chart, output;
    int signal = 0;
    double multiplier = 1.1;
    int iterations = 10;
    bool json = false;
};

// Copies the options into the request without checking them here, calls SmoothSignalChart, and
// prints the point count either as JSON or as one line.
void RunSmooth(const SmoothOptions& o) {
    TSmoothRequest request;
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    request.Smoothing.Multiplier = o.multiplier;
    request.Smoothing.MaxIterations = o.iterations;
    const TSignalActionResult result = SmoothSignalChart(request);
    if (o.json)
        std::cout << nlohmann::json{{"points", result.PointCount}, {"output", o.output}}.dump(2) << "\n";
    else
        std::cout << "Wrote " << result.PointCount << " smoothed point(s) to " << o.output << "\n";
    SetExitCode(0);
}

// Runs RegisterCommand during static initialization through the namespace-scope const.
const bool smooth_registered = RegisterCommand("smooth", "Resolution-based smoothing of a signal (SDX)", [](CLI::App& sub) {
    auto o = std::make_shared<SmoothOptions>();
    sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
    sub.add_option("--multiplier", o->multiplier, "Resolution multiplier: the threshold in resolutions (default 1.1)");
    sub.add_option("--iterations", o->iterations, "Maximum iterations, 1 to 100 (default 10)");
    sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunSmooth(*o); });
});

} // namespace

} // namespace ws::cli
