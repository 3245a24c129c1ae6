// wavesifter-cli despike CHART --amplitude A [--time T] [--unit sec|min|hours] [--absolute] -o OUT.SDX
// [--json]: single spikes of one signal replaced by the mean of their neighbours.
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/clean_signal.h"
#include "cli/command.h"
#include "core/errors.h"
#include "core/regional_settings.h"

namespace ws::cli {

namespace {

struct DespikeOptions {
    std::string chart, output;
    int signal = 0;
    // Amplitude defaults to 0 and time to 1, in the unit given by the unit field ("sec" by
    // default).
    double amplitude = 0, time = 1;
    std::string unit = "sec";
    bool absolute = false;
    bool json = false;
};

void RunDespike(const DespikeOptions& o) {
    TDespikeRequest request;
    // The unit is lowercased, so "Sec" or "HOURS" are accepted. Any other text throws before the
    // chart is read.
    const std::string unit = LowerCase(o.unit);
    if (unit == "sec") request.Spike.TimeUnit = TSpikeTimeUnit::Seconds;
    else if (unit == "min") request.Spike.TimeUnit = TSpikeTimeUnit::Minutes;
    else if (unit == "hours") request.Spike.TimeUnit = TSpikeTimeUnit::Hours;
    else throw Error("--unit must be sec, min or hours");
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    request.Spike.Amplitude = o.amplitude;
    request.Spike.Time = o.time;
    // --absolute is inverted, so by default the amplitude is taken relative to the duration.
    request.Spike.RelativeToDuration = !o.absolute;
    const TDespikeResult result = DespikeSignalChart(request);
    // nlohmann::json sorts object keys, so the printed order is output, points, spikes.
    if (o.json)
        std::cout << nlohmann::json{{"points", result.Action.PointCount}, {"spikes", result.Spikes},
                                    {"output", o.output}}.dump(2) << "\n";
    else
        std::cout << "Wrote " << result.Action.PointCount << " point(s), " << result.Spikes << " spike(s) removed, to "
                  << o.output << "\n";
    // Reached only when despiking returned without throwing.
    SetExitCode(0);
}

const bool despike_registered = RegisterCommand("despike", "Single spike filter of a signal (SDX)", [](CLI::App& sub) {
    auto o = std::make_shared<DespikeOptions>();
    sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
    sub.add_option("--amplitude", o->amplitude, "Amplitude in the signal's unit (default 0)");
    sub.add_option("--time", o->time, "Time (default 1)");
    sub.add_option("--unit", o->unit, "Unit of --time: sec, min or hours (default sec)");
    sub.add_flag("--absolute", o->absolute, "Amplitude not relative to the duration");
    sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunDespike(*o); });
});

} // namespace

} // namespace ws::cli
