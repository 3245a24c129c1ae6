// Times the overlay statistics across 20 overlaid signals of 1,000,000 points each: every time stamp
// of any signal gets a row of the statistics of the signals that have a point at that time (no
// interpolation). The signals sample every minute from starts a few minutes apart, and every fifth
// one is offset by 30 s, so rows join between 4 and 16 values and some time stamps belong to few
// signals. Writes each signal's times and values for the pandas peer (overlay_statistics_vs_pandas.py).
//   bench_overlay_statistics [--signals N] [--points N] [--out DIR] [--repeat R]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "model/signal_point.h"
#include "statistics/overlay_statistics.h"

int main(int argc, char** argv) {
    int signals = 20, points = 1000000, repeat = 3;
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--signals")) signals = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--points")) points = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::atoi(argv[i + 1]);
    }
    std::mt19937_64 rng(20261214);
    std::normal_distribution<double> noise(0.0, 0.5);
    std::vector<ws::ArrayOfSignalPoint> arrays;
    arrays.reserve(signals);
    const double t0 = 40000.0;
    for (int k = 0; k < signals; ++k) {
        ws::ArrayOfSignalPoint a(points);
        a.SetCountUninitialised(points);
        const double start = t0 + (k * 3 + (k % 5 == 4 ? 0.5 : 0.0)) / 1440.0;
        std::vector<double> times(points), values(points);
        for (int i = 0; i < points; ++i) {
            // Whole milliseconds, as stored times are.
            times[i] = std::round((start + i / 1440.0) * 86400000.0) / 86400000.0;
            values[i] = 10 + 5 * std::sin(i / 1440.0 * 2 * M_PI) + noise(rng) + k * 0.1;
            a.data()[i] = ws::MakePoint(i + 1, values[i], times[i]);
        }
        if (!out.empty()) {
            std::filesystem::create_directories(out);
            wsbench::WriteDoubles(std::filesystem::path(out) / ("times" + std::to_string(k) + ".f64"), times);
            wsbench::WriteDoubles(std::filesystem::path(out) / ("values" + std::to_string(k) + ".f64"), values);
        }
        arrays.push_back(std::move(a));
    }
    std::vector<std::span<const ws::SignalPoint>> spans;
    for (const auto& a : arrays) spans.push_back(a.Points());

    double best = 1e30, bestCpu = 1e30, meanSum = 0;
    int64_t rows = 0;
    for (int r = 0; r < repeat; ++r) {
        rows = 0;
        meanSum = 0;
        const auto t = std::chrono::steady_clock::now();
        const double c = wsbench::CpuSeconds();
        ws::MergeOverlayStatistics(spans, -1e300, 1e300, false, [&](const ws::TOverlayStatisticsRow& row) {
            ++rows;
            meanSum += row.Values[3];
        });
        best = std::min(best, wsbench::Seconds(t));
        bestCpu = std::min(bestCpu, wsbench::CpuSeconds() - c);
    }
    std::printf("signals=%d points=%d rows=%lld mean_sum=%.6f\n", signals, points, static_cast<long long>(rows), meanSum);
    std::printf("overlay_statistics_seconds=%.4f overlay_statistics_cpu_seconds=%.4f\n", best, bestCpu);
    return 0;
}
