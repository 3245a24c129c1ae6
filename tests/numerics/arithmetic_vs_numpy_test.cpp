// The alignment, correlation and derivative kernels against numpy, pandas and scipy: this program
// writes the inputs and its own results, tests/numerics/arithmetic_vs_numpy.py recomputes them
// (numpy.interp, numpy.searchsorted, pandas.merge; scipy.stats pearsonr, spearmanr, kendalltau (tau-b),
// numpy.cov; scipy.signal.lfilter([2, 1, 0, -1, -2], [8], block)) and compares. Skipped without them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "numerics/correlation.h"
#include "numerics/derivatives.h"
#include "numerics/series_alignment.h"
#include "support/temp_dir.h"

using namespace ws;

namespace {

// A 32-bit linear congruential generator with a fixed seed, so every run writes the same cases.
struct Lcg {
    uint32_t state;
    double Next() {  // 0 ... 1
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state over 2^24 give a value in [0, 1).
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    }
};

// Ascending times in whole seconds (as days) with random gaps of minGap to 3 seconds (0: some repeat).
std::vector<double> Times(size_t n, double start, Lcg& r, int minGap = 0) {
    std::vector<double> t(n);
    double s = start;
    for (size_t i = 0; i < n; ++i) {
        // Seconds become days on top of a base of 45000 days.
        t[i] = 45000 + s / 86400;
        // With minGap 0 the step is 0 to 3 seconds, and a 0 repeats the time; with minGap 1 it is
        // 1 to 3 seconds.
        s += minGap + std::floor(r.Next() * (4 - minGap));
    }
    return t;
}

std::vector<double> Values(size_t n, Lcg& r, int levels) {
    std::vector<double> v(n);
    // With levels above 0 each value is a whole number from 0 to levels - 1, which gives many
    // ties; otherwise it is uniform in [-10, 10).
    for (double& x : v) x = levels > 0 ? std::floor(r.Next() * levels) : r.Next() * 20 - 10;
    return v;
}

// JSON has no NaN or infinity, so an undefined coefficient is written as null.
nlohmann::json Finite(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

TEST(ArithmeticVsNumpy, KernelsAgreeWithNumpyPandasAndScipy) {
    Lcg r{20261214};
    nlohmann::json cases = nlohmann::json::array();
    struct Shape {
        size_t a, b;
        double bStart;
        int bGap;
    };
    // A negative bStart puts b's first times before a's, and the 80/1 shape aligns against a
    // single point of b.
    for (const Shape& s : {Shape{300, 120, 0, 0}, Shape{200, 200, 37, 1}, Shape{50, 400, -100, 0},
                           Shape{300, 150, 5, 1}, Shape{80, 1, 20, 1}}) {
        const std::vector<double> at = Times(s.a, 0, r), bt = Times(s.b, s.bStart, r, s.bGap);
        const std::vector<double> bv = Values(s.b, r, 0);
        nlohmann::json c = {{"kind", "align"}, {"name", "align " + std::to_string(s.a) + "/" + std::to_string(s.b)},
                            {"at", at}, {"bt", bt}, {"bv", bv}};
        for (TAlignMode m : {TAlignMode::LastValue, TAlignMode::Interpolate, TAlignMode::MatchTime}) {
            std::vector<double> out(at.size());
            // Each mode fills one value per time of a from b, and the result is stored under the
            // key the script reads for that mode.
            AlignSeries(at, bt, bv, m, out);
            c[m == TAlignMode::LastValue ? "last" : m == TAlignMode::Interpolate ? "interp" : "match"] = out;
        }
        cases.push_back(c);
    }
    // Correlations: continuous values, and values of few levels (many ties); pairs by time with means.
    for (int levels : {0, 5, 3}) {
        const std::vector<double> at = Times(400, 0, r), bt = Times(300, 11, r);
        const std::vector<double> av = Values(at.size(), r, levels), bv = Values(bt.size(), r, levels);
        std::vector<double> bMixed = bv;
        // For continuous values a share of a's value is added so the correlation is not near zero;
        // for levelled values b is only halved and keeps its ties.
        for (size_t i = 0; i < bMixed.size(); ++i) bMixed[i] = 0.5 * bMixed[i] + (levels ? 0 : 0.3 * av[i % av.size()]);
        TTimePairs p;
        PairByTime(at, av, bt, bMixed, p);
        const TCorrelationCoefficients k = Correlate(p.X, p.Y);
        cases.push_back({{"kind", "correlate"}, {"name", "correlate levels " + std::to_string(levels)},
                         {"at", at}, {"av", av}, {"bt", bt}, {"bv", bMixed}, {"pairs", k.Pairs},
                         {"x", p.X}, {"y", p.Y}, {"covariance", Finite(k.Covariance)},
                         {"pearson", Finite(k.Pearson)}, {"spearman", Finite(k.Spearman)},
                         {"kendall", Finite(k.KendallTau)}});
    }
    // Block 0 runs the whole signal as one block, and 7 gives many restarts.
    for (int64_t block : {0, 7, 100}) {
        const std::vector<double> x = Values(300, r, 0);
        std::vector<double> y(x.size());
        Derivative8(x, y, block);
        cases.push_back({{"kind", "derivative8"}, {"name", "derivative8 block " + std::to_string(block)},
                         {"block", block}, {"x", x}, {"y", y}});
    }

    wstest::TempDir dir("vs_numpy");
    const auto json = dir.path() / "cases.json", out = dir.path() / "out.txt";
    std::ofstream(json) << cases.dump();
    const std::string script = std::string(WS_TEST_DATA) + "/../numerics/arithmetic_vs_numpy.py";
    // Uses /usr/bin/python3 when present, otherwise whatever python3 the PATH finds.
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // The paths are single-quoted for the shell, and both output streams go to the report file.
    const int status = std::system((python + " '" + script + "' '" + json.string() + "' > '" + out.string() + "' 2>&1").c_str());
    const std::string report = wstest::ReadAll(out);
    // system returns a wait status; a run that did not exit normally counts as -1 and fails.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Exit code 77 from the script means its libraries are missing, so the test is skipped and the
    // report is shown.
    if (code == 77) GTEST_SKIP() << report;
    EXPECT_EQ(code, 0) << report;
}

} // namespace
