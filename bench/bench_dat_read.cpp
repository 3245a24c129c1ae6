// Times reading a logger DAT file with data.
//   bench_dat_read FILE [REPEATS] [THREADS]   prints the best wall time and the points read
// THREADS 0 (the default) lets the reader choose; 1 reads line by line.
// bench/dat_read_vs_pandas.sh runs it beside pandas.read_csv on the same file.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_util.h"
#include "core/errors.h"
#include "import/dat_chart_data.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [REPEATS]\n", argv[0]);
        return 2;
    }
    const std::string file = argv[1];
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int threads = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
    double best = 1e9, bestCpu = 1e9;
    long long points = 0;
    int channels = 0;
    try {
        for (int r = 0; r < repeats; ++r) {
            ws::tDATChartData doc;
            doc.SetReadThreads(threads);
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = wsbench::CpuSeconds();
            doc.Load(file, true);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            best = std::min(best, s);
            bestCpu = std::min(bestCpu, wsbench::CpuSeconds() - c0);
            points = 0;
            channels = doc.ChannelCount();
            for (int c = 0; c < channels; ++c) points += doc.PointCount(c);
        }
    } catch (const ws::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("read_seconds %.6f\n", best);
    std::printf("read_cpu_seconds %.6f\n", bestCpu);  // every thread
    std::printf("points %lld\n", points);
    std::printf("channels %d\n", channels);
    return 0;
}
