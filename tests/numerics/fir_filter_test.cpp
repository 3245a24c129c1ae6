// The fixed-tap FIR filters and the Kaiser design, checked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/errors.h"
#include "numerics/fir_filter.h"

using namespace ws;

namespace {

TEST(FixedFir, LowPassOfAConstantRisesToTheConstant) {
    // Taps 2, 19, 28, 19, 2 over 70: partial sums 2, 21, 49, 68, 70 of c over 70 at a block's start.
    const double c = 7;
    std::vector<double> x(12, c), y(12);
    FixedFirBlocks(FixedLowPassTaps(), x, y, 6);
    const double expected[] = {2, 21, 49, 68, 70, 70};
    for (size_t i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(y[i], expected[i % 6] * c / 70) << i;
}

TEST(FixedFir, HighPassPassesTheNyquistFrequencyWithGainOne) {
    // Alternating +-1: from the fifth point on, sum(taps[k] (-1)^(n-k)) / 66 = +-66 / 66.
    std::vector<double> x(20), y(20);
    for (size_t i = 0; i < x.size(); ++i) x[i] = i % 2 == 0 ? 1 : -1;
    FixedFirBlocks(FixedHighPassTaps(), x, y, 0);
    for (size_t i = 4; i < x.size(); ++i) EXPECT_DOUBLE_EQ(y[i], x[i]) << i;
    // A constant c gives (-2 - 19 + 32 - 19 - 2) c / 66 = -10c/66 from the fifth point on.
    std::vector<double> flat(8, 3.3), out(8);
    FixedFirBlocks(FixedHighPassTaps(), flat, out, 0);
    EXPECT_DOUBLE_EQ(out[7], -10 * 3.3 / 66);
}

TEST(Kaiser, CutoffAtNyquistDelaysBySamples) {
    // fs = 10, fc = 140 is limited to 5: w = 0.5, taps sin(pi (k - 2)) / (pi (k - 2)) ~ 0 and 1 in the
    // middle, so the output is the input two samples later, the first two points being x[0].
    const std::vector<double> taps = KaiserLowPassTaps(140, 10);
    ASSERT_EQ(taps.size(), 5u);
    EXPECT_DOUBLE_EQ(taps[2], 1);
    for (size_t k : {0u, 1u, 3u, 4u}) EXPECT_NEAR(taps[k], 0, 1e-15);
    const std::vector<double> x = {5, 1, 2, 3, 4, 6};
    std::vector<double> y(x.size());
    FirFilterHeld(taps, x, y);
    const double expected[] = {5, 5, 5, 1, 2, 3};
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], expected[i], 1e-14) << i;
}

TEST(Kaiser, HighPassIsTheLowPassTurnedAround) {
    const std::vector<double> low = KaiserLowPassTaps(20, 100), high = KaiserHighPassTaps(20, 100);
    ASSERT_EQ(high.size(), 5u);
    // w = 0.2: middle low tap 0.4, the others sin(0.4 pi m) / (pi m).
    EXPECT_DOUBLE_EQ(low[2], 0.4);
    EXPECT_DOUBLE_EQ(low[1], std::sin(0.4 * std::numbers::pi) / std::numbers::pi);
    EXPECT_DOUBLE_EQ(high[2], 0.6);
    for (size_t k : {0u, 1u, 3u, 4u}) EXPECT_DOUBLE_EQ(high[k], -low[k]);
}

TEST(Kaiser, RefusesNoSamplingFrequency) {
    for (double fs : {0.0, -5.0}) {
        try {
            KaiserLowPassTaps(10, fs);
            ADD_FAILURE() << fs;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "The sampling frequency must be above 0 Hz");
        }
    }
    EXPECT_THROW(KaiserHighPassTaps(0, 10), Error);
}

TEST(Kaiser, BesselSeriesMatchesKnownValues) {
    // I0(0) = 1, I0(1) = 1.2660658777520082, I0(5) = 27.239871823604442 (tables of I0).
    EXPECT_DOUBLE_EQ(BesselI0(0), 1);
    EXPECT_NEAR(BesselI0(1), 1.2660658777520082, 1e-15);
    EXPECT_NEAR(BesselI0(5), 27.239871823604442, 1e-11);
}

} // namespace
