// Pulse detection, beats per minute, burst overlay and re-timing over a long heart recording.
//
//   bench_heart_tools [--points N] [--block L] [--out DIR] [--repeat R]
//
// Generates a deterministic recording of N points (default 10,000,000) 4 ms apart in bursts of L points
// (default 1000, each burst with its own sample number) whose values are a pulse wave plus noise, writes
// the values, times and numbers as raw doubles (DIR/heart_in.f64, heart_times.f64, heart_numbers.f64),
// runs each tool (best of R runs) and writes the pulse markers (heart_markers.f64), the rates per block
// (heart_bpm.f64) and the re-timed values (heart_resampled.f64). The last lines are
// "<tool>_seconds=<s>" (wall clock) and "<tool>_cpu=<s>" (processor time), read by
// bench/heart_tools_vs_numpy.py.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/action_signal.h"
#include "actions/heart_tools.h"
#include "actions/resample.h"
#include "bench_util.h"

using namespace ws;

int main(int argc, char** argv) {
    int64_t n = 10'000'000, block = 1000;
    int repeat = 3;
    std::filesystem::path out = ".";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--points")) n = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--block")) block = std::max<int64_t>(1, std::atoll(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
        else if (!std::strcmp(argv[i], "--repeat")) repeat = std::max(1, std::atoi(argv[i + 1]));
    }
    TActionSignal input;
    input.FirstTag = static_cast<int32_t>(block);
    input.Values.resize(static_cast<size_t>(n));
    input.Times.resize(static_cast<size_t>(n));
    input.Numbers.resize(static_cast<size_t>(n));
    const double day0 = 44000, step = 0.004 / 86400;
    uint64_t s = 0x9E3779B97F4A7C15ULL;
    for (int64_t i = 0; i < n; ++i) {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        const double noise = static_cast<double>((s * 2685821657736338717ULL) >> 11) / 9007199254740992.0 - 0.5;
        // About 75 beats a minute at 250 Hz: a narrow peak every 200 points.
        const double phase = std::fmod(static_cast<double>(i), 200.0) / 200.0;
        input.Values[static_cast<size_t>(i)] = 100 * std::exp(-std::pow((phase - 0.5) * 20, 2)) + 5 * noise;
        input.Times[static_cast<size_t>(i)] = day0 + static_cast<double>(i) * step;
        input.Numbers[static_cast<size_t>(i)] = static_cast<int32_t>(i / block + 1);
    }
    std::vector<double> times(input.Times.begin(), input.Times.end());
    std::vector<double> numbers(input.Numbers.begin(), input.Numbers.end());
    wsbench::WriteDoubles(out / "heart_in.f64", input.Values);
    wsbench::WriteDoubles(out / "heart_times.f64", times);
    wsbench::WriteDoubles(out / "heart_numbers.f64", numbers);

    std::vector<double> markers(input.Values.size());
    std::vector<TBlockBeats> beats;
    TResampledPoints resampled;
    DataSeriesListPtr bursts;
    double pulsesBest = 1e9, bpmBest = 1e9, burstBest = 1e9, resampleBest = 1e9;
    double pulsesCpu = 1e9, bpmCpu = 1e9, burstCpu = 1e9, resampleCpu = 1e9;
    double c0 = 0;
    for (int r = 0; r < repeat; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        c0 = wsbench::CpuSeconds();
        DetectPulses(input.Values, block, 0.7, markers);
        pulsesBest = std::min(pulsesBest, wsbench::Seconds(t0));
        pulsesCpu = std::min(pulsesCpu, wsbench::CpuSeconds() - c0);
        t0 = std::chrono::steady_clock::now();
        c0 = wsbench::CpuSeconds();
        beats = BeatsPerMinute(markers, input.Times, block);
        bpmBest = std::min(bpmBest, wsbench::Seconds(t0));
        bpmCpu = std::min(bpmCpu, wsbench::CpuSeconds() - c0);
        t0 = std::chrono::steady_clock::now();
        c0 = wsbench::CpuSeconds();
        DataSeriesListPtr list = OverlayBursts(input, 250);
        burstBest = std::min(burstBest, wsbench::Seconds(t0));
        burstCpu = std::min(burstCpu, wsbench::CpuSeconds() - c0);
        bursts = std::move(list);  // the previous run's series are freed outside the stopwatch
        t0 = std::chrono::steady_clock::now();
        c0 = wsbench::CpuSeconds();
        // 10 ms over 4 ms points: every grid time but one in five interpolated.
        TResampledPoints points = ResamplePoints(input.Values, input.Times, input.Numbers, day0 + 1, 10);
        resampleBest = std::min(resampleBest, wsbench::Seconds(t0));
        resampleCpu = std::min(resampleCpu, wsbench::CpuSeconds() - c0);
        resampled = std::move(points);
    }
    std::vector<double> rates;
    for (const TBlockBeats& b : beats) rates.push_back(b.Rate);
    wsbench::WriteDoubles(out / "heart_markers.f64", markers);
    wsbench::WriteDoubles(out / "heart_bpm.f64", rates);
    wsbench::WriteDoubles(out / "heart_resampled.f64", resampled.Values);
    std::printf("points=%lld\nblock=%lld\nbursts=%lld\n", static_cast<long long>(n), static_cast<long long>(block),
                static_cast<long long>(bursts->GetCount()));
    std::printf("pulses_seconds=%.6f\nbpm_seconds=%.6f\nburst_seconds=%.6f\nresample_seconds=%.6f\n", pulsesBest,
                bpmBest, burstBest, resampleBest);
    std::printf("pulses_cpu=%.6f\nbpm_cpu=%.6f\nburst_cpu=%.6f\nresample_cpu=%.6f\n", pulsesCpu, bpmCpu, burstCpu,
                resampleCpu);
    return 0;
}
