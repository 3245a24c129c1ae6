// Times the event-pattern search (the dialog's run: D = 10, +5 while patterns reach length D, then
// extraction, Filter and the per-length statistics) over event lists of growing size.
//   bench_pattern_search [SIZES...]        (default 10000 20000 50000 100000)
// Each list holds events of 8 types as a level detector makes them from a logger recording: the type
// moves up or down one level at a time, each event starts where the one before ended, and durations
// are whole minutes (sampling every 60 s) drawn per type, with a daily routine repeating the same
// stretch of levels at the same time most days. Fixed seed: every run sees the same events.
// Reports, per size and per tolerance setting, the best of 3 runs, the engine's own tree size, and the
// process's peak resident memory so far (sizes run in increasing order, so it is each size's peak).
// A closing line per size sets the worst setting's processor time (best of 3, which a loaded machine
// does not inflate as it does the wall clock) and the peak memory against the goal for 100,000
// events: 1 s and 100 MB.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench_util.h"
#include "model/event_definition.h"
#include "patterns/pattern_search.h"

namespace {

using wsbench::CpuSeconds;
using wsbench::Seconds;

constexpr double kGoalSeconds = 1.0;
constexpr double kGoalMegabytes = 100.0;

long PeakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void MakeEvents(int count, ws::tEventDefinitionWriteList& types, ws::tEventDataWriteList& events) {
    for (int t = 0; t < 8; ++t) {
        auto d = std::make_unique<ws::TEventDefinition>();
        d->Name = "TL" + std::to_string(t + 1);
        d->Id = t;
        types.Add(std::move(d));
    }
    std::mt19937 rng(20240601);
    std::uniform_real_distribution<double> u(0, 1);
    // The daily routine: a fixed stretch of levels and durations (minutes) around dawn.
    const int routineTypes[] = {2, 3, 4, 5, 4, 3};
    const int routineMinutes[] = {20, 45, 90, 30, 60, 15};
    double t = 45000.0;  // days
    int level = 3;
    bool routineDone = false;
    events.Reserve(count);
    while (events.Count() < count) {
        const double dayFraction = t - std::floor(t);
        if (!routineDone && dayFraction > 0.25 && u(rng) < 0.8) {
            for (int k = 0; k < 6 && events.Count() < count; ++k) {
                auto e = std::make_unique<ws::TEventData>();
                e->Type = routineTypes[k];
                e->Start = t;
                t += routineMinutes[k] / 1440.0;
                e->End = t;
                e->Level = routineTypes[k] + 1;
                events.Add(std::move(e));
            }
            level = 3;
            routineDone = true;
            continue;
        }
        if (dayFraction < 0.25) routineDone = false;
        level = std::clamp(level + (u(rng) < 0.5 ? -1 : 1), 0, 7);
        // Lower levels last longer: 1 to 30 + 10 x level minutes.
        const int minutes = 1 + static_cast<int>(u(rng) * (30 + 10 * level));
        auto e = std::make_unique<ws::TEventData>();
        e->Type = level;
        e->Start = t;
        t += minutes / 1440.0;
        e->End = t;
        e->Level = level + 1;
        events.Add(std::move(e));
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {10000, 20000, 50000, 100000};
    std::sort(sizes.begin(), sizes.end());
    std::printf("%-8s %-10s %8s %10s %10s %8s %10s %10s %12s %10s\n", "events", "tolerance", "depth", "types", "occurr.",
                "seconds", "nodes", "tree_MiB", "peak_RSS_MiB", "search_s");
    for (int size : sizes) {
        if (size < 1 || size > 10000000) {
            std::fprintf(stderr, "sizes must be between 1 and 10,000,000\n");
            return 2;
        }
        ws::tEventDefinitionWriteList types;
        ws::tEventDataWriteList events;
        MakeEvents(size, types, events);
        double worstCpu = 0;
        for (int tolerance : {0, 10}) {
            ws::TPatternMatchSettings match;
            match.DurationTolerance = tolerance;
            match.IntervalTolerance = tolerance;
            ws::TPatternSelectionFilter filter;
            double best = 1e30, bestSearch = 0, bestCpu = 1e30;
            int32_t depth = 0;
            int64_t found = 0, occurrences = 0, nodes = 0, treeBytes = 0;
            for (int repeat = 0; repeat < 3; ++repeat) {
                ws::TPatternSearch engine;
                const double c0 = CpuSeconds();
                const auto t0 = std::chrono::steady_clock::now();
                depth = engine.SearchAllLengths(types, events, match);
                const double searchSeconds = Seconds(t0);
                nodes = engine.Tree().NodeCount();
                treeBytes = engine.Tree().MemoryBytes();
                engine.Filter(filter);
                engine.LengthStatistics();
                const double s = Seconds(t0);
                bestCpu = std::min(bestCpu, CpuSeconds() - c0);
                found = engine.Result().Count();
                occurrences = engine.ResultOccurrences().Count();
                if (s < best) {
                    best = s;
                    bestSearch = searchSeconds;
                }
            }
            std::printf("%-8d %-10d %8d %10lld %10lld %8.3f %10lld %10.1f %12.1f %10.3f\n", size, tolerance, depth,
                        static_cast<long long>(found), static_cast<long long>(occurrences), best,
                        static_cast<long long>(nodes), treeBytes / 1048576.0, PeakKiB() / 1024.0, bestSearch);
            std::fflush(stdout);
            worstCpu = std::max(worstCpu, bestCpu);
        }
        const double peakMegabytes = PeakKiB() * 1024.0 / 1e6;
        std::printf("goal %d events: processor %.3f s = %.2f x %.0f s, peak RSS %.1f MB = %.2f x %.0f MB\n", size, worstCpu,
                    worstCpu / kGoalSeconds, kGoalSeconds, peakMegabytes, peakMegabytes / kGoalMegabytes, kGoalMegabytes);
        std::fflush(stdout);
    }
    return 0;
}
