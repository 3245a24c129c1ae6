// Times loading (full mode), `info` and saving a large signal chart file.
//   bench_sdx_io make FILE POINTS        writes an SDX with one signal of POINTS points
//   bench_sdx_io load FILE [REPEATS]     full loads
//   bench_sdx_io info FILE [REPEATS]     the info object of a full load (the sums added while loading)
//   bench_sdx_io save FILE OUT [REPEATS] loads FILE once, then saves it as OUT
//   bench_sdx_io run REPEATS CMD ARG...  runs a program (stdout to /dev/null), for the peers
// Each prints one line "NAME_seconds MIN_WALL median MEDIAN_WALL cpu MIN_CPU median MEDIAN_CPU".
// bench/sdx_io_vs_cat.sh runs these beside cat and cp on the same file.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/errors.h"
#include "files/binary.h"
#include "model/signal_definition_manager.h"
#include "services/chart_info.h"
#include "bench_util.h"

namespace {

using wsbench::CpuSeconds;
using wsbench::Seconds;

struct Sample {
    double wall = 0;
    double cpu = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Report(const char* name, const std::vector<Sample>& samples) {
    std::vector<double> wall, cpu;
    for (const Sample& s : samples) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
    std::printf("%s_seconds %.6f median %.6f cpu %.6f median %.6f\n", name, *std::min_element(wall.begin(), wall.end()),
                Median(wall), *std::min_element(cpu.begin(), cpu.end()), Median(cpu));
}

std::vector<Sample> Repeat(int repeats, const std::function<void()>& f) {
    std::vector<Sample> samples;
    for (int r = 0; r < std::max(repeats, 1); ++r) {
        const double c0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        f();
        samples.push_back({Seconds(t0), CpuSeconds() - c0});
    }
    return samples;
}

int Make(const std::string& file, long points) {
    ws::tBinarySDX sdx;
    auto unit = ws::SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", true, std::nullopt, std::nullopt);
    sdx.Signal().Definitions().Add(std::make_unique<ws::TSignalDefinition>(unit));
    auto array = std::make_unique<ws::ArrayOfSignalPoint>(static_cast<int32_t>(points));
    // A daily temperature cycle sampled every second, with a little deterministic wobble.
    uint64_t state = 42;
    for (long i = 0; i < points; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double noise = static_cast<double>(state >> 40) / static_cast<double>(1ull << 24) - 0.5;
        const double t = 44000.0 + i / 86400.0;
        array->Add(static_cast<int32_t>(i + 1), 12.0 + 4.0 * std::sin(2 * M_PI * (t - 44000.0)) + 0.1 * noise, t);
    }
    sdx.Signal().Points().Add(std::move(array));
    sdx.FileInfo().Description = "Benchmark recording";
    sdx.FileInfo().FileName = file;
    sdx.Save();
    std::printf("wrote %ld points to %s\n", points, file.c_str());
    return 0;
}

int Load(const std::string& file, int repeats) {
    long points = 0;
    const auto samples = Repeat(repeats, [&] {
        auto chart = ws::tBinary::Load(file, ws::LoadFull);
        points = chart->Signal().Points().Count() ? chart->Signal().Points().GetArray(0).Count() : 0;
    });
    Report("load", samples);
    std::printf("points %ld\n", points);
    return 0;
}

int Info(const std::string& file, int repeats) {
    double sum = 0;
    const auto samples = Repeat(repeats, [&] {
        const auto info = ws::InfoBinary(file, false);
        sum = info["signals"][0]["sum"].get<double>();
    });
    Report("info", samples);
    std::printf("sum %.17g\n", sum);
    return 0;
}

int Save(const std::string& file, const std::string& out, int repeats) {
    auto chart = ws::tBinary::Load(file, ws::LoadFull);
    chart->FileInfo().FileName = out;
    Report("save", Repeat(repeats, [&] { chart->Save(); }));
    return 0;
}

// Wall and processor time (the child's user and system time) of running argv with stdout to /dev/null.
int Run(int repeats, char** argv) {
    std::vector<Sample> samples;
    for (int r = 0; r < std::max(repeats, 1); ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) ::dup2(null, 1);
            ::execvp(argv[0], argv);
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s failed\n", argv[0]);
            return 1;
        }
        const double wall = Seconds(t0);
        const auto secs = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec * 1e-6; };
        samples.push_back({wall, secs(usage.ru_utime) + secs(usage.ru_stime)});
    }
    Report("run", samples);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string cmd = argc > 1 ? argv[1] : "";
        if (cmd == "make" && argc == 4) return Make(argv[2], std::atol(argv[3]));
        if (cmd == "load" && argc >= 3) return Load(argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
        if (cmd == "info" && argc >= 3) return Info(argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
        if (cmd == "save" && argc >= 4) return Save(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 5);
        if (cmd == "run" && argc >= 4) return Run(std::atoi(argv[2]), argv + 3);
    } catch (const ws::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: bench_sdx_io make FILE POINTS | load FILE [REPEATS] | info FILE [REPEATS] | "
                 "save FILE OUT [REPEATS] | run REPEATS CMD [ARG...]\n");
    return 2;
}
