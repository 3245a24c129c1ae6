// Times the geolocation from light without R on a long light record.
//   bench_geolocation DIR [POINTS] [REPEATS]
// Generates POINTS light samples (default 10,000,000) a minute apart: daylight of 800-1200 lux from
// 06:00 to 18:00 with noise, night of 0-3 lux, from a fixed seed; temperature 5-25 degC alongside.
// Writes DIR/light.f64 for the numpy peer (geolocation_vs_numpy.sh), then reports the best of REPEATS
// runs of: the threshold and crossing scan (no equinox, combine or remove filters, so the peer can
// compare), the LIG file written to DIR (and its records formatted without the disk), and the
// behaviour events with the day signal.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "bench_util.h"
#include "field/bird_behaviour.h"
#include "field/light_file.h"
#include "field/twilight.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_geolocation DIR [POINTS] [REPEATS]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const long points = argc > 2 ? std::atol(argv[2]) : 10000000L;
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    if (points < 2 || points > 2000000000L) {
        std::fprintf(stderr, "POINTS must be between 2 and 2e9\n");
        return 2;
    }
    std::vector<double> times(static_cast<size_t>(points)), light(times.size()), temperature(times.size());
    uint64_t state = 20260601;
    const double start = 46174;  // 2026-06-01
    for (long i = 0; i < points; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double noise = static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
        const double t = start + static_cast<double>(i) / 1440;
        const double hour = (t - std::floor(t)) * 24;
        times[static_cast<size_t>(i)] = t;
        light[static_cast<size_t>(i)] = hour >= 6 && hour < 18 ? 800 + 400 * noise : 3 * noise;
        temperature[static_cast<size_t>(i)] = 15 + 10 * std::sin(t * 0.3) + 0.01 * noise;
    }
    wsbench::WriteDoubles(dir / "light.f64", light);

    ws::TBirdGeolocationInput raw;
    raw.EquinoxSensitivity = 0;
    raw.CombineInterval = 0;
    raw.RemoveInterval = 0;
    double bestScan = 1e30, bestLig = 1e30, bestFormat = 1e30, bestBehaviour = 1e30, bestTotal = 1e30;
    std::string block;
    ws::TSunriseSunset pairs;
    size_t events = 0;
    double daySum = 0;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        pairs = ws::DetectTwilights(times, light, raw);
        const double scan = wsbench::Seconds(t0);
        const auto t1 = std::chrono::steady_clock::now();
        ws::WriteLightFile(dir / "bird.LIG", times, light);
        const double lig = wsbench::Seconds(t1);
        // The records alone, without the disk: what the LIG costs beyond writing its bytes.
        const auto tf = std::chrono::steady_clock::now();
        constexpr size_t Chunk = 1 << 16;
        for (size_t from = 0; from < times.size(); from += Chunk) {
            const size_t count = std::min(Chunk, times.size() - from);
            block.clear();
            ws::AppendLightRecords(std::span<const double>(times).subspan(from, count),
                                   std::span<const double>(light).subspan(from, count), block);
        }
        bestFormat = std::min(bestFormat, wsbench::Seconds(tf));
        const auto t2 = std::chrono::steady_clock::now();
        events = ws::DetectBehaviours(times, light, times, temperature, pairs, raw).size();
        const std::vector<double> day = ws::DayNightValues(times, pairs, raw.UtcOffset);
        const double behaviour = wsbench::Seconds(t2);
        daySum = 0;
        for (double d : day) daySum += d;
        bestScan = std::min(bestScan, scan);
        bestLig = std::min(bestLig, lig);
        bestBehaviour = std::min(bestBehaviour, behaviour);
        bestTotal = std::min(bestTotal, scan + lig + behaviour);
    }
    // Sunrise indices: the minute of the day since the start.
    double riseSum = 0;
    for (double t : pairs.First) riseSum += std::round((t - start) * 1440);
    std::printf("threshold %.0f\n", ws::LightThreshold(light));
    std::printf("pairs %d rise_index_sum %.0f\n", pairs.Count(), riseSum);
    std::printf("events %zu day_samples %.0f\n", events, daySum);
    std::printf("scan_seconds %.6f\nlig_seconds %.6f\nlig_format_seconds %.6f\nbehaviour_seconds %.6f\n"
                "total_seconds %.6f\n",
                bestScan, bestLig, bestFormat, bestBehaviour, bestTotal);
    std::printf("lig_bytes %lld\n", static_cast<long long>(std::filesystem::file_size(dir / "bird.LIG")));
    return 0;
}
