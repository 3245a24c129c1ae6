// Butterworth design and block filtering: the closed forms of order 1, the refusals, and the block
// restarts. scipy's cross-check is tests/numerics/filters_vs_scipy.py.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/errors.h"
#include "numerics/butterworth.h"

using namespace ws;

namespace {

constexpr double Pi = std::numbers::pi;

TEST(Butterworth, OrderOneLowPassUnscaledHasTheClosedForm) {
    // Hand computation: b = (1, 1), a1 = -cos(phi) / (1 + sin(phi)), phi = pi * fc.
    for (double fc : {0.05, 0.2, 0.5, 0.9}) {
        const TIirCoefficients c = ButterworthLowPass(1, fc, false);
        ASSERT_EQ(c.B, (std::vector<double>{1, 1}));
        ASSERT_EQ(c.A.size(), 2u);
        EXPECT_DOUBLE_EQ(c.A[0], 1);
        EXPECT_NEAR(c.A[1], -std::cos(Pi * fc) / (1 + std::sin(Pi * fc)), 1e-15) << fc;
    }
}

TEST(Butterworth, ScaledFiltersHaveGainOneInTheirPassBand) {
    // Gain of B/A at z = 1 (low pass), z = -1 (high pass) and at the band's centre (band pass, order n:
    // the gain at the geometric centre of the pre-warped band is 1).
    auto gainAt = [](const TIirCoefficients& c, double omega) {
        std::complex<double> num = 0, den = 0;
        for (size_t k = 0; k < c.B.size(); ++k) num += c.B[k] * std::polar(1.0, -omega * static_cast<double>(k));
        for (size_t k = 0; k < c.A.size(); ++k) den += c.A[k] * std::polar(1.0, -omega * static_cast<double>(k));
        return std::abs(num / den);
    };
    // The direct form's gain near z = 1 is ill-conditioned for small cut-offs, so the tolerances follow
    // the condition of each evaluation rather than the design.
    for (int n = 1; n <= 8; ++n) {
        EXPECT_NEAR(gainAt(ButterworthLowPass(n, 0.2, true), 0), 1, 1e-9) << n;
        EXPECT_NEAR(gainAt(ButterworthHighPass(n, 0.3, true), Pi), 1, 1e-9) << n;
        const double w1 = std::tan(Pi * 0.1 / 2), w2 = std::tan(Pi * 0.3 / 2);
        EXPECT_NEAR(gainAt(ButterworthBandPass(n, 0.1, 0.3, true), 2 * std::atan(std::sqrt(w1 * w2))), 1, 1e-7) << n;
    }
    for (int n = 1; n <= 4; ++n) EXPECT_NEAR(gainAt(ButterworthLowPass(n, 0.01, true), 0), 1, 1e-9) << n;
}

TEST(Butterworth, SmallCutoffLowPassKeepsARealNumerator) {
    // Rounded to whole numbers every coefficient here would be 0.
    const TIirCoefficients c = ButterworthLowPass(4, 0.01, true);
    for (double b : c.B) {
        EXPECT_GT(b, 0);
        EXPECT_LT(b, 1e-5);
    }
}

TEST(Butterworth, BadParametersAreRefused) {
    struct Case {
        const char* what;
        std::function<void()> design;
        const char* message;
    };
    const Case cases[] = {
        {"order 0", [] { ButterworthLowPass(0, 0.2, true); }, "Filter order must lie between 1 and 8"},
        {"order 9", [] { ButterworthHighPass(9, 0.2, true); }, "Filter order must lie between 1 and 8"},
        {"cut-off 0", [] { ButterworthLowPass(2, 0, true); }, "The cut-off frequency must lie between 0 and 1"},
        {"cut-off 1", [] { ButterworthHighPass(2, 1, true); }, "The cut-off frequency must lie between 0 and 1"},
        {"negative cut-off", [] { ButterworthLowPass(2, -0.5, true); }, "The cut-off frequency must lie"},
        {"band f1 = f2", [] { ButterworthBandPass(2, 0.3, 0.3, true); }, "The lower cut-off must lie below"},
        {"band f1 > f2", [] { ButterworthBandPass(2, 0.4, 0.3, true); }, "The lower cut-off must lie below"},
        {"band upper 1", [] { ButterworthBandPass(2, 0.4, 1, true); }, "The upper cut-off must lie between"},
        // Ten poles crowded in a band of 0.01: the direct form's poles leave the unit circle (its impulse
        // response grows without bound, checked by running it).
        {"narrow band order 5", [] { ButterworthBandPass(5, 0.01, 0.02, true); }, "The filter design is unstable"},
        {"narrow band order 8", [] { ButterworthBandPass(8, 0.01, 0.02, false); }, "The filter design is unstable"},
    };
    for (const Case& c : cases) {
        try {
            c.design();
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
        }
    }
}

TEST(Butterworth, PoleMagnitudeOfKnownPolynomials) {
    // (1 - 0.5 z^-1)(1 + 0.25 z^-1) = 1 - 0.25 z^-1 - 0.125 z^-2: poles 0.5 and -0.25.
    EXPECT_NEAR(LargestPoleMagnitude(std::vector<double>{1, -0.25, -0.125}), 0.5, 1e-12);
    // 1 - 2.5 z^-1 + z^-2: poles 2 and 0.5.
    EXPECT_NEAR(LargestPoleMagnitude(std::vector<double>{1, -2.5, 1}), 2, 1e-12);
    // z^2 + 0.81: poles +-0.9i.
    EXPECT_NEAR(LargestPoleMagnitude(std::vector<double>{1, 0, 0.81}), 0.9, 1e-12);
    // Low passes at a cut-off of 0.01 stay stable up to order 8 (their impulse responses decay), and so
    // does a narrow band pass up to order 4.
    for (int n = 1; n <= 8; ++n) EXPECT_LT(LargestPoleMagnitude(ButterworthLowPass(n, 0.01, true).A), 1) << n;
    for (int n = 1; n <= 4; ++n) EXPECT_LT(LargestPoleMagnitude(ButterworthBandPass(n, 0.01, 0.02, true).A), 1) << n;
}

TEST(Butterworth, BlocksRestartFromRest) {
    // Block size 10: the first point of each block is b[0] * x (nothing before it counts).
    const TIirCoefficients c = ButterworthLowPass(2, 0.2, true);
    std::vector<double> x(35), y(35);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 1 + static_cast<double>(i % 7);
    FilterBlocks(c, x, y, 10);
    for (size_t start : {0u, 10u, 20u, 30u}) EXPECT_DOUBLE_EQ(y[start], c.B[0] * x[start]) << start;
    // A block is filtered as if it were the whole signal.
    std::vector<double> tail(x.begin() + 20, x.begin() + 30), alone(10);
    FilterBlocks(c, tail, alone, 0);
    for (size_t i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(y[20 + i], alone[i]) << i;
}

TEST(Butterworth, DirectFormMatchesTheDifferenceEquation) {
    // y[n] = sum b[i] x[n-i] - sum a[i] y[n-i], written out by hand, against the filter.
    const TIirCoefficients c = ButterworthBandPass(2, 0.1, 0.4, false);
    std::vector<double> x(50), y(50), expected(50, 0.0);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.3 * static_cast<double>(i)) + (i % 3 == 0 ? 1 : 0);
    for (size_t n = 0; n < x.size(); ++n) {
        double v = 0;
        for (size_t i = 0; i < c.B.size() && i <= n; ++i) v += c.B[i] * x[n - i];
        for (size_t i = 1; i < c.A.size() && i <= n; ++i) v -= c.A[i] * expected[n - i];
        expected[n] = v;
    }
    FilterBlocks(c, x, y, 0);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], expected[i], 1e-9 * (1 + std::fabs(expected[i]))) << i;
}

} // namespace
