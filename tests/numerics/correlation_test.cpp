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

// -0 and 0 are one value: the pairs (-0, 2), (0, 1), (0, -0) are tied on x. scipy.stats.spearmanr and
// kendalltau of these lists give 0.8944271909999159 and 0.8366600265340755.
TEST(Correlation, NegativeZeroTiesWithZero) {
    const std::vector<double> x{-0.0, 0.0, 1, 2, 0.0}, y{2, 1, 3, 4, -0.0};
    const TCorrelationCoefficients c = Correlate(x, y);
    EXPECT_NEAR(c.Spearman, 0.8944271909999159, 1e-15);
    EXPECT_NEAR(c.KendallTau, 0.8366600265340755, 1e-15);
}

// Many ties on both sides, values of both signs and magnitudes, against the definitions computed pair by
// pair: tau-b from concordant and discordant pairs, rho as Pearson's r of ranks counted directly.
TEST(Correlation, RankCoefficientsMatchPairByPairDefinitions) {
    std::vector<double> x, y;
    uint32_t s = 12345;
    auto next = [&] { return (s = s * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 700; ++i) {
        x.push_back(static_cast<double>(static_cast<int>(next() % 41) - 20) * 1e-3);
        y.push_back(i % 3 == 0 ? static_cast<double>(next() % 7) * -1e6 : static_cast<double>(next() % 2000) / 7);
    }
    const size_t n = x.size();
    int64_t concordant = 0, discordant = 0, xOnly = 0, yOnly = 0;
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const double dx = x[i] - x[j], dy = y[i] - y[j];
            if (dx == 0 && dy == 0) continue;
            if (dx == 0) ++xOnly;
            else if (dy == 0) ++yOnly;
            else if ((dx > 0) == (dy > 0)) ++concordant;
            else ++discordant;
        }
    const double tau = static_cast<double>(concordant - discordant) /
                       std::sqrt(static_cast<double>(concordant + discordant + xOnly) *
                                 static_cast<double>(concordant + discordant + yOnly));
    auto ranks = [&](const std::vector<double>& v) {
        std::vector<double> r(n);
        for (size_t i = 0; i < n; ++i) {
            double less = 0, equal = 0;
            for (double w : v) {
                less += w < v[i];
                equal += w == v[i];
            }
            r[i] = less + (equal + 1) / 2;
        }
        return r;
    };
    const double rho = PearsonR(ranks(x), ranks(y));
    const TCorrelationCoefficients c = Correlate(x, y);
    EXPECT_NEAR(c.KendallTau, tau, 1e-12);
    EXPECT_NEAR(c.Spearman, rho, 1e-12);
    EXPECT_EQ(KendallTauB(x, y), c.KendallTau);
    EXPECT_EQ(SpearmanRho(x, y), c.Spearman);
}
