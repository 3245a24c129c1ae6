// wavesifter-cli moving-average CHART (--central --window W [--repeat R] | --trailing --window L)
// -o OUT.SDX [--json]: a central or trailing moving average of one signal, written as a signal chart.
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/clean_signal.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

// The window defaults to 0, so a value that never reaches it is refused. The repeat count defaults
// to one pass.
struct MovingAverageOptions {
    std::string chart, output;
    int signal = 0;
    bool central = false, trailing = false;
    int64_t window = 0, repeat = 1;
    bool json = false;
};

void RunMovingAverage(const MovingAverageOptions& o) {
    // Exactly one mode must be chosen. Giving neither flag or both flags leaves central equal to
    // trailing.
    if (o.central == o.trailing) throw Error("Give either --central or --trailing");
    // Only the window is checked here. The repeat count goes to MovingAverageChart as given.
    if (o.window < 1) throw Error("--window must be at least 1");
    TMovingAverageRequest request;
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    request.Central = o.central;
    request.Window = o.window;
    request.Repeats = o.repeat;
    const TSignalActionResult result = MovingAverageChart(request);
    // The printed name follows the chosen mode.
    const std::string name = o.central ? "Moving Average Filter" : "Moving Window Integral";
    if (o.json) {
        nlohmann::json j{{"name", name}, {"points", result.PointCount}, {"output", o.output}, {"window", o.window}};
        // The repeat count is reported only for the central mode, the only mode whose help
        // describes passes.
        if (o.central) j["repeat"] = o.repeat;
        std::cout << j.dump(2) << "\n";
    } else {
        std::cout << "Wrote " << result.PointCount << " point(s) of \"" << name << "\" to " << o.output << "\n";
    }
    SetExitCode(0);
}

const bool moving_average_registered = RegisterCommand("moving-average", "Central or trailing moving average of a signal (SDX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<MovingAverageOptions>();
    sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
    sub.add_flag("--central", o->central, "Central window: W/2 points back, the rest ahead");
    sub.add_flag("--trailing", o->trailing, "Trailing window: the last L points (restarting every first-tag points)");
    sub.add_option("--window", o->window, "Window length W or L, at least 1")->required();
    sub.add_option("--repeat", o->repeat, "Central: passes, 1 to 1000 (default 1)");
    sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunMovingAverage(*o); });
});

} // namespace

} // namespace ws::cli
