// The filter and moving-average kernels against scipy.signal and pandas: this program writes the
// inputs and its own results, tests/numerics/filters_vs_scipy.py recomputes them (butter, lfilter from
// rest, firwin with a boxcar window, rolling means) and compares. Skipped without scipy or pandas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "numerics/butterworth.h"
#include "numerics/fir_filter.h"
#include "numerics/moving_average.h"
#include "support/temp_dir.h"

using namespace ws;

namespace {

// A noisy two-tone signal with a step, deterministic.
std::vector<double> Input(size_t n) {
    // The linear congruential state in uint32_t wraps modulo 2^32, so the sequence and the written
    // inputs repeat exactly from run to run; the top 24 bits over 2^24 give noise in [-0.5, 0.5).
    std::vector<double> x(n);
    uint32_t state = 12345;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const double noise = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) - 0.5;
        // The step adds 4 for i > n / 2, so with n = 600 it raises points 301 onward.
        x[i] = 10 + 3 * std::sin(0.05 * static_cast<double>(i)) + std::sin(1.3 * static_cast<double>(i)) + noise +
               (i > n / 2 ? 4 : 0);
    }
    return x;
}

// Each case carries its inputs and this program's outputs, and the script's exit status decides
// the outcome.
TEST(FiltersVsScipy, KernelsAgreeWithScipyAndPandas) {
    const std::vector<double> x = Input(600);
    nlohmann::json cases = nlohmann::json::array();
    auto butter = [&](const char* btype, int order, double f1, double f2) {
        // Any btype other than "low" or "high" designs a band-pass, and f2 is used only there.
        TIirCoefficients c = std::string(btype) == "low"    ? ButterworthLowPass(order, f1, true)
                             : std::string(btype) == "high" ? ButterworthHighPass(order, f1, true)
                                                            : ButterworthBandPass(order, f1, f2, true);
        std::vector<double> y(x.size());
        FilterBlocks(c, x, y, 0);
        cases.push_back({{"name", std::string(btype) + " order " + std::to_string(order)},
                         {"kind", "butter"}, {"btype", btype}, {"order", order}, {"cutoff", f1}, {"cutoff2", f2},
                         {"b", c.B}, {"a", c.A}, {"x", x}, {"y", y}});
    };
    // Orders 1 to 8 for each of the three types give 24 Butterworth cases.
    for (int n = 1; n <= 8; ++n) {
        butter("low", n, 0.1, 0);
        butter("high", n, 0.25, 0);
        butter("bandpass", n, 0.1, 0.3);
    }
    for (bool low : {true, false}) {
        const TFixedTaps taps = low ? FixedLowPassTaps() : FixedHighPassTaps();
        std::vector<double> y(x.size());
        FixedFirBlocks(taps, x, y, 0);
        // The divisor is written beside the taps, which are stored unscaled.
        cases.push_back({{"name", low ? "fir low" : "fir high"}, {"kind", "fir"}, {"b", taps.Taps},
                         {"divisor", taps.Divisor}, {"x", x}, {"y", y}});
    }
    // firwin refuses cut-offs at or above fs / 2 (the limited case is checked by hand in fir_filter_test).
    for (double fc : {0.5, 2.0, 7.5, 9.9}) {
        // Kaiser cases store only the designed taps and x, with no filtered output; an fs of 20
        // keeps every cutoff below 10.
        cases.push_back({{"name", "kaiser low " + std::to_string(fc)}, {"kind", "kaiser"}, {"cutoff", fc},
                         {"fs", 20.0}, {"pass_zero", true}, {"b", KaiserLowPassTaps(fc, 20)}, {"x", x}});
        cases.push_back({{"name", "kaiser high " + std::to_string(fc)}, {"kind", "kaiser"}, {"cutoff", fc},
                             {"fs", 20.0}, {"pass_zero", false}, {"b", KaiserHighPassTaps(fc, 20)}, {"x", x}});
    }
    // One scratch buffer is reused across all the central-average calls.
    std::vector<double> scratch;
    struct Central {
        int64_t window, repeat;
        size_t points;
    };
    // W = 4 covers an even window, W = 10 on 3 points a window longer than the signal, and W = 600
    // a window as long as the signal.
    for (const Central& m : {Central{1, 1, 600}, Central{3, 1, 600}, Central{4, 2, 600}, Central{101, 3, 600},
                             Central{10, 1, 3}, Central{600, 2, 600}}) {
        const std::vector<double> in(x.begin(), x.begin() + static_cast<ptrdiff_t>(m.points));
        std::vector<double> y(in.size());
        CentralMovingAverage(in, y, m.window, m.repeat, scratch);
        cases.push_back({{"name", "central W=" + std::to_string(m.window) + " R=" + std::to_string(m.repeat) +
                                      " m=" + std::to_string(m.points)},
                         {"kind", "central"}, {"window", m.window}, {"repeat", m.repeat}, {"x", in}, {"y", y}});
    }
    for (int64_t l : {1, 2, 7, 50}) {
        std::vector<double> y(x.size());
        TrailingMovingAverage(x, y, l, 0);
        cases.push_back({{"name", "trailing L=" + std::to_string(l)}, {"kind", "trailing"}, {"window", l},
                         {"x", x}, {"y", y}});
    }

    wstest::TempDir dir("vs_scipy");
    const auto json = dir.path() / "cases.json", out = dir.path() / "out.txt";
    // The temporary stream is destroyed at the end of this statement, so the file is flushed
    // before the script reads it.
    std::ofstream(json) << cases.dump();
    const std::string script = std::string(WS_TEST_DATA) + "/../numerics/filters_vs_scipy.py";
    // Debian's interpreter carries its scipy and pandas; another one on the PATH may not.
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // Single quotes keep paths with spaces whole; stdout and stderr both go to out.txt, whose text
    // becomes the failure or skip message.
    const int status = std::system((python + " '" + script + "' '" + json.string() + "' > '" + out.string() + "' 2>&1").c_str());
    const std::string report = wstest::ReadAll(out);
    // A run ended by a signal gives -1 and fails; 77 is the skip code.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 77) GTEST_SKIP() << report;
    EXPECT_EQ(code, 0) << report;
}

} // namespace
