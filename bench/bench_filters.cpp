// Butterworth band pass (order 4) and central moving average (W = 101, R = 3) over a long signal.
//
//   bench_filters [--points N] [--out DIR] [--repeat R]
//
// Generates a deterministic noisy signal of N points (default 10,000,000), writes it as raw doubles
// (DIR/filters_in.f64), runs both filters (best of R runs each), writes the results
// (DIR/filters_band.f64, DIR/filters_ma.f64) and the band pass coefficients (DIR/filters_ba.f64: b then
// a). The last lines are "band_seconds=<s>" and "ma_seconds=<s>", read by bench/filters_vs_scipy.py.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_util.h"
#include "numerics/butterworth.h"
#include "numerics/moving_average.h"

using namespace ws;

int main(int argc, char** argv) {
    int64_t n = 10'000'000;
    int repeat = 3;
    std::filesystem::path out = ".";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--points")) n = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::max(1, std::atoi(argv[i + 1]));
    }
    std::vector<double> x(static_cast<size_t>(n));
    uint64_t s = 0x9E3779B97F4A7C15ULL;
    for (int64_t i = 0; i < n; ++i) {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        const double noise = static_cast<double>((s * 2685821657736338717ULL) >> 11) / 9007199254740992.0 - 0.5;
        x[static_cast<size_t>(i)] = 12 + 4 * std::sin(static_cast<double>(i) * 7.27e-5) +
                                    std::sin(static_cast<double>(i) * 0.6) + noise;
    }
    wsbench::WriteDoubles(out / "filters_in.f64", x);

    const TIirCoefficients c = ButterworthBandPass(4, 0.1, 0.3, true);
    std::vector<double> band(x.size()), ma(x.size()), scratch;
    double bandBest = 1e9, maBest = 1e9;
    for (int r = 0; r < repeat; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        FilterBlocks(c, x, band, 0);
        bandBest = std::min(bandBest, wsbench::Seconds(t0));
        t0 = std::chrono::steady_clock::now();
        CentralMovingAverage(x, ma, 101, 3, scratch);
        maBest = std::min(maBest, wsbench::Seconds(t0));
    }
    wsbench::WriteDoubles(out / "filters_band.f64", band);
    wsbench::WriteDoubles(out / "filters_ma.f64", ma);
    std::vector<double> ba = c.B;
    ba.insert(ba.end(), c.A.begin(), c.A.end());
    wsbench::WriteDoubles(out / "filters_ba.f64", ba);
    std::printf("points=%lld\nband_seconds=%.6f\nma_seconds=%.6f\n", static_cast<long long>(n), bandBest, maBest);
    return 0;
}
