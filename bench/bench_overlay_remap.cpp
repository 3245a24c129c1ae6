// Overlay re-mapping of one 10,000,000-point signal (a point every 30 s from 1 June 2015, about 9.5
// years, so it crosses New Years and 53-week years): the weekly, annual, annual-weeks, daily and burst
// re-mappings, best of --repeat runs each. With --out DIR the times go to DIR/overlay_times.f64 for
// the pandas peer (overlay_remap_vs_pandas.py).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_util.h"
#include "operations/overlay_remap.h"

// Builds one long signal with a point every 30 s, optionally writes its times out, then runs each
// re-mapping case over it repeat times. Each case reports the best wall and processor time, plus
// the part count and the last point's time as a checksum. Options are read as flag and value
// pairs, and unknown flags are skipped with their value.
int main(int argc, char** argv) {
    long long points = 10000000;
    int repeat = 3;
    std::string out;
    // Requiring i + 1 < argc means a trailing flag with no value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--points") points = std::atoll(argv[i + 1]);
        else if (a == "--repeat") repeat = std::atoi(argv[i + 1]);
        else if (a == "--out") out = argv[i + 1];
    }
    std::vector<ws::TOverlaySignal> input(1);
    input[0].Points.reserve(static_cast<size_t>(points));
    const double start = ws::EncodeDate(2015, 6, 1);
    // Times are in days, so 30 s is 30/86400 of a day; for example, i = 2880 lands exactly one day
    // after start. Values cycle from 0 to 999, and numbers start at 1.
    for (long long i = 0; i < points; ++i)
        input[0].Points.push_back(ws::MakePoint(static_cast<int32_t>(i + 1), static_cast<double>(i % 1000),
                                                start + static_cast<double>(i) * 30.0 / 86400.0));
    if (!out.empty()) {
        std::filesystem::create_directories(out);
        std::vector<double> t(static_cast<size_t>(points));
        // The times are copied before any re-mapping runs, so the file holds the input times.
        for (size_t i = 0; i < t.size(); ++i) t[i] = input[0].Points[i].Time;
        wsbench::WriteDoubles(std::filesystem::path(out) / "overlay_times.f64", t);
    }
    struct Case {
        const char* name;
        // Options are filled positionally; fields not given in a case keep their defaults.
        ws::TOverlayRemapOptions options;
    } cases[] = {
        {"weekly", {ws::TOverlayRemap::Weekly}},
        {"annual", {ws::TOverlayRemap::Annual}},
        {"annual_weeks", {ws::TOverlayRemap::Annual, true}},
        {"daily", {ws::TOverlayRemap::Daily}},
        {"burst", {ws::TOverlayRemap::Burst, false, false, 1000}},
    };
    std::printf("points=%lld\n", points);
    for (const Case& c : cases) {
        // Starting at 1e300 lets the first run set both minima.
        double best = 1e300, bestCpu = 1e300;
        size_t parts = 0;
        double checksum = 0;
        for (int r = 0; r < repeat; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = wsbench::CpuSeconds();
            const auto result = ws::RemapOverlaySignals(input, c.options);
            best = std::min(best, wsbench::Seconds(t0));
            bestCpu = std::min(bestCpu, wsbench::CpuSeconds() - c0);
            // The part count and checksum are taken from the final run.
            parts = result.size();
            checksum = result.back().Points.back().Time;
        }
        std::printf("%s_seconds=%.6f %s_cpu_seconds=%.6f %s_parts=%zu %s_last=%.9f\n", c.name, best, c.name, bestCpu,
                    c.name, parts, c.name, checksum);
    }
    return 0;
}
