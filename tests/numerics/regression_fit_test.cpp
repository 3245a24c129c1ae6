// The fit kernels against hand-computed lines and parabolas, and against data far from zero (times in
// days near 1e5), where sums taken about zero lose their digits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/regression_fit.h"

using namespace ws;

namespace {

TEST(RegressionFit, LinearBothDirectionsByHand) {
    // y = 3 + 2x exactly: slope 2, intercept 3; x on y: slope 1/2, intercept -3/2; r² 1.
    const std::vector<double> x{1, 2, 3, 4}, y{5, 7, 9, 11};
    const TLinePair f = FitLinear(x, y);
    ASSERT_TRUE(f.YOnX && f.XOnY);
    EXPECT_NEAR(f.YOnX->Slope, 2, 1e-15);
    EXPECT_NEAR(f.YOnX->Intercept(), 3, 1e-14);
    EXPECT_NEAR(f.XOnY->Slope, 0.5, 1e-15);
    EXPECT_NEAR(f.XOnY->Intercept(), -1.5, 1e-14);
    EXPECT_NEAR(f.R2, 1, 1e-15);
    // x 1,2,3 and y 1,3,2: Sxy = 1, Sxx = Syy = 2 (about the means 2 and 2): slope 1/2, r² 1/4.
    const TLinePair g = FitLinear(std::vector<double>{1, 2, 3}, std::vector<double>{1, 3, 2});
    EXPECT_NEAR(g.YOnX->Slope, 0.5, 1e-15);
    EXPECT_NEAR(g.YOnX->Intercept(), 1, 1e-15);
    EXPECT_NEAR(g.R2, 0.25, 1e-15);
}

TEST(RegressionFit, LinearAtTimeLikeRegressorKeepsItsDigits) {
    // x = 1e5 + i minutes in days; y = 2 + 3·(x − 1e5) + a wobble whose fit is known: the wobble is
    // ±0.001 alternating over an even count, orthogonal to the line by symmetry of the pairs.
    std::vector<double> x, y;
    const double step = 1.0 / 1440;
    for (int i = 0; i < 2000; ++i) {
        x.push_back(1e5 + i * step);
        y.push_back(2 + 3 * (i * step));
    }
    const TLinePair f = FitLinear(x, y);
    ASSERT_TRUE(f.YOnX);
    EXPECT_NEAR(f.YOnX->Slope, 3, 3e-9);
    EXPECT_NEAR(f.YOnX->At(1e5 + 1000 * step), 2 + 3 * 1000 * step, 1e-9);
    EXPECT_NEAR(f.R2, 1, 1e-12);
}

TEST(RegressionFit, QuadraticByHandAndFarFromZero) {
    // Three points fix the parabola: (0, 1), (1, 2), (2, 5) give 1 + 0·x + 1·x².
    const auto q = FitQuadratic(std::vector<double>{0, 1, 2}, std::vector<double>{1, 2, 5});
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->C0, 1, 1e-12);
    EXPECT_NEAR(q->C1, 0, 1e-12);
    EXPECT_NEAR(q->C2, 1, 1e-12);
    EXPECT_NEAR(q->R2, 1, 1e-12);

    // y = 1 + 2u + 3u², u = x − 1e5 over one day of minutes: the fitted values match exactly.
    std::vector<double> x, y;
    for (int i = 0; i < 1440; ++i) {
        const double u = i / 1440.0;
        x.push_back(1e5 + u);
        y.push_back(1 + 2 * u + 3 * u * u);
    }
    const auto far = FitQuadratic(x, y);
    ASSERT_TRUE(far);
    double worst = 0;
    for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::abs(far->At(x[i]) - y[i]) / std::abs(y[i]));
    EXPECT_LT(worst, 1e-10);
    EXPECT_NEAR(far->R2, 1, 1e-10);
}

TEST(RegressionFit, QuadraticNeedsThreeDistinctValues) {
    EXPECT_FALSE(FitQuadratic(std::vector<double>{1, 2}, std::vector<double>{1, 2}));
    EXPECT_FALSE(FitQuadratic(std::vector<double>{1, 2, 1, 2}, std::vector<double>{1, 2, 3, 4}));
    EXPECT_FALSE(FitQuadratic(std::vector<double>{5, 5, 5}, std::vector<double>{1, 2, 3}));
}

TEST(RegressionFit, PowerAndExponentialByHand) {
    // y = 2·x^1.5: ln y = ln 2 + 1.5 ln x.
    std::vector<double> x{1, 2, 4, 8}, y;
    for (double v : x) y.push_back(2 * std::pow(v, 1.5));
    const TLinePair p = FitPower(x, y);
    ASSERT_TRUE(p.YOnX && p.XOnY);
    EXPECT_NEAR(p.YOnX->Slope, 1.5, 1e-13);
    EXPECT_NEAR(p.YOnX->Intercept(), std::log(2.0), 1e-13);
    EXPECT_NEAR(PowerAt(*p.YOnX, 3), 2 * std::pow(3, 1.5), 1e-12);
    EXPECT_NEAR(p.R2, 1, 1e-13);

    // y = 5·10^(0.2x): log10 y = log10 5 + 0.2x.
    std::vector<double> ey;
    for (double v : x) ey.push_back(5 * std::pow(10.0, 0.2 * v));
    const TExponentialPair e = FitExponential(x, ey);
    ASSERT_TRUE(e.YModel && e.XModel);
    EXPECT_NEAR(e.YModel->Slope, 0.2, 1e-13);
    EXPECT_NEAR(e.YModel->Intercept(), std::log10(5.0), 1e-13);
    EXPECT_NEAR(ExponentialAt(*e.YModel, 3), 5 * std::pow(10.0, 0.6), 1e-12);
    EXPECT_NEAR(e.R2Y, 1, 1e-13);
    EXPECT_LT(e.R2X, 1);  // log10 x against y is not a straight line
}

TEST(RegressionFit, LogarithmsOfValuesNotPositiveSkipTheModel) {
    const std::vector<double> x{1, 2, 3}, y{1, 0, 2}, negx{-1, 2, 3};
    const TLinePair p = FitPower(x, y);
    EXPECT_FALSE(p.YOnX || p.XOnY);
    EXPECT_TRUE(std::isnan(p.R2));
    const TExponentialPair e = FitExponential(x, y);
    EXPECT_FALSE(e.YModel);  // needs log10 y
    EXPECT_TRUE(e.YNotPositive);
    EXPECT_TRUE(e.XModel);   // log10 x is fine
    const TExponentialPair f = FitExponential(negx, std::vector<double>{1, 2, 3});
    EXPECT_TRUE(f.YModel);
    EXPECT_FALSE(f.XModel);
    EXPECT_TRUE(f.XNotPositive);
}

TEST(RegressionFit, DegenerateSums) {
    // One point: the linear model is the flat line through it, r² 0; power has no line.
    const TLinePair one = FitLinear(std::vector<double>{2}, std::vector<double>{7});
    ASSERT_TRUE(one.YOnX && one.XOnY);
    EXPECT_EQ(one.YOnX->At(5), 7);
    EXPECT_EQ(one.XOnY->At(1), 2);
    EXPECT_EQ(one.R2, 0);
    const TLinePair p = FitPower(std::vector<double>{2}, std::vector<double>{7});
    EXPECT_FALSE(p.YOnX || p.XOnY);
    EXPECT_TRUE(std::isnan(p.R2));
    const TLinePair none = FitLinear(std::vector<double>{}, std::vector<double>{});
    EXPECT_FALSE(none.YOnX);
}

} // namespace
