// wavesifter-cli band-compare CHART [--signal I] --low X [--high Y] [--outside] -o OUT.SDX: a 0/1
// signal chart, 1 below the level (no --high) or inside the band (outside it with --outside).
#include <iostream>
#include <memory>
#include <optional>

#include "app/band_compare.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

// high stays empty unless --high is given, and that choice switches between level mode and band
// mode.
struct BandCompareOptions {
    std::string chart, output;
    int signal = 0;
    double low = 0;
    std::optional<double> high;
    bool outside = false;
};

void RunBandCompare(const BandCompareOptions& o) {
    // Rejected before any chart is read, because "outside" has no meaning for a single level.
    if (o.outside && !o.high) throw Error("--outside needs a band: give --high too");
    TBandCompareRequest request;
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    request.Parameters.Low = o.low;
    // "--low 2 --high 5" compares with the band 2 to 5, inside unless --outside is given. "--low
    // 2" alone leaves Band false, with High 0.
    request.Parameters.Band = o.high.has_value();
    request.Parameters.High = o.high.value_or(0);
    request.Parameters.Inside = !o.outside;
    const TBandCompareResult r = BandCompareChart(request);
    // Ones is the number of output points equal to 1; the compare rule is printed in words from
    // the parameters.
    std::cout << "Wrote " << r.Action.PointCount << " point(s), " << r.Ones << " of them 1 ("
              << BandCompareText(request.Parameters) << "), to " << o.output << "\n";
    SetExitCode(0);
}

const bool band_compare_registered = RegisterCommand(
    "band-compare", "Level/band compare: a 0/1 signal, 1 below a level or inside (outside) a band (SDX)",
    [](CLI::App& sub) {
        auto o = std::make_shared<BandCompareOptions>();
        sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA)")->required();
        sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
        sub.add_option("--low", o->low, "Low limit (the level without --high)")->required();
        sub.add_option("--high", o->high, "High limit: compare with the band from --low to --high");
        sub.add_flag("--outside", o->outside, "1 outside the band instead of inside it");
        sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
        sub.callback([o] { RunBandCompare(*o); });
    });

} // namespace

} // namespace ws::cli
