// wavesifter-cli pulses CHART [--limit P] [--block L] [--signal I] -o OUT.SDX [--json]: one marker per
// pulse of a heart signal, written as a signal chart with its "Diff" signal.
#include <iostream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/heart_tools.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

// block stays unset unless --block is given; RunPulses then leaves the request's BlockLength
// untouched.
struct PulsesOptions {
    std::string chart, output;
    int signal = 0;
    int limit = 70;
    std::optional<int> block;
    bool json = false;
};

// Checks --limit and --block before building the request, so, for example, --limit 120 or --block
// -1 throws without reading the chart.
void RunPulses(const PulsesOptions& o) {
    if (o.limit < 0 || o.limit > 100) throw Error("--limit must lie between 0 and 100 (%)");
    if (o.block && *o.block < 0) throw Error("--block must be 0 (the whole signal) or more");
    TPulseDetectionRequest request;
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    request.LimitPercent = o.limit;
    if (o.block) request.BlockLength = *o.block;
    const TSignalActionResult result = PulseDetectionSignalChart(request);
    int64_t pulses = 0;
    // Counts as pulses the points of the output chart's first point array whose value is above
    // zero. Values 0, 0, 5, 0, 3 give 2 pulses out of 5 points, while PointCount reports all 5.
    for (const SignalPoint& p : result.Chart->PointArray(0).Points()) pulses += p.Value > 0 ? 1 : 0;
    if (o.json) {
        nlohmann::json j;
        j["name"] = "Pulse Detection";
        j["points"] = result.PointCount;
        j["pulses"] = pulses;
        j["limit"] = o.limit;
        // "block" is read back from the output chart's first header, not from --block, and is 0
        // when that header is absent.
        j["block"] = result.Chart->Header0() ? result.Chart->Header0()->HeaderNumber34 : 0;
        j["output"] = o.output;
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << result.PointCount << " point(s) with " << pulses << " pulse(s) of \"Pulse Detection\" to "
                  << o.output << "\n";
    }
    SetExitCode(0);
}

// Runs RegisterCommand during static initialization through the namespace-scope const.
const bool pulses_registered = RegisterCommand("pulses", "Mark one point per pulse of a heart signal (SDX)", [](CLI::App& sub) {
    auto o = std::make_shared<PulsesOptions>();
    sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
    sub.add_option("--limit", o->limit, "Pulse limit in % of the way from a block's mean to its maximum (default 70)");
    sub.add_option("--block", o->block, "Points per block, 0 = the whole signal (default: the chart's first tag)");
    sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunPulses(*o); });
});

} // namespace

} // namespace ws::cli
