// wavesifter-cli regression A B [--signal-a I] [--signal-b J] [--period P] -o OUT.REA [--project SFP]
// [--json]: B modelled from A and A from B per period (linear, power, exponential, quadratic) as a
// regression chart, with the coefficients in R<n>.txt beside it (with a project: in its folder, and
// listed in it).
#include <iostream>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/regression.h"
#include "cli/command.h"
#include "core/date_time.h"

namespace ws::cli {

// Declared here and defined in cmd_stats.cpp outside its anonymous namespace; it must stay there
// for this declaration to link.
TTimePeriod ParsePeriodOption(std::string_view text);  // cmd_stats.cpp

namespace {

// The period stays text until ParsePeriodOption reads it in RunRegressionCommand; "1 Hour" is the
// default.
struct RegressionOptions {
    std::string a, b, period = "1 Hour", output, project;
    int signalA = 0, signalB = 0;
    bool json = false;
};

// An absent fit becomes JSON null, so every period keeps the same keys whether or not a model
// could be fitted.
nlohmann::ordered_json LineJson(const std::optional<TFitLine>& line, double r2) {
    if (!line) return nullptr;
    return {{"slope", line->Slope}, {"intercept", line->Intercept()}, {"r2", r2}};
}

// Reports C2 as "a", C1 as "b" and C0 as "c"; null when no quadratic fit exists.
nlohmann::ordered_json QuadraticJson(const std::optional<TFitQuadratic>& q) {
    if (!q) return nullptr;
    return {{"a", q->C2}, {"b", q->C1}, {"c", q->C0}, {"r2", q->R2}};
}

// The period is parsed while the request is built, so a bad --period throws before RunRegression
// reads either chart.
void RunRegressionCommand(const RegressionOptions& o) {
    TRegressionRequest request;
    request.ChartA = o.a;
    request.ChartB = o.b;
    request.SignalA = o.signalA;
    request.SignalB = o.signalB;
    request.Period = ParsePeriodOption(o.period);
    request.Output = o.output;
    request.ProjectFile = o.project;
    const TRegressionResult r = RunRegression(request);
    const TRegressionSkips& skips = r.Analysis.Skips;
    if (o.json) {
        // ordered_json keeps keys in insertion order, so each period lists start, points, linear,
        // power, exponential and quadratic in that order.
        nlohmann::ordered_json periods = nlohmann::ordered_json::array(), inverse = nlohmann::ordered_json::array();
        // Each period gives one entry to each array with the same start and point count. "periods"
        // takes the YOnX, YModel and QuadraticBOnA fits, and "inverse" takes the XOnY, XModel and
        // QuadraticAOnB fits. Linear and power share one r2 for both directions, while exponential
        // has R2Y and R2X.
        for (const TRegressionPeriod& p : r.Analysis.Periods) {
            const std::string start = FormatIsoMs(p.Range.Start);
            const auto points = static_cast<int64_t>(p.Range.Count());
            periods.push_back({{"start", start},
                               {"points", points},
                               {"linear", LineJson(p.Linear.YOnX, p.Linear.R2)},
                               {"power", LineJson(p.Power.YOnX, p.Power.R2)},
                               {"exponential", LineJson(p.Exponential.YModel, p.Exponential.R2Y)},
                               {"quadratic", QuadraticJson(p.QuadraticBOnA)}});
            inverse.push_back({{"start", start},
                               {"points", points},
                               {"linear", LineJson(p.Linear.XOnY, p.Linear.R2)},
                               {"power", LineJson(p.Power.XOnY, p.Power.R2)},
                               {"exponential", LineJson(p.Exponential.XModel, p.Exponential.R2X)},
                               {"quadratic", QuadraticJson(p.QuadraticAOnB)}});
        }
        // The skip count named Overflow in the result is published under "notFinite".
        nlohmann::ordered_json out = {{"periods", periods},
                                      {"inverse", inverse},
                                      {"alignedPoints", static_cast<int64_t>(r.AlignedPoints)},
                                      {"coefficientFile", r.CoefficientFile.string()},
                                      {"skipped", {{"power", skips.Power},
                                                   {"exponentialA", skips.ExponentialA},
                                                   {"exponentialB", skips.ExponentialB},
                                                   {"notFinite", skips.Overflow}}}};
        // Dumped compactly on one line, unlike the indented JSON of the other commands.
        std::cout << out.dump() << "\n";
    } else {
        std::cout << "Wrote " << r.Analysis.Periods.size() << " period(s) of " << r.AlignedPoints
                  << " aligned point(s) to " << o.output << " and " << r.CoefficientFile.string() << "\n";
        // Skip warnings go to stderr only in text mode; with --json they appear in "skipped"
        // instead.
        if (skips.Total() > 0) std::cerr << RegressionSkipsText(skips) << "\n";
    }
    SetExitCode(0);
}

// Runs RegisterCommand during static initialization through the namespace-scope const.
const bool regression_registered = RegisterCommand(
    "regression", "Linear, power, exponential and quadratic regression between two signals per period (REA, R<n>.txt)",
    [](CLI::App& sub) {
        auto o = std::make_shared<RegressionOptions>();
        sub.add_option("a", o->a, "Chart with signal A (SDX, DAT, ODX ...)")->required();
        sub.add_option("b", o->b, "Chart with signal B")->required();
        sub.add_option("--signal-a", o->signalA, "Signal index in A (0 = first)");
        sub.add_option("--signal-b", o->signalB, "Signal index in B (0 = first)");
        sub.add_option("--period", o->period, "\"1 Hour\" (default), \"15 Minutes\", \"1 Day\", \"Week\", \"Month\", \"Year\", \"Whole\"");
        sub.add_option("-o,--output", o->output, "Regression chart to write (REA)")->required();
        sub.add_option("--project", o->project,
                       "Project (SFP or MFP) to list the coefficient file in; the file then goes to its folder");
        sub.add_flag("--json", o->json, "Print each period's coefficients and r² as JSON");
        sub.callback([o] { RunRegressionCommand(*o); });
    });

} // namespace

} // namespace ws::cli
