/*
 * Fits regression models for each period of aligned A/B series. A model whose values over its
 * period's regressor range would not be finite is dropped, and drops and skipped model kinds are
 * counted in Skips. MakeRegressionChart turns the analysis into an overlay chart of both signals,
 * each fitted curve and each r², and RegressionCoefficientText turns it into tab-separated
 * coefficients. Both index the data by each period's Begin and End, so they must be given the same
 * aligned series that RegressPeriods used.
 */
#include "statistics/regression_analysis.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "charts/overlay_chart_data.h"
#include "model/signal_definition.h"
#include "model/signal_definition_manager.h"

namespace ws {

namespace {

// A base-10 slope s becomes a natural rate: 10^(i+s·x) = 10^i·e^(s·ln10·x).
constexpr double Ln10 = 2.302585092994045684;

struct Range {
    double low, high;
};

Range RangeOf(std::span<const double> v) {
    // Dereferences both results, so each period must hold at least one stamp.
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return {*lo, *hi};
}

// Checking only the ends is enough for models that are monotone over the range.
template <class F> bool FiniteAtEnds(const F& f, Range r) { return std::isfinite(f(r.low)) && std::isfinite(f(r.high)); }

bool QuadraticFinite(const TFitQuadratic& q, Range r) {
    if (!FiniteAtEnds([&](double x) { return q.At(x); }, r)) return false;
    if (q.U2 != 0) {
        // The extremum of a quadratic lies inside the range, so it is tested as well. With x
        // scaled as (x − MeanX)/Scale, as this formula assumes, MeanX=10, Scale=2, U1=4 and U2=1
        // put the vertex at 10 − 4·2/2 = 6. A vertex on an end is already covered by FiniteAtEnds.
        const double vertex = q.MeanX - q.U1 * q.Scale / (2 * q.U2);
        if (vertex > r.low && vertex < r.high && !std::isfinite(q.At(vertex))) return false;
    }
    return true;
}

// Drops a model whose values over the period's regressor range would not be finite.
template <class F> void DropUnlessFinite(std::optional<TFitLine>& line, const F& at, Range r, int32_t& overflow) {
    // Each model dropped adds one to Overflow.
    if (line && !FiniteAtEnds([&](double x) { return at(*line, x); }, r)) {
        line.reset();
        ++overflow;
    }
}

double Linear(const TFitLine& l, double x) { return l.At(x); }

} // namespace

TRegressionAnalysis RegressPeriods(const TAlignedSeries& data, std::span<const TIndexPeriod> periods,
                                   const std::function<void(double)>& progress) {
    TRegressionAnalysis out;
    out.Periods.reserve(periods.size());
    const std::span<const double> allA(data.A), allB(data.B);
    size_t done = 0;
    std::vector<double> lnA, lnB;  // the logarithms of a period, reused
    for (const TIndexPeriod& range : periods) {
        TRegressionPeriod p;
        p.Range = range;
        const auto a = allA.subspan(range.Begin, range.Count()), b = allB.subspan(range.Begin, range.Count());
        const Range ra = RangeOf(a), rb = RangeOf(b);
        TRegressionSkips& s = out.Skips;

        // The Y-on-X fits are checked over A's range and the X-on-Y fits over B's range.
        TPairFits fits = FitAllModels(a, b, lnA, lnB);
        p.Linear = fits.Linear;
        DropUnlessFinite(p.Linear.YOnX, Linear, ra, s.Overflow);
        DropUnlessFinite(p.Linear.XOnY, Linear, rb, s.Overflow);

        // Power models need both minima above zero; otherwise p.Power stays default and the period
        // counts as one power skip.
        if (ra.low > 0 && rb.low > 0) {
            p.Power = fits.Power;
            DropUnlessFinite(p.Power.YOnX, PowerAt, ra, s.Overflow);
            DropUnlessFinite(p.Power.XOnY, PowerAt, rb, s.Overflow);
            // If either direction is dropped, R2 becomes NaN, so the chart and text leave it out.
            if (!p.Power.YOnX || !p.Power.XOnY) p.Power.R2 = std::numeric_limits<double>::quiet_NaN();
        } else {
            ++s.Power;
        }

        p.Exponential = fits.Exponential;
        // B is the y side here, so YNotPositive counts toward ExponentialB.
        if (p.Exponential.YNotPositive) ++s.ExponentialB;
        if (p.Exponential.XNotPositive) ++s.ExponentialA;
        DropUnlessFinite(p.Exponential.YModel, ExponentialAt, ra, s.Overflow);
        DropUnlessFinite(p.Exponential.XModel, ExponentialAt, rb, s.Overflow);
        if (!p.Exponential.YModel) p.Exponential.R2Y = std::numeric_limits<double>::quiet_NaN();
        if (!p.Exponential.XModel) p.Exponential.R2X = std::numeric_limits<double>::quiet_NaN();

        p.QuadraticBOnA = std::move(fits.QuadraticYOnX);
        // The comma expression resets the model and counts the overflow in one statement.
        if (p.QuadraticBOnA && !QuadraticFinite(*p.QuadraticBOnA, ra)) p.QuadraticBOnA.reset(), ++s.Overflow;
        p.QuadraticAOnB = std::move(fits.QuadraticXOnY);
        if (p.QuadraticAOnB && !QuadraticFinite(*p.QuadraticAOnB, rb)) p.QuadraticAOnB.reset(), ++s.Overflow;

        out.Periods.push_back(std::move(p));
        // Progress is reported after each period, so 4 periods give 0.25, 0.5, 0.75 and 1. With no
        // periods it is never called.
        if (progress) progress(static_cast<double>(++done) / static_cast<double>(periods.size()));
    }
    return out;
}

uint64_t RegressionMemoryNeed(uint64_t alignedPoints) {
    // Twelve full-length point series in the chart and the three aligned arrays (with their spare room).
    return alignedPoints * (12 * sizeof(SignalPoint) + 3 * sizeof(double)) * 3 / 2;
}

std::unique_ptr<TOverlayChartData> MakeRegressionChart(const TAlignedSeries& data, const TRegressionAnalysis& analysis,
                                                       const TRegressionChartSource& source) {
    auto chart = std::make_unique<TOverlayChartData>(TFileKind::REA);
    chart->SetPeriod(static_cast<TPeriodUnit>(source.Period.Type), source.Period.Value);
    chart->AddGroupName("Signals");
    chart->AddGroupName("Correlation Coefficient");
    const TDateTime now = Now();
    enum From { FromA, FromB, NoUnitR2 };
    auto add = [&](const char* name, const char* label, From from) {
        std::unique_ptr<TSignalDefinition> def;
        if (from == NoUnitR2) {
            // r² signals get a unitless definition with 4 decimals. Curve signals copy A's or B's
            // definition, so each curve keeps its side's unit.
            def = std::make_unique<TSignalDefinition>(SignalDefinitionManager().NoUnit());
            def->SetDecimals(4);
        } else {
            def = (from == FromA ? source.A : source.B)->Copy(false);
        }
        def->Description = name;
        def->FileSource = label;
        def->SeriesTag = from == NoUnitR2 ? 2 : 1;
        TChartFileHeader* header = chart->AddEmptyHeader();
        header->Created = now;
        header->Recorder = from == FromB ? source.RecorderB : source.RecorderA;
        const int32_t index = chart->AddSignal(std::move(def));
        // Only full-length signals are reserved; r² signals get one point per period.
        if (from != NoUnitR2) chart->PointArray(index).Reserve(static_cast<int32_t>(data.Count()));
        return index;
    };
    // The order of these calls fixes the order of the chart's signals.
    const int32_t sA = add("Signal A", "s A", FromA), sB = add("Signal B", "s B", FromB);
    const int32_t lrA = add("Linear Regression A", "lr A", FromA), lrB = add("Linear Regression B", "lr B", FromB);
    const int32_t lrR = add("Linear Regression r^2", "lr r^2", NoUnitR2);
    const int32_t prA = add("Power Regression A", "pr A", FromA), prB = add("Power Regression B", "pr B", FromB);
    const int32_t prR = add("Power Regression r^2", "pr r^2", NoUnitR2);
    const int32_t erA = add("Exponential Regression A", "er A", FromA);
    const int32_t erB = add("Exponential Regression B", "er B", FromB);
    const int32_t erAR = add("Exponential Regression A r^2", "er A r^2", NoUnitR2);
    const int32_t erBR = add("Exponential Regression B r^2", "er B r^2", NoUnitR2);
    const int32_t qrA = add("Polynomial Regression A", "qr A", FromA);
    const int32_t qrB = add("Polynomial Regression B", "qr B", FromB);
    const int32_t qrAR = add("Polynomial Regression A r^2", "qr A r^2", NoUnitR2);
    const int32_t qrBR = add("Polynomial Regression B r^2", "qr B r^2", NoUnitR2);

    // Point numbers are 1-based and clamped to INT32_MAX.
    auto number = [](size_t i) { return static_cast<int32_t>(std::min<size_t>(i + 1, INT32_MAX)); };
    for (size_t i = 0; i < data.Count(); ++i) {
        chart->AppendPoint(sA, number(i), data.Times[i], data.A[i]);
        chart->AppendPoint(sB, number(i), data.Times[i], data.B[i]);
    }
    for (const TRegressionPeriod& p : analysis.Periods) {
        const size_t first = p.Range.Begin;
        auto r2 = [&](int32_t signal, double value) {
            // One r² point per period, at the period's start and numbered by its first stamp.
            // Non-finite values, such as a dropped model's NaN, are not drawn.
            if (std::isfinite(value)) chart->AppendPoint(signal, number(first), p.Range.Start, value);
        };
        // One model's values at every stamp of the period: from the partner's value.
        auto series = [&](int32_t signal, bool fromB, const auto& at) {
            // An A curve (X on Y) is evaluated from B's value at each stamp, and a B curve from
            // A's value.
            for (size_t i = first; i < p.Range.End; ++i)
                chart->AppendPoint(signal, number(i), data.Times[i], at(fromB ? data.B[i] : data.A[i]));
        };
        if (p.Linear.XOnY) series(lrA, true, [&](double x) { return p.Linear.XOnY->At(x); });
        if (p.Linear.YOnX) series(lrB, false, [&](double x) { return p.Linear.YOnX->At(x); });
        r2(lrR, p.Linear.R2);
        if (p.Power.XOnY) series(prA, true, [&](double x) { return PowerAt(*p.Power.XOnY, x); });
        if (p.Power.YOnX) series(prB, false, [&](double x) { return PowerAt(*p.Power.YOnX, x); });
        r2(prR, p.Power.R2);
        if (p.Exponential.XModel) series(erA, true, [&](double x) { return ExponentialAt(*p.Exponential.XModel, x); });
        if (p.Exponential.YModel) series(erB, false, [&](double x) { return ExponentialAt(*p.Exponential.YModel, x); });
        // Each r² belongs to the model drawn beside it.
        r2(erAR, p.Exponential.R2X);
        r2(erBR, p.Exponential.R2Y);
        if (p.QuadraticAOnB) series(qrA, true, [&](double x) { return p.QuadraticAOnB->At(x); });
        if (p.QuadraticBOnA) series(qrB, false, [&](double x) { return p.QuadraticBOnA->At(x); });
        if (p.QuadraticAOnB) r2(qrAR, p.QuadraticAOnB->R2);
        if (p.QuadraticBOnA) r2(qrBR, p.QuadraticBOnA->R2);
    }
    return chart;
}

std::string CoefficientText(double value) {
    if (!std::isfinite(value)) return "NaN";
    char buffer[64];
    // Precision 16 in scientific form gives 17 significant digits, enough to read the same double
    // back. For example, 0.1 becomes "1.0000000000000001e-01".
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 16);
    return std::string(buffer, r.ptr);
}

