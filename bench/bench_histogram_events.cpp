// The histogram of a long recording and event statistics of many occurrences.
//
//   bench_histogram_events [--points N] [--events M] [--out DIR] [--repeat R]
//
// Generates N temperature-like values (default 10,000,000) and M event occurrences over one year
// (default 1,000,000, lengths of seconds to hours), writes them as raw doubles for the Python peer
// (DIR/hist_values.f64, DIR/event_starts.f64, DIR/event_ends.f64, DIR/event_amplitudes.f64), then times
// the histogram (statistics and counts in 20 equal bins, as the dialog recomputes them after an edit),
// the dialog's opening work (the visible points' values taken from the signal, the default bins, the
// histogram) and the event statistics per minute (amplitudes, and durations split over the periods).
// The last lines are "histogram_seconds=<best>", "histogram_open_seconds=<best>" and
// "events_seconds=<best>", read by bench/histogram_events_vs_pandas.py.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_util.h"
#include "statistics/event_statistics.h"
#include "model/signal_definition.h"
#include "statistics/histogram_analysis.h"

using namespace ws;

namespace {

// The machine is shared: the processor time of this thread shows the work apart from the waiting.
double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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

} // namespace

int main(int argc, char** argv) {
    int64_t points = 10'000'000, events = 1'000'000;
    int repeat = 3;
    std::filesystem::path out = ".";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--points") points = std::atoll(argv[i + 1]);
        else if (a == "--events") events = std::atoll(argv[i + 1]);
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--repeat") repeat = std::atoi(argv[i + 1]);
    }
    std::filesystem::create_directories(out);
    Rng rng{0x9E3779B97F4A7C15ULL};

    THistogramSource source;
    source.Values.resize(static_cast<size_t>(points));
    for (int64_t i = 0; i < points; ++i) {
        const double day = static_cast<double>(i) / 86400.0;
        source.Values[static_cast<size_t>(i)] =
            std::round((12 + 4 * std::sin(day * 2 * M_PI) + (rng.Uniform() - 0.5)) * 1000) / 1000;
    }
    std::vector<TEventOccurrence> occ(static_cast<size_t>(events));
    std::vector<double> starts, ends, amplitudes;
    const double t0 = 45000;
    for (auto& o : occ) {
        o.Start = t0 + std::floor(rng.Uniform() * 365 * 86400) / 86400;
        o.End = o.Start + std::floor(rng.Uniform() * rng.Uniform() * 7200) / 86400;
        o.Amplitude = std::round(rng.Uniform() * 1000) / 100;
        starts.push_back(o.Start);
        ends.push_back(o.End);
        amplitudes.push_back(o.Amplitude);
    }
    wsbench::WriteDoubles(out / "hist_values.f64", source.Values);
    wsbench::WriteDoubles(out / "event_starts.f64", starts);
    wsbench::WriteDoubles(out / "event_ends.f64", ends);
    wsbench::WriteDoubles(out / "event_amplitudes.f64", amplitudes);

    // The signal the dialog reads the visible points from, a point a second.
    std::vector<SignalPoint> signal(source.Values.size());
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = MakePoint(static_cast<int32_t>(i + 1), source.Values[i], t0 + static_cast<double>(i) / 86400.0);
    TSignalDefinition definition(nullptr);
    definition.Decimals = 3;

    double bestHistogram = 1e300, bestOpen = 1e300, bestEvents = 1e300;
    double cpuHistogram = 1e300, cpuOpen = 1e300, cpuAmplitudes = 1e300, cpuDurations = 1e300;
    int64_t checksum = 0;
    for (int r = 0; r < repeat; ++r) {
        auto t = std::chrono::steady_clock::now();
        double c = CpuNow();
        const THistogram h = ComputeHistogram(source, EqualWidthBinSetup(source, 20));
        bestHistogram = std::min(bestHistogram, wsbench::Seconds(t));
        cpuHistogram = std::min(cpuHistogram, CpuNow() - c);
        checksum += h.Counts.Counted;

        t = std::chrono::steady_clock::now();
        c = CpuNow();
        const THistogramSource visible = SignalHistogramSource(signal, definition, "T", {});
        const THistogram opened = ComputeHistogram(visible, DefaultBinSetup(visible));
        bestOpen = std::min(bestOpen, wsbench::Seconds(t));
        cpuOpen = std::min(cpuOpen, CpuNow() - c);
        checksum += opened.Counts.Counted;

        t = std::chrono::steady_clock::now();
        int64_t periods = 0;
        TEventStatisticsOptions o;
        o.PeriodType = TTimePeriodType::tpMin;
        o.PeriodValue = 1;
        c = CpuNow();
        ComputeEventStatistics(occ, o, [&](const TEventStatisticsRow&) { ++periods; });
        cpuAmplitudes = std::min(cpuAmplitudes, CpuNow() - c);
        o.Amplitude = false;
        c = CpuNow();
        ComputeEventStatistics(occ, o, [&](const TEventStatisticsRow&) { ++periods; });
        cpuDurations = std::min(cpuDurations, CpuNow() - c);
        bestEvents = std::min(bestEvents, wsbench::Seconds(t));
        checksum += periods;
    }
    std::printf("points=%lld events=%lld checksum=%lld\n", static_cast<long long>(points),
                static_cast<long long>(events), static_cast<long long>(checksum));
    std::printf("histogram_seconds=%.6f\n", bestHistogram);
    std::printf("histogram_open_seconds=%.6f\n", bestOpen);
    std::printf("processor seconds: histogram %.3f, histogram open %.3f, event amplitudes %.3f, event durations %.3f\n",
                cpuHistogram, cpuOpen, cpuAmplitudes, cpuDurations);
    std::printf("events_seconds=%.6f\n", bestEvents);
    return 0;
}
