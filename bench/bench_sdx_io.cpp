// Times loading (full mode) and saving a large signal chart file.
//   bench_sdx_io make FILE POINTS        writes an SDX with one signal of POINTS points
//   bench_sdx_io load FILE [REPEATS]     best seconds of a full load
//   bench_sdx_io save FILE OUT [REPEATS] loads FILE once, then best seconds of saving it as OUT
// bench/sdx_io_vs_cat.sh runs these beside cat and cp on the same file.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/errors.h"
#include "files/binary.h"
#include "model/signal_definition_manager.h"
#include "bench_util.h"

namespace {

using wsbench::Seconds;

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
    double best = 1e9;
    long points = 0;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        auto chart = ws::tBinary::Load(file, ws::LoadFull);
        best = std::min(best, Seconds(t0));
        points = chart->Signal().Points().Count() ? chart->Signal().Points().GetArray(0).Count() : 0;
    }
    std::printf("load_seconds %.6f points %ld\n", best, points);
    return 0;
}

int Save(const std::string& file, const std::string& out, int repeats) {
    auto chart = ws::tBinary::Load(file, ws::LoadFull);
    chart->FileInfo().FileName = out;
    double best = 1e9;
    for (int r = 0; r < repeats; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        chart->Save();
        best = std::min(best, Seconds(t0));
    }
    std::printf("save_seconds %.6f\n", best);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string cmd = argc > 1 ? argv[1] : "";
        if (cmd == "make" && argc == 4) return Make(argv[2], std::atol(argv[3]));
        if (cmd == "load" && argc >= 3) return Load(argv[2], argc > 3 ? std::atoi(argv[3]) : 5);
        if (cmd == "save" && argc >= 4) return Save(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 5);
    } catch (const ws::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: bench_sdx_io make FILE POINTS | load FILE [REPEATS] | save FILE OUT [REPEATS]\n");
    return 2;
}
