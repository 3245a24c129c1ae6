// wavesifter-cli filter CHART --type T [--order N] [--cutoff F] [--cutoff2 F] [--no-scale] [--fs HZ]
// -o OUT.SDX [--json]: a digital filter applied to one signal, written as a signal chart.
#include <iostream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/filter_signal.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

// Holds the values the parser writes before the callback runs. The cut-off is optional so that a
// missing --cutoff can be told apart from an explicit 0 and replaced by a per-type default.
struct FilterOptions {
    std::string chart, type, output;
    int signal = 0;
    int order = 2;
    std::optional<double> cutoff;
    double cutoff2 = 0;
    bool noScale = false;
    double fs = 0;
    bool json = false;
};

void RunFilter(const FilterOptions& o) {
    TFilterSignalRequest request;
    // ParseFilterType fills request.Filter.Type. A false result ends the command with an Error
    // that lists the accepted names, before any other option is looked at.
    if (!ParseFilterType(o.type, request.Filter.Type))
        throw Error("--type must be butter-low, butter-high, butter-band, fir-low, fir-high, kaiser-low or kaiser-high");
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    request.Filter.Order = o.order;
    // The dialogs' defaults: 140 Hz and 20 Hz for the Kaiser filters, 0 (to be given) otherwise.
    const bool kaiserHigh = request.Filter.Type == TFilterType::KaiserHigh;
    const bool kaiserLow = request.Filter.Type == TFilterType::KaiserLow;
    // Example: --type kaiser-low without --cutoff gives 140, kaiser-high gives 20, and every other
    // type gives 0. A given --cutoff, even 0, is used as it stands.
    request.Filter.Cutoff = o.cutoff ? *o.cutoff : kaiserLow ? 140 : kaiserHigh ? 20 : 0;
    request.Filter.Cutoff2 = o.cutoff2;
    request.Filter.Scale = !o.noScale;
    // Only negative rates are refused. The default 0 is passed on as SamplingHz 0, which the help
    // text describes as falling back to the chart's rate.
    if (o.fs < 0) throw Error("--fs must be above 0 Hz");
    request.Filter.SamplingHz = o.fs;

    // FilterSignalChart designs the filter and writes the output chart. Its result carries the
    // written point count and the designed B/A coefficients that are printed below.
    const TFilterSignalResult result = FilterSignalChart(request);
    const std::string name = FilterResultName(request.Filter.Type);
    if (o.json) {
        nlohmann::json j;
        j["type"] = o.type;
        j["name"] = name;
        j["points"] = result.Action.PointCount;
        j["output"] = o.output;
        j["b"] = result.Design.B;
        j["a"] = result.Design.A;
        // The samplingHz key is written only when the design reports a positive rate, so it is
        // absent for designs whose rate is 0.
        if (result.Design.SamplingHz > 0) j["samplingHz"] = result.Design.SamplingHz;
        // The replace error handler turns invalid UTF-8, for instance in the --type text, into
        // replacement characters instead of letting dump throw.
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << result.Action.PointCount << " point(s) of \"" << name << "\" to " << o.output << "\n";
    }
    // This is reached only if nothing above threw, so any Error skips it.
    SetExitCode(0);
}

// The command is registered during static initialisation, and the bool only keeps
// RegisterCommand's return. The options sit in a shared_ptr that the callback captures, so the
// references bound by add_option stay valid after this setup lambda returns.
const bool filter_registered = RegisterCommand("filter", "Apply a Butterworth, FIR or Kaiser filter to a signal (SDX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<FilterOptions>();
    sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--type", o->type,
                   "butter-low, butter-high, butter-band, fir-low, fir-high, kaiser-low or kaiser-high")->required();
    sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
    sub.add_option("--order", o->order, "Butterworth order, 1 to 8 (default 2)");
    sub.add_option("--cutoff", o->cutoff,
                   "Butterworth: cut-off as a fraction of the Nyquist frequency, 0 < F < 1 (band pass: the lower "
                   "one); Kaiser: cut-off in Hz (default 140 low pass, 20 high pass)");
    sub.add_option("--cutoff2", o->cutoff2, "Band pass: the upper cut-off, above --cutoff and below 1");
    sub.add_flag("--no-scale", o->noScale, "Butterworth: leave the numerator unscaled (default: pass-band gain 1)");
    sub.add_option("--fs", o->fs, "Kaiser: sampling frequency in Hz (default: the chart's, else its first tag)");
    sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
    sub.add_flag("--json", o->json, "Print the designed coefficients as JSON");
    sub.callback([o] { RunFilter(*o); });
});

} // namespace

} // namespace ws::cli
