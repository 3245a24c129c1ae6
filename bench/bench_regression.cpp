// Regression of two long signals per day: alignment, daily periods and the four models both ways.
//
//   bench_regression [--points N] [--out DIR] [--repeat R]
//
// Generates two deterministic recordings of N points, one a second (B misses every tenth sample, so
// its partner values are interpolated), aligns them, cuts the aligned data into days and fits the
// linear, power, exponential and quadratic models both ways. Writes the aligned times and values and
// the period boundaries as raw doubles (DIR/regression_{times,a,b,bounds}.f64) and each period's B-on-A
// coefficients to DIR/regression_ours.csv for bench/regression_vs_scipy.py. The last line is
// "seconds=<best of R>" (alignment, periods and fits; the chart is not built).
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "core/date_time.h"
#include "statistics/fit_periods.h"
#include "statistics/regression_analysis.h"
#include "statistics/signal_alignment.h"

using namespace ws;

namespace {

struct Rng {
    uint64_t s;
    uint64_t Next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ULL;
    }
    double Uniform() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }
};

void Generate(int64_t n, std::vector<SignalPoint>& a, std::vector<SignalPoint>& b) {
    Rng rng{0x9E3779B97F4A7C15ULL};
    const double start = EncodeDate(2023, 3, 1) + 7.0 / 24;
    a.reserve(static_cast<size_t>(n));
    b.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        const double t = start + static_cast<double>(i) / 86400.0;
        const double day = t - std::floor(t);
        const double va = 12 + 4 * std::sin(2 * M_PI * day) + 0.5 * rng.Uniform();
        a.push_back(MakePoint(static_cast<int32_t>(i + 1), va, t));
        if (i % 10 != 5) b.push_back(MakePoint(static_cast<int32_t>(i + 1), 3 + 0.4 * va + 0.05 * va * va * 0.1 + rng.Uniform(), t));
    }
}

} // namespace

int main(int argc, char** argv) {
    int64_t points = 10'000'000;
    int repeat = 3;
    std::filesystem::path out = ".";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--points")) points = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::atoi(argv[i + 1]);
    }
    std::vector<SignalPoint> a, b;
    Generate(points, a, b);
    double best = 1e300, bestAlign = 1e300, bestCut = 1e300, bestFit = 1e300;
    TAlignedSeries aligned;
    std::vector<TIndexPeriod> periods;
    TRegressionAnalysis analysis;
    for (int r = 0; r < repeat; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        aligned = AlignSignals(a, b);
        const double align = wsbench::Seconds(t0);
        periods = CutIntoPeriods(aligned.Times, {TTimePeriodType::tpDay, 1});
        const double cut = wsbench::Seconds(t0);
        analysis = RegressPeriods(aligned, periods);
        const double all = wsbench::Seconds(t0);
        best = std::min(best, all);
        bestAlign = std::min(bestAlign, align);
        bestCut = std::min(bestCut, cut - align);
        bestFit = std::min(bestFit, all - cut);
    }
    wsbench::WriteDoubles(out / "regression_times.f64", aligned.Times);
    wsbench::WriteDoubles(out / "regression_a.f64", aligned.A);
    wsbench::WriteDoubles(out / "regression_b.f64", aligned.B);
    std::vector<double> bounds;
    for (const TIndexPeriod& p : periods) bounds.push_back(static_cast<double>(p.Begin));
    bounds.push_back(static_cast<double>(aligned.Count()));
    wsbench::WriteDoubles(out / "regression_bounds.f64", bounds);
    std::ofstream csv(out / "regression_ours.csv");
    csv.precision(17);
    csv << "slope,intercept,r2,c2,c1,c0\n";
    for (const TRegressionPeriod& p : analysis.Periods) {
        const auto& l = *p.Linear.YOnX;
        const auto& q = *p.QuadraticBOnA;
        csv << l.Slope << ',' << l.Intercept() << ',' << p.Linear.R2 << ',' << q.C2 << ',' << q.C1 << ',' << q.C0 << '\n';
    }
    std::cout << "points=" << points << " aligned=" << aligned.Count() << " periods=" << periods.size() << "\n";
    std::cout << "align=" << bestAlign << " periods=" << bestCut << " fits=" << bestFit << "\n";
    std::cout << "seconds=" << best << "\n";
    return 0;
}
