#pragma once
// Small pieces every benchmark program needs: a stopwatch and raw doubles for the Python peer.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace wsbench {

// Seconds since t0.
inline double Seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Processor time of the whole process (every thread) in seconds: on a machine shared with other
// work it says what a run costs when the wall clock mostly says how long it waited.
inline double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The values as native doubles, for numpy.fromfile; ends the program when the file cannot be written.
inline void WriteDoubles(const std::filesystem::path& file, const std::vector<double>& v) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(double)));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

} // namespace wsbench