std::string RegressionCoefficientText(const TRegressionAnalysis& analysis) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::string out;
    auto line = [&](const char* name, std::initializer_list<double> values) {
        out += name;
        for (double v : values) {
            out += '\t';
            out += CoefficientText(v);
        }
        out += '\n';
    };
    auto intercept = [](const std::optional<TFitLine>& l) { return l ? l->Intercept() : nan; };
    auto slope = [](const std::optional<TFitLine>& l) { return l ? l->Slope : nan; };
    // The intercept is in log10 space, so 0.30103 gives a factor of about 2.
    auto factor = [](const std::optional<TFitLine>& l) { return l ? std::pow(10.0, l->Intercept()) : nan; };
    auto rate = [](const std::optional<TFitLine>& l) { return l ? l->Slope * Ln10 : nan; };
    for (const TRegressionPeriod& p : analysis.Periods) {
        // Columns are B-on-A intercept and slope, then A-on-B intercept and slope. A dropped model
        // writes "NaN" in its columns.
        line("Linear Regression", {intercept(p.Linear.YOnX), slope(p.Linear.YOnX), intercept(p.Linear.XOnY),
                                   slope(p.Linear.XOnY)});
        line("Exponential Regression", {factor(p.Exponential.YModel), rate(p.Exponential.YModel),
                                        factor(p.Exponential.XModel), rate(p.Exponential.XModel)});
        const auto& qa = p.QuadraticAOnB;
        const auto& qb = p.QuadraticBOnA;
        // The A-on-B coefficients C0, C1 and C2 come first, and the B-on-A line follows.
        line("Polynomial Regression", {qa ? qa->C0 : nan, qa ? qa->C1 : nan, qa ? qa->C2 : nan});
        line("Polynomial Regression", {qb ? qb->C0 : nan, qb ? qb->C1 : nan, qb ? qb->C2 : nan});
    }
    return out;
}

} // namespace ws
