// wavesifter-cli round-off CHART (--floating --decimals N | --integer) [--base K] -o OUT.SDX [--json]:
// one signal's values rounded to multiples of K x 10^-N (or of K), written as a signal chart.
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/clean_signal.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

// decimals and base pass to the request in both modes; the floating and integer flags must differ,
// as RunRoundOff checks.
struct RoundOffOptions {
    std::string chart, output;
    int signal = 0;
    bool floating = false, integer = false;
    int decimals = 0, base = 1;
    bool json = false;
};

void RunRoundOff(const RoundOffOptions& o) {
    // Equal flags mean both or neither were given, and both cases throw.
    if (o.floating == o.integer) throw Error("Give either --floating or --integer");
    TRoundOffRequest request;
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    // Only floating is copied; the check above guarantees that false here means --integer.
    request.RoundOff.FloatingPoint = o.floating;
    request.RoundOff.DecimalPlace = o.decimals;
    request.RoundOff.BaseNumber = o.base;
    const TSignalActionResult result = RoundOffSignalChart(request);
    // The step is recomputed with RoundOffStep from the same settings. In the help's K x 10^-N
    // terms, --floating --decimals 2 --base 5 gives steps of 0.05.
    if (o.json)
        std::cout << nlohmann::json{{"points", result.PointCount}, {"output", o.output},
                                    {"step", RoundOffStep(request.RoundOff)}}.dump(2) << "\n";
    else
        std::cout << "Wrote " << result.PointCount << " point(s) rounded to steps of " << RoundOffStep(request.RoundOff)
                  << " to " << o.output << "\n";
    SetExitCode(0);
}

// Runs RegisterCommand during static initialization through the namespace-scope const.
const bool round_off_registered = RegisterCommand("round-off", "Round a signal's values to a step (SDX)", [](CLI::App& sub) {
    auto o = std::make_shared<RoundOffOptions>();
    sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
    sub.add_flag("--floating", o->floating, "Floating point: steps of K x 10^-N");
    sub.add_flag("--integer", o->integer, "Integer: steps of K");
    sub.add_option("--decimals", o->decimals, "Floating point: the decimal place N, 0 to the signal's decimals");
    sub.add_option("--base", o->base, "The base number K: 1 to 5 (floating point), from 1 on (integer); default 1");
    sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunRoundOff(*o); });
});

} // namespace

} // namespace ws::cli
