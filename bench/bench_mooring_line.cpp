// The mooring line's derived signals ("Floating", "Loose", "DepthCenter") over N instants of three
// loggers at positions 0, 10, 20, by ForEachMooringInstant (loggers paired by time). Writes the depths
// as raw doubles for the numpy peer (mooring_vs_numpy.sh) and prints the best time of the repeats and
// three checksums the peer must match.
//   bench_mooring_line WORK_DIR [INSTANTS] [REPEATS]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "bench_util.h"
#include "field/mooring_line_chart.h"
#include "model/signal_point.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_mooring_line WORK_DIR [INSTANTS] [REPEATS]\n");
        return 2;
    }
    const std::filesystem::path work = argv[1];
    const int64_t n = argc > 2 ? std::atoll(argv[2]) : 10000000;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 3;
    constexpr int loggers = 3;
    const double positions[loggers] = {0, 10, 20};
    std::vector<std::vector<ws::SignalPoint>> points(loggers, std::vector<ws::SignalPoint>(static_cast<size_t>(n)));
    for (int k = 0; k < loggers; ++k) {
        std::vector<double> depths(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i) {
            // A line swinging with the tide and waves: the head near the surface, the foot deep.
            const double t = static_cast<double>(i);
            const double d = std::max(0.0, 0.5 + k * k * 3.5 + 3.0 * std::sin(t * 1e-4 + k) + 0.7 * std::sin(t * 0.013 * (k + 1)));
            depths[static_cast<size_t>(i)] = d;
            points[static_cast<size_t>(k)][static_cast<size_t>(i)] = ws::MakePoint(static_cast<int32_t>(i + 1), d, 45000 + t / 86400.0);
        }
        wsbench::WriteDoubles(work / ("depth" + std::to_string(k) + ".f64"), depths);
    }
    std::vector<std::span<const ws::SignalPoint>> spans;
    for (const auto& p : points) spans.emplace_back(p);
    double best = 1e30, bestCpu = 1e30, floatingSum = 0, slackSum = 0, centerSum = 0;
    for (int r = 0; r < repeats; ++r) {
        floatingSum = slackSum = centerSum = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = wsbench::CpuSeconds();
        ws::ForEachMooringInstant(spans, positions, [&](const ws::TMooringInstant& i) {
            floatingSum += i.Floating;
            slackSum += i.Slack;
            centerSum += i.CenterDepth;
        });
        best = std::min(best, wsbench::Seconds(t0));
        bestCpu = std::min(bestCpu, wsbench::CpuSeconds() - c0);
    }
    std::printf("instants %lld floating_sum %.6f slack_sum %.6f center_sum %.6f\n", static_cast<long long>(n),
                floatingSum, slackSum, centerSum);
    std::printf("ours_cpu_seconds %.6f\n", bestCpu);
    std::printf("ours_seconds %.6f\n", best);
    return 0;
}
