#pragma once
// Runs of strictly rising or falling values and the flat stretches between them: the kernel of the
// slope event detector, on the raw values.
#include <cstdint>
#include <span>
#include <vector>

namespace ws {

// Level of x for the slope-run detector: p when L[p-1] <= x < L[p] (p = 1..n-1), else n. Below L[0]
// therefore gives n, as does x >= L[n-1].
int32_t SlopeLevel(double x, std::span<const double> lower);

enum class TSlopeRunKind : int32_t { Rising, Falling, Flat };

// One event of the slope-run detector, from point StartPoint to point EndPoint. Level is the slope
// level as looked up (not yet mirrored).
struct TSlopeRun {
    TSlopeRunKind Kind;
    int32_t StartPoint;
    int32_t EndPoint;
    int32_t Level;
    long double Amplitude;
};

// The slope-run detector over the raw arrays. A run counts when it has at least minPoints points and
// its amplitude reaches |threshold|; the runs that do not, and equal neighbours, join flat stretches.
// A difference that is not a number (a NaN value) counts as flat.
void DetectSlopeRuns(std::span<const double> values, std::span<const double> lower, int32_t minPoints,
                     long double threshold, std::vector<TSlopeRun>& out);

} // namespace ws
