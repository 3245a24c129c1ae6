// wavesifter-cli burst-overlay CHART [--signal I] -o OUT.ODX [--json]: every burst of a recording (a run
// of points sharing one sample number) laid over the first on a common time origin, as an overlay chart.
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/heart_tools.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

struct BurstOptions {
    std::string chart, output;
    int signal = 0;
    bool json = false;
};

void RunBurstOverlay(const BurstOptions& o) {
    THeartOverlayRequest request;
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    request.Tool = THeartOverlayTool::BurstOverlay;
    const THeartOverlayResult result = HeartOverlayChart(request);
    if (o.json) {
        nlohmann::json j;
        j["bursts"] = result.SeriesCount;
        j["points"] = result.PointCount;
        j["output"] = o.output;
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << result.SeriesCount << " burst(s), " << result.PointCount << " point(s) to " << o.output
                  << "\n";
    }
    SetExitCode(0);
}

const bool burst_overlay_registered = RegisterCommand("burst-overlay", "Lay the bursts of a recording over one another (ODX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<BurstOptions>();
    sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
    sub.add_option("-o,--output", o->output, "Overlay chart to write (ODX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunBurstOverlay(*o); });
});

} // namespace

} // namespace ws::cli
