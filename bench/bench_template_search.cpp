// Times the correlation template search: a 1,000-point template over a 1,000,000-point signal.
//   bench_template_search DIR [POINTS] [TEMPLATE] [THRESHOLD] [REPEATS]
// The signal is a depth logger sampled every second: a slow tide, sensor noise and 40 dives of one
// shape (descent, bottom phase with wiggles, ascent), each scaled and shifted a little; the template
// is the first dive. Fixed seed. Writes DIR/values.f64 and DIR/template.f64 (little-endian doubles)
// for the numpy peer, then reports the best of REPEATS runs of the search (scores of every window and
// the best-first choice), the number of candidates and chosen windows, and a checksum of the chosen
// starts. bench/template_vs_numpy.sh runs it beside a MASS-style numpy search on the same files.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "patterns/pattern_template_search.h"
#include "bench_util.h"

namespace {

using wsbench::Seconds;
using wsbench::WriteDoubles;

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_template_search DIR [POINTS] [TEMPLATE] [THRESHOLD] [REPEATS]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const long points = argc > 2 ? std::atol(argv[2]) : 1000000L;
    const long n = argc > 3 ? std::atol(argv[3]) : 1000L;
    const double threshold = argc > 4 ? std::atof(argv[4]) : 90.0;
    const int repeats = argc > 5 ? std::max(1, std::atoi(argv[5])) : 5;
    if (n < 10 || points < 50 * n || points > 100000000L) {
        std::fprintf(stderr, "need TEMPLATE >= 10 and POINTS between 50 x TEMPLATE and 1e8\n");
        return 2;
    }
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> values(static_cast<size_t>(points)), times(static_cast<size_t>(points));
    for (long i = 0; i < points; ++i) {
        times[static_cast<size_t>(i)] = 45000.0 + i / 86400.0;
        values[static_cast<size_t>(i)] = 2.0 + 0.8 * std::sin(2 * M_PI * i / 44712.0) + noise(rng);
    }
    std::vector<double> dive(static_cast<size_t>(n));
    for (long k = 0; k < n; ++k) {
        const double x = static_cast<double>(k) / n;
        const double shape = x < 0.3 ? x / 0.3 : (x < 0.8 ? 1.0 + 0.05 * std::sin(40 * x) : (1.0 - x) / 0.2);
        dive[static_cast<size_t>(k)] = 25.0 * shape;
    }
    std::vector<double> templ;
    const long spacing = points / 40;
    for (int d = 0; d < 40; ++d) {
        const long start = d * spacing + static_cast<long>(u(rng) * (spacing - n - 1));
        const double scale = d == 0 ? 1.0 : 0.7 + 0.6 * u(rng);
        for (long k = 0; k < n; ++k) values[static_cast<size_t>(start + k)] += scale * dive[static_cast<size_t>(k)];
        if (d == 0) templ.assign(values.begin() + start, values.begin() + start + n);
    }
    WriteDoubles(dir / "values.f64", values);
    WriteDoubles(dir / "template.f64", templ);

    long double mean = 0;
    for (double t : templ) mean += t;
    mean /= n;
    std::vector<double> centred(templ.size());
    for (size_t k = 0; k < templ.size(); ++k) centred[k] = static_cast<double>(templ[k] - mean);

    double best = 1e30, bestCpu = 1e30;
    size_t candidates = 0;
    ws::tPatternDataWriteList chosen;
    for (int r = 0; r < repeats; ++r) {
        chosen.Clear();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = wsbench::CpuSeconds();
        const auto c = ws::TPatternTemplateSearch::CorrelationCandidates(centred, threshold, values);
        ws::TPatternTemplateSearch::ChooseBestFirst(0, c, static_cast<int32_t>(n), times, chosen);
        best = std::min(best, Seconds(t0));
        bestCpu = std::min(bestCpu, wsbench::CpuSeconds() - c0);
        candidates = c.size();
    }
    long long checksum = 0;
    for (const auto& o : chosen) checksum += std::llround((o->Start - 45000.0) * 86400.0);
    std::printf("candidates %zu chosen %d start_sum %lld\n", candidates, chosen.Count(), checksum);
    std::printf("ours_seconds %.6f\n", best);
    std::printf("ours_cpu_seconds %.6f\n", bestCpu);
    return 0;
}
