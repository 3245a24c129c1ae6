// Times the level detector ("Ambient" event analysis) on a long logger recording.
//   bench_level_detection DIR [POINTS] [REPEATS]
// Generates POINTS values (default 10,000,000) of a temperature logger sampled every 10 s: a daily
// cycle on a slow seasonal drift with sensor noise, from a fixed seed, so every run and every machine
// sees the same data. Writes DIR/values.f64 and DIR/lower.f64 (little-endian doubles: the values and
// the 10 lower bounds of an even division of the value range) for the numpy peer, then reports the
// best of REPEATS runs of the detector and a checksum of its result.
// bench/level_vs_numpy.sh runs it beside numpy on the same files.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "events/event_analysis.h"
#include "events/level_table.h"
#include "bench_util.h"

namespace {

using wsbench::Seconds;
using wsbench::WriteDoubles;

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_level_detection DIR [POINTS] [REPEATS]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const long points = argc > 2 ? std::atol(argv[2]) : 10000000L;
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (points < 2 || points > 2000000000L) {
        std::fprintf(stderr, "POINTS must be between 2 and 2e9\n");
        return 2;
    }

    // The recording: 10 s steps; 12 degC mean, 4 degC daily swing, 3 degC seasonal drift, noise of
    // +-0.25 degC from a 64-bit linear congruential generator.
    std::vector<double> times(static_cast<size_t>(points)), values(static_cast<size_t>(points));
    uint64_t state = 20090601;
    const double start = 39965.5;  // 01.06.2009 12:00:00
    for (long i = 0; i < points; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double noise = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;  // [-0.5, 0.5)
        const double day = i * 10.0 / 86400.0;
        times[static_cast<size_t>(i)] = start + day;
        values[static_cast<size_t>(i)] =
            12.0 + 4.0 * std::sin(2 * M_PI * day) + 3.0 * std::sin(2 * M_PI * day / 365.0) + 0.5 * noise;
    }
    const auto [mn, mx] = std::minmax_element(values.begin(), values.end());
    // Even division into 10 levels as the dialog makes it (bounds rounded to whole degrees).
    const ws::TLevelTable table = ws::AutomaticLevels(*mn, *mx, 10);
    const std::vector<double>& lower = table.Lower;

    std::filesystem::create_directories(dir);
    WriteDoubles(dir / "values.f64", values);
    WriteDoubles(dir / "lower.f64", lower);

    std::vector<ws::TLevelRun> runs;
    runs.reserve(static_cast<size_t>(points) / 4);
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        runs.clear();
        const auto t0 = std::chrono::steady_clock::now();
        ws::DetectLevelRuns(times, values, lower, 0, runs);
        best = std::min(best, Seconds(t0));
    }
    long long levelSum = 0, endSum = 0;
    for (const auto& run : runs) {
        levelSum += run.Level;
        endSum += run.EndPoint;
    }
    std::printf("points %ld levels %zu\n", points, lower.size());
    std::printf("events %zu level_sum %lld end_sum %lld\n", runs.size(), levelSum, endSum);
    std::printf("detect_seconds %.6f\n", best);
    return 0;
}
