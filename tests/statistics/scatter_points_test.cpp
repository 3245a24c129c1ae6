// The scatter point sets: the regression chart's models against the partner signal, paired by time,
// and series paired by position.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "charts/overlay_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "statistics/regression_analysis.h"
#include "statistics/scatter_points.h"

using namespace ws;

namespace {

TEST(ScatterPoints, RegressionModelsAgainstThePartner) {
    // Hour one: A 1, 2, 3, 0.5 with B = 1 + 2A; A/B plots A's models against B, so the linear model
    // of A lies on the points (B, A); hour two holds a 0 in A, so the power model of A has hour one only.
    TAlignedSeries s;
    const double a[] = {1, 2, 3, 0.5, 0, 1, 2, 3};
    for (int i = 0; i < 8; ++i) {
        s.Times.push_back(45000 + i / 96.0);
        s.A.push_back(a[i]);
        s.B.push_back(1 + 2 * a[i]);
    }
    TSignalDefinition def(SignalDefinitionManager().NoUnit());
    TRegressionChartSource source;
    source.A = source.B = &def;
    source.Period = {TTimePeriodType::tpHour, 1};
    const auto analysis = RegressPeriods(s, CutIntoPeriods(s.Times, source.Period));
    const auto chart = MakeRegressionChart(s, analysis, source);
    const auto ab = RegressionScatter(*chart, true);
    ASSERT_EQ(ab.size(), 5u);
    EXPECT_EQ(ab[0].Title, "lr A");
    EXPECT_EQ(ab[3].Title, "qr A");
    EXPECT_EQ(ab[4].Title, "s A");
    ASSERT_EQ(ab[0].X.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(ab[0].X[i], s.B[i]);
        EXPECT_NEAR(ab[0].Y[i], s.A[i], 1e-12);
    }
    EXPECT_EQ(ab[1].X.size(), 4u);  // power of A: hour one only
    const auto ba = RegressionScatter(*chart, false);
    EXPECT_EQ(ba[0].Title, "lr B");
    EXPECT_DOUBLE_EQ(ba[4].X[2], 3);
    EXPECT_DOUBLE_EQ(ba[4].Y[2], 7);
    EXPECT_NE(ab[0].Color, ab[1].Color);
    EXPECT_EQ(OverlayPaletteColor(0), 0x0000FFu);   // #FF0000 as 0x00BBGGRR
    EXPECT_EQ(OverlayPaletteColor(16), 0xFF0000u);  // #0000FF

    TOverlayChartData odx;
    EXPECT_THROW(RegressionScatter(odx, true), Error);
}

TEST(ScatterPoints, ByPositionUpToTheShorter) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> x{1, 2, 3, 4}, y{10, nan, 30}, z{5, 6, 7, 8, 9};
    const TScatterSeries p = PairByPosition(x, y);
    EXPECT_EQ(p.X, (std::vector<double>{1, 3}));
    EXPECT_EQ(p.Y, (std::vector<double>{10, 30}));
    const TScatterSeries t = TripleByPosition(x, z, x);
    EXPECT_EQ(t.Z.size(), 4u);
}

} // namespace
