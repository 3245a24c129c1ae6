// wavesifter-cli curve-fit CHART [--signal I] [--period P] -o OUT.FIT [--json]: one signal modelled
// against elapsed time per period (linear, power, exponential, quadratic) with residual series.
#include <iostream>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/curve_fit.h"
#include "cli/command.h"
#include "core/date_time.h"

namespace ws::cli {

TTimePeriod ParsePeriodOption(std::string_view text);  // cmd_stats.cpp

namespace {

struct CurveFitOptions {
    // The default "1 Hour" goes through the same ParsePeriodOption as any user text.
    std::string chart, period = "1 Hour", output;
    int signal = 0;
    bool json = false;
};

// Returns null when the model produced no line. The r² is passed separately because each model
// keeps it outside its line.
nlohmann::ordered_json LineJson(const std::optional<TFitLine>& line, double r2) {
    if (!line) return nullptr;
    return {{"slope", line->Slope}, {"intercept", line->Intercept()}, {"r2", r2}};
}

void RunCurveFitCommand(const CurveFitOptions& o) {
    TCurveFitRequest request;
    request.Chart = o.chart;
    request.SignalIndex = o.signal;
    request.Period = ParsePeriodOption(o.period);
    request.Output = o.output;
    const TCurveFitResult r = RunCurveFit(request);
    if (o.json) {
        // array() makes a result with no periods print [] rather than null.
        nlohmann::ordered_json periods = nlohmann::ordered_json::array();
        for (const TCurveFitPeriod& p : r.Analysis.Periods) {
            // Stays null unless the period has a quadratic fit. a, b and c are the x², x and
            // constant coefficients C2, C1 and C0.
            nlohmann::ordered_json q = nullptr;
            if (p.Quadratic) q = {{"a", p.Quadratic->C2}, {"b", p.Quadratic->C1}, {"c", p.Quadratic->C0}, {"r2", p.Quadratic->R2}};
            // Count() is cast to int64_t so the JSON holds a plain signed integer.
            periods.push_back({{"start", FormatIsoMs(p.Range.Start)},
                               {"points", static_cast<int64_t>(p.Range.Count())},
                               {"mean", p.Mean},
                               {"linear", LineJson(p.Linear.YOnX, p.Linear.R2)},
                               {"power", LineJson(p.Power.YOnX, p.Power.R2)},
                               {"exponential", LineJson(p.Exponential.YModel, p.Exponential.R2Y)},
                               {"quadratic", q}});
        }
        // The skipped-point counts are reported once for the whole analysis, not per period.
        nlohmann::ordered_json out = {{"periods", periods},
                                      {"skipped", {{"notPositive", r.Analysis.SkippedNotPositive},
                                                   {"notFinite", r.Analysis.SkippedNotFinite}}}};
        std::cout << out.dump() << "\n";
    } else {
        // The text form gives only the period count and the point count from the result.
        std::cout << "Wrote " << r.Analysis.Periods.size() << " period(s) of " << r.Points << " point(s) to "
                  << o.output << "\n";
    }
    SetExitCode(0);
}

const bool curve_fit_registered = RegisterCommand(
    "curve-fit", "Regression curve fit of one signal against elapsed time per period, with residuals (FIT)",
    [](CLI::App& sub) {
        auto o = std::make_shared<CurveFitOptions>();
        sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA)")->required();
        sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
        sub.add_option("--period", o->period, "\"1 Hour\" (default), \"15 Minutes\", \"1 Day\", \"Week\", \"Month\", \"Year\", \"Whole\"");
        sub.add_option("-o,--output", o->output, "Curve fit chart to write (FIT)")->required();
        sub.add_flag("--json", o->json, "Print each period's coefficients and r² as JSON");
        sub.callback([o] { RunCurveFitCommand(*o); });
    });

} // namespace

} // namespace ws::cli
