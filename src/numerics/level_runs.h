#pragma once
// Stretches of a series whose values stay within one band of a level table: the kernel of the level
// event detector, on the raw arrays.
#include <cstdint>
#include <span>
#include <vector>

namespace ws {

// Level of x for the level detector: 1 + the number of leading bounds L[1], L[2], ... that x reaches;
// n when x >= L[n-1]. Below L[0] gives 1.
int32_t BandLevel(double x, std::span<const double> lower);

// One stretch found by the level detector. Its start time is the time of StartPoint (the last point of
// the previous stretch, or the point before a skipped gap; point 0 for the first); it ends at EndPoint.
struct TLevelRun {
    int32_t Level;
    int32_t StartPoint;
    int32_t EndPoint;
};

// The level detector over the raw arrays, in one pass over the points; appends to out and returns the
// number of stretches found. cutSeconds > 0 ends a stretch at a time gap longer than that and skips
// the points after such gaps. ws::Error when lower is empty or times and values differ in length.
int64_t DetectLevelRuns(std::span<const double> times, std::span<const double> values, std::span<const double> lower,
                        double cutSeconds, std::vector<TLevelRun>& out);

} // namespace ws
