// wavesifter-cli bpm CHART [--signal I] -o OUT.ODX [--json]: beats per minute and pulse count per block of
// a pulse signal, written as an overlay chart.
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/heart_tools.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

struct BpmOptions {
    std::string chart, output;
    int signal = 0;
    bool json = false;
};

// Uses the shared heart overlay tool with the beats-per-minute tool selected. The chart is written
// by HeartOverlayChart, not here.
void RunBpm(const BpmOptions& o) {
    THeartOverlayRequest request;
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    request.Tool = THeartOverlayTool::BeatsPerMinute;
    const THeartOverlayResult result = HeartOverlayChart(request);
    // The block count is the point count of the result chart's series 0. For example, 12 points
    // there print "for 12 block(s)".
    const int32_t blocks = result.Chart->PointCount(0);
    if (o.json) {
        nlohmann::json j;
        j["blocks"] = blocks;
        // The two series names are fixed text, the same as in the plain message.
        j["series"] = {"Beat Per Minute", "Pulses"};
        j["output"] = o.output;
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote \"Beat Per Minute\" and \"Pulses\" for " << blocks << " block(s) to " << o.output << "\n";
    }
    SetExitCode(0);
}

const bool bpm_registered = RegisterCommand("bpm", "Beats per minute and pulse count per block of a pulse signal (ODX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<BpmOptions>();
    sub.add_option("chart", o->chart, "Chart file with pulse markers (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
    sub.add_option("-o,--output", o->output, "Overlay chart to write (ODX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunBpm(*o); });
});

} // namespace

} // namespace ws::cli
