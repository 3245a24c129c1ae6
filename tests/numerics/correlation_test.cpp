// Covariance, Pearson, Spearman and Kendall tau-b on small hand-computed cases, ties included, and the
// undefined cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/correlation.h"

using namespace ws;

namespace {

TEST(Correlation, HandComputedPairs) {
    // x = 1..5, y = 2, 4, 5, 4, 5: means 3 and 4; sum dx dy = 6, sum dx^2 = 10, sum dy^2 = 6.
    const std::vector<double> x = {1, 2, 3, 4, 5}, y = {2, 4, 5, 4, 5};
    const TCorrelationCoefficients c = Correlate(x, y);
    EXPECT_EQ(c.Pairs, 5);
    EXPECT_DOUBLE_EQ(c.Covariance, 6.0 / 4);
    EXPECT_NEAR(c.Pearson, 6 / std::sqrt(60.0), 1e-15);
    // Ranks of y: 1, 2.5, 4.5, 2.5, 4.5 (mean 3): sum dr dx = 7, sum dr^2 = 9.
    EXPECT_NEAR(c.Spearman, 7 / std::sqrt(10.0 * 9), 1e-15);
    // Pairs: 10; concordant 7, discordant 1, tied in y only 2: (7 - 1) / sqrt(10 x 8).
    EXPECT_NEAR(c.KendallTau, 6 / std::sqrt(80.0), 1e-15);
}

TEST(Correlation, PerfectAndReversedOrder) {
    const std::vector<double> x = {1, 2, 3, 4}, up = {10, 20, 40, 80}, down = {8, 4, 2, 1};
    EXPECT_NEAR(SpearmanRho(x, up), 1, 1e-15);
    EXPECT_NEAR(KendallTauB(x, up), 1, 1e-15);
    EXPECT_NEAR(SpearmanRho(x, down), -1, 1e-15);
    EXPECT_NEAR(KendallTauB(x, down), -1, 1e-15);
    EXPECT_LT(PearsonR(x, up), 1);
}

TEST(Correlation, TiesOnBothSides) {
    // x = 1, 1, 2, 2, y = 1, 1, 1, 2: total 6 pairs, x ties 2, y ties 3, joint ties 1; concordant
    // (pairs (i,j) with both rising): (0,3), (1,3) = 2, discordant 0: tau-b = 2 / sqrt(4 x 3).
    const std::vector<double> x = {1, 1, 2, 2}, y = {1, 1, 1, 2};
    EXPECT_NEAR(KendallTauB(x, y), 2 / std::sqrt(12.0), 1e-15);
}

TEST(Correlation, UndefinedCasesAreNaN) {
    const std::vector<double> one = {1}, flat = {3, 3, 3}, rising = {1, 2, 3};
    const TCorrelationCoefficients c = Correlate(one, one);
    EXPECT_EQ(c.Pairs, 1);
    EXPECT_TRUE(std::isnan(c.Covariance));
    EXPECT_TRUE(std::isnan(c.Pearson));
    EXPECT_TRUE(std::isnan(PearsonR(flat, rising)));
    EXPECT_TRUE(std::isnan(SpearmanRho(flat, rising)));
    EXPECT_TRUE(std::isnan(KendallTauB(flat, rising)));
    EXPECT_DOUBLE_EQ(SampleCovariance(flat, rising), 0);
    EXPECT_TRUE(std::isnan(Correlate({}, {}).Pearson));
}

} // namespace
