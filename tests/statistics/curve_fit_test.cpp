// The curve fit chart: its rows, the models against elapsed days, and residuals that add back up to
// the signal.
#include <gtest/gtest.h>

#include <cmath>

#include "charts/overlay_chart_data.h"
#include "model/signal_definition_manager.h"
#include "statistics/curve_fit.h"

using namespace ws;

namespace {

constexpr double T0 = 45000, Hour = 1.0 / 24;

TEST(CurveFit, ModelsAndResidualsPerPeriod) {
    // Hour one: v = 5 + 2·x with x = elapsed days + 1 (a straight line: linear residuals 0). Hour two:
    // 1, 3, 2, 4 (linear fit not exact).
    std::vector<SignalPoint> points;
    for (int i = 0; i < 4; ++i) points.push_back(MakePoint(i + 1, 5 + 2 * (i * Hour / 4 + 1), T0 + i * Hour / 4));
    const double second[] = {1, 3, 2, 4};
    for (int i = 0; i < 4; ++i) points.push_back(MakePoint(i + 5, second[i], T0 + Hour + i * Hour / 4));
    TSignalDefinition def(SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
    TCurveFitSource source;
    source.Definition = &def;
    source.Period = {TTimePeriodType::tpHour, 1};
    TCurveFitAnalysis analysis;
    const auto chart = CurveFitChart(points, source, analysis);
    ASSERT_EQ(chart->DefinitionCount(), 25);
    EXPECT_EQ(chart->Definition(8)->Description, "Polynomial Regression");
    EXPECT_EQ(chart->Definition(8)->FileSource, "qr");
    EXPECT_EQ(chart->Definition(17)->Description, "Dp+");
    EXPECT_EQ(chart->Definition(24)->SeriesTag, 5);
    ASSERT_EQ(analysis.Periods.size(), 2u);
    EXPECT_NEAR(analysis.Periods[0].Linear.YOnX->Slope, 2, 1e-9);
    EXPECT_NEAR(analysis.Periods[0].Linear.YOnX->Intercept(), 5, 1e-9);
    // Mean per period at its start: hour two (1 + 3 + 2 + 4) / 4 = 2.5.
    ASSERT_EQ(chart->PointCount(1), 2);
    EXPECT_DOUBLE_EQ(chart->Point(1, 1).Value, 2.5);
    // Dl + lr = signal at every point; Dm = signal − mean.
    ASSERT_EQ(chart->PointCount(11), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(chart->Point(11, i).Value + chart->Point(2, i).Value, points[i].Value, 1e-9);
        if (i < 4) {
            EXPECT_NEAR(chart->Point(11, i).Value, 0, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(chart->Point(10, 4).Value, 1 - 2.5);
    // Dm+ starts at 0 at the period's smallest residual; Snm = residual · 2 / range (range 3 in hour two).
    EXPECT_DOUBLE_EQ(chart->Point(15, 4).Value, 0);
    EXPECT_DOUBLE_EQ(chart->Point(20, 7).Value, (4 - 2.5) * 2 / 3);
}

TEST(CurveFit, ValuesNotPositiveSkipPowerAndExponentialOnly) {
    std::vector<SignalPoint> points;
    const double v[] = {-1, 2, 0, 3};
    for (int i = 0; i < 4; ++i) points.push_back(MakePoint(i + 1, v[i], T0 + i * Hour / 4));
    TSignalDefinition def(SignalDefinitionManager().NoUnit());
    TCurveFitSource source;
    source.Definition = &def;
    source.Period = {TTimePeriodType::tpWhole, 0};
    TCurveFitAnalysis analysis;
    const auto chart = CurveFitChart(points, source, analysis);
    EXPECT_EQ(analysis.SkippedNotPositive, 1);
    EXPECT_EQ(chart->PointCount(2), 4);  // linear
    EXPECT_EQ(chart->PointCount(4), 0);  // power
    EXPECT_EQ(chart->PointCount(6), 0);  // exponential
    EXPECT_EQ(chart->PointCount(8), 4);  // quadratic
    for (int sig = 0; sig < chart->ArrayCount(); ++sig)
        for (int i = 0; i < chart->PointCount(sig); ++i) EXPECT_TRUE(std::isfinite(chart->Point(sig, i).Value));
}

} // namespace
