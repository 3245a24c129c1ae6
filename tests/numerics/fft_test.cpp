#include "numerics/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace ws {
namespace {

// x + i y below, transformed by numpy:
//   x = [1, 2, 0, -1, 3, 0.5, -2, 4]; y = [0, 1, 0, 0, -1, 0, 2, 0]; numpy.fft.fft(x + 1j * y)
const std::vector<double> kRe{1, 2, 0, -1, 3, 0.5, -2, 4};
const std::vector<double> kIm{0, 1, 0, 0, -1, 0, 2, 0};
const std::vector<double> kSpectrumRe{7.5, 1.3033008588991066, 7.0, -3.8890872965260117,
                                      -3.5, -9.303300858899107, 5.0, 3.8890872965260117};
const std::vector<double> kSpectrumIm{2.0, 2.181980515339464, -2.5, 4.767766952966369,
                                      0.0, -4.181980515339464, -3.5, 1.2322330470336311};

TEST(Fft, ForwardMatchesNumpyAndInverseIsUnscaled) {
    const TFft fft(3);
    ASSERT_EQ(fft.Size(), 8);
    std::vector<double> re = kRe, im = kIm;
    fft.Transform(re.data(), im.data(), false);
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(re[k], kSpectrumRe[k], 1e-12) << k;
        EXPECT_NEAR(im[k], kSpectrumIm[k], 1e-12) << k;
    }
    // The conjugate transform without the 1/n: n times the input.
    fft.Transform(re.data(), im.data(), true);
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(re[k], 8 * kRe[k], 1e-12) << k;
        EXPECT_NEAR(im[k], 8 * kIm[k], 1e-12) << k;
    }
}

TEST(Fft, SlidingDotProductsMatchNumpyCorrelate) {
    struct Case {
        const char* name;
        std::vector<double> signal, kernel, expected;
    } cases[] = {
        // numpy.correlate(numpy.arange(1, 11.), [1, 0, -1], "valid"): a constant slope of -2.
        {"ramp", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 0, -1}, {-2, -2, -2, -2, -2, -2, -2, -2}},
        // numpy.correlate(s, [2, -1, 0.5, 1], "valid") with
        // s = [0.5, -1.25, 2, 3.5, -0.75, 1, 4, -2, 0.25, 1.5, 2.75, -3]
        {"mixed",
         {0.5, -1.25, 2, 3.5, -0.75, 1, 4, -2, 0.25, 1.5, 2.75, -3},
         {2, -1, 0.5, 1},
         {6.75, -3.5, 1.125, 12.25, -2.5, -2.75, 11.625, -0.75, -2.625}},
        // A kernel as long as the signal: one product, 1*4 + 2*5 + 3*6 = 32 by hand.
        {"full length", {1, 2, 3}, {4, 5, 6}, {32}},
        {"kernel longer than signal", {1, 2}, {1, 2, 3}, {}},
        {"empty kernel", {1, 2, 3}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> out{99}, error{99};
        SlidingDotProducts(c.signal, c.kernel, out, error);
        ASSERT_EQ(out.size(), c.expected.size()) << c.name;
        ASSERT_EQ(error.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i], c.expected[i], 1e-12) << c.name << " " << i;
            // The bound holds the true error and is no wild overestimate on such small numbers.
            EXPECT_GE(error[i], std::fabs(out[i] - c.expected[i])) << c.name << " " << i;
            EXPECT_LT(error[i], 1e-9) << c.name << " " << i;
        }
    }
}

TEST(Fft, BlocksSubtractTheOffsetAndTakeNaNAsTheOffset) {
    // numpy.correlate(numpy.where(numpy.isnan(s), 1.0, s) - 1.0, [2, -1, 0.5, 1], "valid") with s the
    // "mixed" signal above and s[3] = nan.
    const std::vector<double> signal{0.5, -1.25, 2, std::numeric_limits<double>::quiet_NaN(), -0.75, 1,
                                     4,   -2,    0.25, 1.5, 2.75, -3};
    const std::vector<double> kernel{2, -1, 0.5, 1};
    const std::vector<double> expected{1.75, -7.25, 1.125, 4.75, -5.0, -5.25, 9.125, -3.25, -5.125};
    std::vector<double> got(expected.size(), std::numeric_limits<double>::quiet_NaN());
    size_t next = 0;
    SlidingDotProductBlocks(signal, 1.0, kernel, [&](size_t first, const double* results, size_t count, double bound) {
        EXPECT_EQ(first, next);  // consecutive runs in increasing order
        for (size_t j = 0; j < count; ++j) {
            got[first + j] = results[j];
            EXPECT_GE(bound, std::fabs(results[j] - expected[first + j])) << first + j;
        }
        next = first + count;
    });
    ASSERT_EQ(next, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-12) << i;
}

// Plans are made once per size and shared: searches on several threads at once, each needing plans
// of sizes not made before, give bit for bit what one search at a time gives.
TEST(Fft, ConcurrentSearchesGiveTheSameDigitsAsOneAtATime) {
    std::vector<double> signal(70000);
    for (size_t i = 0; i < signal.size(); ++i) signal[i] = std::sin(0.001 * static_cast<double>(i * i % 9973)) + 0.25;
    const std::vector<size_t> kernelSizes{1500, 3000, 5000, 9000};  // transform sizes 2^13 .. 2^16
    auto run = [&](size_t n, std::vector<double>& out) {
        std::vector<double> error;
        const std::vector<double> kernel(signal.begin() + 100, signal.begin() + 100 + static_cast<std::ptrdiff_t>(n));
        SlidingDotProducts(signal, kernel, out, error);
    };
    std::vector<std::vector<double>> together(kernelSizes.size());
    {
        std::vector<std::jthread> threads;
        for (size_t k = 0; k < kernelSizes.size(); ++k) threads.emplace_back([&, k] { run(kernelSizes[k], together[k]); });
    }
    for (size_t k = 0; k < kernelSizes.size(); ++k) {
        std::vector<double> alone;
        run(kernelSizes[k], alone);
        ASSERT_EQ(together[k].size(), signal.size() - kernelSizes[k] + 1);
        EXPECT_EQ(together[k], alone) << kernelSizes[k];
    }
}

} // namespace
} // namespace ws
