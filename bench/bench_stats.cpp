// Daily time-averaging statistics of a long logger recording.
//
//   bench_stats [--points N] [--out DIR] [--repeat R] [--chart FILE.SDX]
//
// Generates a deterministic temperature recording (about one sample a second with a daily cycle,
// noise at the logger's 0.001 resolution, dropped samples and a few long gaps, one of them a whole
// empty day), writes its times and values as raw little-endian doubles (DIR/stats_times.f64,
// DIR/stats_values.f64), computes the fifteen statistics per day and writes them to
// DIR/stats_daily.csv. The last line of its output is "seconds=<best of R>", read by
// bench/stats_vs_pandas.py. With --chart it also saves the recording as a signal chart, for the
// whole-process comparison of `wavesifter-cli stats` in bench/stats_cli_vs_pandas.sh.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_util.h"
#include "charts/signal_chart_data.h"
#include "core/date_time.h"
#include "model/signal_definition_manager.h"
#include "model/signal_point.h"
#include "operations/time_statistics_filter.h"

using namespace ws;

namespace {

// xorshift64*: the same numbers everywhere.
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

ArrayOfSignalPoint Generate(int64_t n) {
    ArrayOfSignalPoint a(static_cast<int32_t>(n));
    a.SetCountUninitialised(static_cast<int32_t>(n));
    SignalPoint* p = a.data();
    Rng rng{0x9E3779B97F4A7C15ULL};
    const int64_t startMs = static_cast<int64_t>(EncodeDate(2023, 3, 1)) * 86'400'000LL + 7 * 3'600'000LL;
    int64_t ms = startMs;
    double drift = 0;
    for (int64_t i = 0; i < n; ++i) {
        // Mostly one second apart, with jitter in whole milliseconds, dropped samples and rare long gaps.
        double u = rng.Uniform();
        int64_t step = 1000 + static_cast<int64_t>(rng.Next() % 41) - 20;
        if (u < 0.01) step += 1000 * static_cast<int64_t>(1 + rng.Next() % 30);
        if (i > 0 && i % 2'500'000 == 0) step += 3'600'000LL * static_cast<int64_t>(2 + rng.Next() % 10);
        if (i == n / 2) step += 86'400'000LL * 2; // a whole day without samples
        ms += i ? step : 0;
        const double t = static_cast<double>(ms) / 86'400'000.0;
        const double dayFraction = t - std::floor(t);
        drift += (rng.Uniform() - 0.5) * 0.002;
        double v = 12.0 + 4.0 * std::sin(2 * M_PI * (dayFraction - 0.3)) + drift + (rng.Uniform() - 0.5) * 0.4;
        v = std::round(v * 1000.0) / 1000.0; // logger resolution: many repeated values
        p[i] = MakePoint(static_cast<int32_t>(i + 1), v, t);
    }
    return a;
}

} // namespace

int main(int argc, char** argv) {
    int64_t n = 10'000'000;
    std::filesystem::path out = std::filesystem::temp_directory_path();
    int repeat = 3;
    std::filesystem::path chart;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--points") n = std::stoll(argv[i + 1]);
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--repeat") repeat = std::max(1, std::stoi(argv[i + 1]));
        else if (a == "--chart") chart = argv[i + 1];
        else {
            std::cerr << "unknown option " << a << "\n";
            return 2;
        }
    }
    if (n < 1 || n > 200'000'000) {
        std::cerr << "--points must be 1 .. 200000000\n";
        return 2;
    }
    std::filesystem::create_directories(out);

    ArrayOfSignalPoint points = Generate(n);
    {
        std::vector<double> times(n), values(n);
        for (int64_t i = 0; i < n; ++i) {
            times[i] = points.data()[i].Time;
            values[i] = points.data()[i].Value;
        }
        wsbench::WriteDoubles(out / "stats_times.f64", times);
        wsbench::WriteDoubles(out / "stats_values.f64", values);
    }

    if (!chart.empty()) {
        TSignalChartData doc;
        auto d = std::make_unique<TSignalDefinition>(
            SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
        d->Description = "Temperature";
        d->SetDecimals(3);
        const int32_t s = doc.AddSignal(std::move(d));
        ArrayOfSignalPoint& target = doc.PointArray(s);
        target.Reserve(static_cast<int32_t>(n));
        for (int64_t i = 0; i < n; ++i) target.Add(points.data()[i].Number, points.data()[i].Value, points.data()[i].Time);
        doc.SetFileName(chart);
        doc.Save();
    }

    TPeriodStatisticsOptions options;
    options.PeriodType = TTimePeriodType::tpDay;
    options.PeriodValue = 1;
    TStatisticsTable table;
    double best = 1e300, bestCpu = 1e300;
    for (int r = 0; r < repeat; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        const double c0 = wsbench::CpuSeconds();
        table = TTimeStatisticsFilter::ComputeTable(points.Points(), options);
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
        bestCpu = std::min(bestCpu, wsbench::CpuSeconds() - c0);
    }

    std::ofstream csv(out / "stats_daily.csv");
    csv << "time";
    for (const auto& name : table.Names()) csv << "," << name;
    csv << "\n";
    char buf[64];
    for (size_t row = 0; row < table.Times.size(); ++row) {
        std::snprintf(buf, sizeof buf, "%.17g", table.Times[row]);
        csv << buf;
        for (const auto& col : table.Columns) {
            std::snprintf(buf, sizeof buf, "%.17g", col[row]);
            csv << "," << buf;
        }
        csv << "\n";
    }
    if (!csv) {
        std::cerr << "cannot write the results\n";
        return 1;
    }
    std::cout << "points=" << n << " periods=" << table.Times.size() << "\n";
    std::printf("cpu_seconds=%.6f\n", bestCpu);
    std::printf("seconds=%.6f\n", best);
    return 0;
}
