/*
 * Builds a curve fit chart from one signal and fills the analysis alongside it. The points are
 * split into time and value arrays, cut into periods, and all 25 series are created first. Each
 * period then gets its mean and its linear, power, exponential and quadratic fits. Each model that
 * stays finite appends its values, an r² point and three residual series. The Row constants are
 * used directly as series indices, so the series must be added in Row order.
 */
#include "statistics/curve_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/overlay_chart_data.h"
#include "model/signal_definition.h"
#include "model/signal_definition_manager.h"

namespace ws {

namespace {

// Series indices: ten signal, mean and model rows, then five D rows (10 to 14), five D+ rows (15
// to 19) and five Sn rows (20 to 24), each group in the order mean, linear, power, exponential,
// quadratic.
enum Row : int32_t {
    Signal, Mean, Lr, LrR2, Pr, PrR2, Er, ErR2, Qr, QrR2,
    Dm, Dl, Dp, De, Dq, DmPlus = 15, SnM = 20, RowCount = 25
};

} // namespace

uint64_t CurveFitMemoryNeed(uint64_t points) {
    // Twenty series of n points plus four double arrays, with half again on top as headroom.
    return points * (20 * sizeof(SignalPoint) + 4 * sizeof(double)) * 3 / 2;
}

std::unique_ptr<TOverlayChartData> CurveFitChart(std::span<const SignalPoint> points, const TCurveFitSource& source,
                                                 TCurveFitAnalysis& analysis) {
    const size_t n = points.size();
    std::vector<double> times(n), values(n);
    for (size_t i = 0; i < n; ++i) {
        times[i] = points[i].Time;
        values[i] = points[i].Value;
    }
    const std::vector<TIndexPeriod> periods = CutIntoPeriods(times, source.Period);

    auto chart = std::make_unique<TOverlayChartData>(TFileKind::FIT);
    chart->SetPeriod(static_cast<TPeriodUnit>(source.Period.Type), source.Period.Value);
    for (const char* g : {"Signals", "Correlation Coefficient", "Curve Fit", "Reciprocals Positive", "Normalised Reciprocals"})
        chart->AddGroupName(g);
    const TDateTime now = Now();
    // The r² series get a unit-less definition shown with 4 decimals, and the others copy the
    // source signal's definition. Every series also gets its own empty header stamped with one
    // shared creation time. Tag 2 series (mean and r²) get one point per period, so only the other
    // series reserve room for n points.
    auto add = [&](const std::string& name, const std::string& label, int32_t tag, bool r2) {
        std::unique_ptr<TSignalDefinition> def;
        if (r2) {
            def = std::make_unique<TSignalDefinition>(SignalDefinitionManager().NoUnit());
            def->SetDecimals(4);
        } else {
            def = source.Definition->Copy(false);
        }
        def->Description = name;
        def->FileSource = label;
        def->SeriesTag = tag;
        TChartFileHeader* header = chart->AddEmptyHeader();
        header->Created = now;
        header->Recorder = source.Recorder;
        const int32_t index = chart->AddSignal(std::move(def));
        if (!r2 && tag != 2) chart->PointArray(index).Reserve(static_cast<int32_t>(n));
        return index;
    };
    add("Signal", "s", 1, false);
    add("Mean", "m", 2, false);
    add("Linear Regression", "lr", 1, false);
    add("Linear Regression r^2", "lr r^2", 2, true);
    add("Power Regression", "pr", 1, false);
    add("Power Regression r^2", "pr r^2", 2, true);
    add("Exponential Regression", "er", 1, false);
    add("Exponential Regression r^2", "er r^2", 2, true);
    add("Polynomial Regression", "qr", 1, false);
    add("Polynomial Regression r^2", "qr r^2", 2, true);
    const char* const letters = "mlpeq";
    // The letters m, l, p, e, q give the names Dm to Dq, then Dm+ to Dq+, then Snm to Snq,
    // matching the k each model passes to emit.
    for (int k = 0; k < 5; ++k) add(std::string("D") + letters[k], std::string("D") + letters[k], 3, false);
    for (int k = 0; k < 5; ++k) add(std::string("D") + letters[k] + "+", std::string("D") + letters[k] + "+", 4, false);
    for (int k = 0; k < 5; ++k) add(std::string("Sn") + letters[k], std::string("Sn") + letters[k], 5, false);

    for (const SignalPoint& p : points) chart->AppendPoint(Signal, p.Number, p.Time, p.Value);

    analysis.Periods.clear();
    analysis.Periods.reserve(periods.size());
    std::vector<double> x, model, residual;  // reused across periods
    for (const TIndexPeriod& range : periods) {
        TCurveFitPeriod p;
        p.Range = range;
        const size_t count = range.Count();
        const auto y = std::span<const double>(values).subspan(range.Begin, count);
        const double t0 = times[range.Begin];
        x.resize(count);
        // The first point of the period gets x = 1, not 0, so the logarithms behind the power fit
        // stay defined. For example, times 10.0 and 10.5 give x = 1 and 1.5.
        for (size_t i = 0; i < count; ++i) x[i] = times[range.Begin + i] - t0 + 1;
        double sum = 0;
        for (double v : y) sum += v;
        // count is at least 1, because each period from CutIntoPeriods holds at least its first
        // stamp.
        p.Mean = sum / static_cast<double>(count);
        p.Linear = FitLinear(x, y);
        // Power and exponential fits take logarithms of the values, so a period with any value <=
        // 0 leaves them at their defaults and is counted instead.
        const bool positive = *std::min_element(y.begin(), y.end()) > 0;
        if (positive) {
            p.Power = FitPower(x, y);
            p.Exponential = FitExponential(x, y);
        } else {
            ++analysis.SkippedNotPositive;
        }
        p.Quadratic = FitQuadratic(x, y);

        auto number = [&](size_t i) { return points[range.Begin + i].Number; };
        auto time = [&](size_t i) { return times[range.Begin + i]; };
        // One point per period, placed at the period start; a non-finite r² is dropped without
        // being counted.
        auto r2 = [&](int32_t row, double v) {
            if (std::isfinite(v)) chart->AppendPoint(row, number(0), range.Start, v);
        };
        if (std::isfinite(p.Mean)) chart->AppendPoint(Mean, number(0), range.Start, p.Mean);

        // One model: its values, r² and residual series; left out whole when a value is not finite.
        auto emit = [&](int32_t modelRow, int32_t r2Row, int k, bool present, double r2Value, const auto& at) {
            if (!present) return;
            model.resize(count);
            for (size_t i = 0; i < count; ++i) {
                model[i] = at(i);
                if (!std::isfinite(model[i]) || !std::isfinite(y[i] - model[i])) {
                    ++analysis.SkippedNotFinite;
                    return;
                }
            }
            if (modelRow >= 0)
                for (size_t i = 0; i < count; ++i) chart->AppendPoint(modelRow, number(i), time(i), model[i]);
            if (r2Row >= 0) r2(r2Row, r2Value);
            residual.resize(count);
            for (size_t i = 0; i < count; ++i) residual[i] = y[i] - model[i];
            // D+ shifts the residuals so their minimum becomes 0, and Sn scales them by 2/spread.
            // For example, residuals -1, 0, 3 give D+ 0, 1, 4, and with spread 4 they give Sn
            // -0.5, 0, 1.5. Equal residuals, such as in a one-point period, give no Sn points.
            const auto [lo, hi] = std::minmax_element(residual.begin(), residual.end());
            const double low = *lo, spread = *hi - *lo;
            for (size_t i = 0; i < count; ++i) {
                chart->AppendPoint(Dm + k, number(i), time(i), residual[i]);
                chart->AppendPoint(DmPlus + k, number(i), time(i), residual[i] - low);
                if (spread != 0) chart->AppendPoint(SnM + k, number(i), time(i), residual[i] * 2 / spread);
            }
        };
        // The mean as a model: it is always present and only feeds the Dm, Dm+ and Snm rows.
        emit(-1, -1, 0, true, 0, [&](size_t) { return p.Mean; });
        const auto& lin = p.Linear.YOnX;
        emit(Lr, LrR2, 1, lin.has_value(), p.Linear.R2, [&](size_t i) { return lin->At(x[i]); });
        const auto& pw = p.Power.YOnX;
        emit(Pr, PrR2, 2, pw.has_value(), p.Power.R2, [&](size_t i) { return PowerAt(*pw, x[i]); });
        const auto& ex = p.Exponential.YModel;
        // The r² of the drawn model: log10 of the value against elapsed time.
        emit(Er, ErR2, 3, ex.has_value(), p.Exponential.R2Y, [&](size_t i) { return ExponentialAt(*ex, x[i]); });
        const auto& q = p.Quadratic;
        // The r² argument is evaluated before emit checks present, so it must not dereference an
        // empty Quadratic.
        emit(Qr, QrR2, 4, q.has_value(), q ? q->R2 : 0.0, [&](size_t i) { return q->At(x[i]); });
        analysis.Periods.push_back(std::move(p));
    }
    static_assert(RowCount == 25);
    return chart;
}

} // namespace ws
