// wavesifter-cli correlate CHART --with CHART2 [--signal I] [--with-signal J] [--period UNIT [--length N]]
// -o OUT.ODX [--json]: both signals in an overlay chart, with covariance, Pearson's r, Spearman's rho and
// Kendall's tau-b of their values at the times both have, and with --period per period as well.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/signal_correlation.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

// An empty period means no per-period coefficients; length is used only together with period.
struct CorrelateOptions {
    std::string chart, with, output;
    int signal = 0, withSignal = 0;
    std::string period;
    int length = 1;
    bool json = false;
};

// JSON has no NaN or infinity. The help text promises null for coefficients that are not defined,
// so any non-finite value becomes null here.
nlohmann::json Number(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

void RunCorrelate(const CorrelateOptions& o) {
    TCorrelationRequest request;
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    request.With = o.with;
    request.WithSignal = o.withSignal;
    // Request.Period is touched only when --period is given; otherwise it keeps its default.
    if (!o.period.empty()) {
        // The names are matched exactly and case-sensitively, so "day" is accepted and "Day" is
        // rejected.
        static const std::pair<const char*, TTimePeriodType> units[] = {
            {"second", TTimePeriodType::tpSec}, {"minute", TTimePeriodType::tpMin}, {"hour", TTimePeriodType::tpHour},
            {"day", TTimePeriodType::tpDay},    {"week", TTimePeriodType::tpWeek},  {"month", TTimePeriodType::tpMonth},
            {"year", TTimePeriodType::tpYear},  {"whole", TTimePeriodType::tpWhole}};
        // find_if returns end(units) when no name matches, which is the error case below.
        const auto* u = std::find_if(std::begin(units), std::end(units), [&](const auto& k) { return o.period == k.first; });
        if (u == std::end(units))
            throw Error("Unknown period \"" + o.period + "\": second, minute, hour, day, week, month, year or whole");
        // --length is passed through without a check; for example "--period minute --length 15"
        // gives TTimePeriod{tpMin, 15}.
        request.Period = TTimePeriod{u->second, o.length};
    }
    const TCorrelationResult result = CorrelateSignalCharts(request);
    // A reference into result, which stays alive until the end of this function.
    const TCorrelationCoefficients& c = result.Coefficients;
    if (o.json) {
        nlohmann::json j;
        j["output"] = o.output;
        j["pointsA"] = result.PointsA;
        j["pointsB"] = result.PointsB;
        j["pairs"] = c.Pairs;
        j["covariance"] = Number(c.Covariance);
        j["pearson"] = Number(c.Pearson);
        j["spearman"] = Number(c.Spearman);
        j["kendallTauB"] = Number(c.KendallTau);
        // Indent of 2, non-ASCII left unescaped, and invalid UTF-8 in strings such as the output
        // path replaced instead of throwing.
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        // CorrelationText formats the same coefficients that the JSON branch prints.
        std::cout << "Wrote \"Signal Correlation\" to " << o.output << ": " << CorrelationText(c) << "\n";
    }
    SetExitCode(0);
}

// The bool exists only so that RegisterCommand runs during static initialization of this file.
const bool correlate_registered = RegisterCommand("correlate", "Correlate two signals into an overlay chart (ODX)", [](CLI::App& sub) {
    auto o = std::make_shared<CorrelateOptions>();
    sub.add_option("chart", o->chart, "Chart file of the first signal (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--with", o->with, "Chart file of the second signal")->required();
    sub.add_option("--signal", o->signal, "Signal of the first chart (0 = first)");
    sub.add_option("--with-signal", o->withSignal, "Signal of the second chart (0 = first)");
    sub.add_option("--period", o->period,
                   "Coefficients per period as well: second, minute, hour, day, week, month, year or whole");
    sub.add_option("--length", o->length, "--period: the period's length in its unit (default 1)");
    sub.add_option("-o,--output", o->output, "Overlay chart to write (ODX)")->required();
    sub.add_flag("--json", o->json, "Print the coefficients as JSON (null when not defined)");
    sub.callback([o] { RunCorrelate(*o); });
});

} // namespace

} // namespace ws::cli
