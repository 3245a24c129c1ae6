// The regression of two aligned signals: the chart's rows (each model under the signal it models, the
// r² of the drawn model), the coefficient file's lines, and models skipped for logarithms of values
// that are not positive.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "charts/overlay_chart_data.h"
#include "model/signal_definition_manager.h"
#include "statistics/regression_analysis.h"

using namespace ws;

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace regression_analysis_test_file {

namespace {

constexpr double T0 = 45000, Hour = 1.0 / 24;

TAlignedSeries Series(const std::vector<double>& a, const std::vector<double>& b, double step = Hour / 10) {
    TAlignedSeries s;
    for (size_t i = 0; i < a.size(); ++i) {
        s.Times.push_back(T0 + static_cast<double>(i) * step);
        s.A.push_back(a[i]);
        s.B.push_back(b[i]);
    }
    return s;
}

struct Fixture {
    TSignalDefinition a{SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt)};
    TSignalDefinition b{SignalDefinitionManager().FindOrCreateUnit("Depth", "Meter", false, std::nullopt, std::nullopt)};
    TRegressionChartSource Source() {
        TRegressionChartSource s;
        s.A = &a;
        s.B = &b;
        s.RecorderA = "RA";
        s.RecorderB = "RB";
        s.Period = {TTimePeriodType::tpHour, 1};
        return s;
    }
};

std::unique_ptr<TOverlayChartData> Chart(const TAlignedSeries& s, TRegressionAnalysis& analysis) {
    static Fixture f;
    const auto periods = CutIntoPeriods(s.Times, {TTimePeriodType::tpHour, 1});
    analysis = RegressPeriods(s, periods);
    return MakeRegressionChart(s, analysis, f.Source());
}

TEST(RegressionAnalysis, RowsNameTheSignalTheyModel) {
    // A = B² exactly (B = 1..5): the quadratic of A from B reproduces A, the one of B from A does not.
    const std::vector<double> b{1, 2, 3, 4, 5};
    std::vector<double> a;
    for (double v : b) a.push_back(v * v);
    TRegressionAnalysis analysis;
    const auto chart = Chart(Series(a, b), analysis);
    const char* names[] = {"Signal A", "Signal B", "Linear Regression A", "Linear Regression B", "Linear Regression r^2",
                           "Power Regression A", "Power Regression B", "Power Regression r^2",
                           "Exponential Regression A", "Exponential Regression B", "Exponential Regression A r^2",
                           "Exponential Regression B r^2", "Polynomial Regression A", "Polynomial Regression B",
                           "Polynomial Regression A r^2", "Polynomial Regression B r^2"};
    const char* labels[] = {"s A", "s B", "lr A", "lr B", "lr r^2", "pr A", "pr B", "pr r^2", "er A", "er B",
                            "er A r^2", "er B r^2", "qr A", "qr B", "qr A r^2", "qr B r^2"};
    ASSERT_EQ(chart->DefinitionCount(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(chart->Definition(i)->Description, names[i]);
        EXPECT_EQ(chart->Definition(i)->FileSource, labels[i]);
        const bool r2 = std::string(labels[i]).find("r^2") != std::string::npos;
        EXPECT_EQ(chart->Definition(i)->SeriesTag, r2 ? 2 : 1) << names[i];
        if (r2) {
            EXPECT_EQ(chart->Definition(i)->Decimals, 4);
        }
    }
    EXPECT_EQ(chart->GroupName(0), "Signals");
    EXPECT_EQ(chart->GroupName(1), "Correlation Coefficient");
    // Rows 12 (A from B) reproduces A; row 14 is its r² = 1.
    ASSERT_EQ(chart->PointCount(12), 5);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(chart->Point(12, i).Value, a[i], 1e-9);
    EXPECT_NEAR(chart->Point(14, 0).Value, 1, 1e-12);
    EXPECT_LT(chart->Point(15, 0).Value, 1);
    // Power: A = B² is exact in logs (pr A reproduces A).
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(chart->Point(5, i).Value, a[i], 1e-9);
}

TEST(RegressionAnalysis, ExponentialRSquaredBelongsToTheDrawnModel) {
    // B = 10^(0.5 A): the B model (log10 B on A) is exact, so "Exponential Regression B r^2" is 1; the
    // A model (log10 A on B) is not.
    const std::vector<double> a{1, 2, 3, 4};
    std::vector<double> b;
    for (double v : a) b.push_back(std::pow(10.0, 0.5 * v));
    TRegressionAnalysis analysis;
    const auto chart = Chart(Series(a, b), analysis);
    EXPECT_NEAR(chart->Point(11, 0).Value, 1, 1e-12);  // er B r^2
    EXPECT_LT(chart->Point(10, 0).Value, 0.999);       // er A r^2
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(chart->Point(9, i).Value, b[i], 1e-9);  // er B reproduces B
    // By hand: the A model's r² is the squared correlation of B with log10 A.
    double mb = 0, ml = 0;
    for (int i = 0; i < 4; ++i) mb += b[i] / 4, ml += std::log10(a[i]) / 4;
    double sbb = 0, sll = 0, sbl = 0;
    for (int i = 0; i < 4; ++i) {
        const double db = b[i] - mb, dl = std::log10(a[i]) - ml;
        sbb += db * db, sll += dl * dl, sbl += db * dl;
    }
    EXPECT_NEAR(chart->Point(10, 0).Value, sbl * sbl / (sbb * sll), 1e-12);
}

TEST(RegressionAnalysis, ValuesNotPositiveSkipTheLogModelsOfThatPeriodOnly) {
    // Hour one: A holds a 0 (power and exponential A skipped). Hour two: all positive.
    const std::vector<double> a{0, 1, 2, 3, 1, 2, 3, 4}, b{2, 3, 5, 4, 1, 3, 2, 5};
    TAlignedSeries s = Series(a, b, Hour / 4);
    TRegressionAnalysis analysis;
    const auto chart = Chart(s, analysis);
    ASSERT_EQ(analysis.Periods.size(), 2u);
    EXPECT_EQ(analysis.Skips.Power, 1);
    EXPECT_EQ(analysis.Skips.ExponentialA, 1);
    EXPECT_EQ(analysis.Skips.ExponentialB, 0);
    EXPECT_EQ(chart->PointCount(5), 4);   // pr A: the second hour only
    EXPECT_EQ(chart->PointCount(7), 1);   // pr r^2 once
    EXPECT_EQ(chart->PointCount(8), 4);   // er A needs log10 A
    EXPECT_EQ(chart->PointCount(9), 8);   // er B needs log10 B only
    for (int sig = 0; sig < chart->ArrayCount(); ++sig)
        for (int i = 0; i < chart->PointCount(sig); ++i) EXPECT_TRUE(std::isfinite(chart->Point(sig, i).Value)) << sig;
}

TEST(RegressionAnalysis, CoefficientFileHasFourLinesPerPeriod) {
    // A 1, 2, 3; B 3, 5, 7: B = 1 + 2A, A = −0.5 + 0.5B, exactly in binary.
    TRegressionAnalysis analysis;
    Chart(Series({1, 2, 3}, {3, 5, 7}), analysis);
    const std::string text = RegressionCoefficientText(analysis);
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Linear Regression\t1.0000000000000000e+00\t2.0000000000000000e+00\t"
                        "-5.0000000000000000e-01\t5.0000000000000000e-01");
    EXPECT_EQ(lines[1].rfind("Exponential Regression\t", 0), 0u);
    const std::regex number("(\t(-?[0-9]\\.[0-9]{16}e[+-][0-9]{2,3}|NaN))+");
    for (const std::string& l : lines) {
        const size_t tab = l.find('\t');
        EXPECT_TRUE(std::regex_match(l.substr(tab), number)) << l;
    }
    EXPECT_EQ(lines[2].rfind("Polynomial Regression\t", 0), 0u);
    EXPECT_EQ(lines[3].rfind("Polynomial Regression\t", 0), 0u);

    // Two points: no parabola, so both polynomial lines say NaN three times; power and exponential
    // with a 0 say NaN where their model is missing.
    TRegressionAnalysis few;
    Chart(Series({0, 1}, {1, 2}), few);
    const std::string t2 = RegressionCoefficientText(few);
    EXPECT_NE(t2.find("Polynomial Regression\tNaN\tNaN\tNaN\nPolynomial Regression\tNaN\tNaN\tNaN\n"), std::string::npos) << t2;
    const size_t e = t2.find("Exponential Regression\t");
    ASSERT_NE(e, std::string::npos);
    const std::string exponential = t2.substr(e, t2.find('\n', e) - e);
    // The B model (log10 B on A) is there; the A model needs log10 of A = 0.
    EXPECT_TRUE(std::regex_match(exponential, std::regex("Exponential Regression\t[0-9][^\t]*\t[0-9][^\t]*\tNaN\tNaN")))
        << exponential;
}

TEST(RegressionAnalysis, OneAlignedPointStillGivesModelPoints) {
    TRegressionAnalysis analysis;
    const auto chart = Chart(Series({2}, {3}), analysis);
    EXPECT_EQ(chart->PointCount(2), 1);
    EXPECT_EQ(chart->Point(2, 0).Value, 2);
    EXPECT_EQ(chart->Point(4, 0).Value, 0);  // r² of degenerate sums is 0
    EXPECT_EQ(chart->PointCount(12), 0);     // no parabola through one point
}

} // namespace
}  // namespace regression_analysis_test_file
