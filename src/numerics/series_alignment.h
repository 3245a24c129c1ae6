#pragma once
// A second signal B read at the times of a first signal A, for point-by-point arithmetic, and the
// pairing of two signals' values at the times they share.
#include <cstdint>
#include <span>
#include <vector>

namespace ws {

// Two day-number times are the same when they differ by less than this.
inline constexpr double SameTimeTolerance = 1e-8;

enum class TAlignMode {
    LastValue,    // "Last Value": B's latest value at or before t (B's first value before its start)
    Interpolate,  // "Interpolate": linear between B's neighbours of t; 0 outside B's time span
    MatchTime,    // "Match in Time (0 if no match)": B's value at the same time, else 0
};

// B's value at each of A's times (out has A's length). Both time arrays ascend. B's points are walked
// once: the index moves past every B time at or before t (the same time counting as before), so of
// several B points at one time the last one is read. Interpolation between (t0, v0) and (t1, v1) with
// t1 = t0 gives (v0 + v1) / 2. Without B points out is all 0.
void AlignSeries(std::span<const double> aTimes, std::span<const double> bTimes, std::span<const double> bValues,
                 TAlignMode mode, std::span<double> out);

// The values of two signals at the times both have, in time order. Times of one signal that are the
// same (within SameTimeTolerance of the first of them) make one time whose value is their mean.
struct TTimePairs {
    std::vector<double> Times, X, Y;
};
void PairByTime(std::span<const double> aTimes, std::span<const double> aValues, std::span<const double> bTimes,
                std::span<const double> bValues, TTimePairs& out);

} // namespace ws
