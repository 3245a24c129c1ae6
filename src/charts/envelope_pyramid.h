#pragma once
// Minimum/maximum envelopes of a point array at halving resolutions, so a chart can draw millions of
// points as one vertical stroke per pixel column without visiting every point at each repaint, and
// can give the statistics of the visible time window (largest and smallest value with their first
// position, sum, count) in logarithmic time. The pyramid reads the points where they are (a view over
// ArrayOfSignalPoint); it never copies them.
#include <cstdint>
#include <vector>

#include "model/signal_point.h"

namespace ws::ui {

struct TRangeStatistics {
    bool HasValue = false;   // at least one number in the range
    double Max = 0, Min = 0;
    int32_t MaxIndex = -1;   // first occurrence of the largest value
    int32_t MinIndex = -1;   // first occurrence of the smallest value
    long double Sum = 0;
    int32_t Count = 0;       // numbers in the range (NaN values are empty points)
};

class TEnvelopePyramid {
public:
    static constexpr int32_t BucketShift = 6;  // 64 points per finest bucket
    static constexpr int32_t BucketSize = 1 << BucketShift;
    // From this many points on the envelopes are built by several threads.
    static constexpr int32_t ParallelPoints = 1 << 20;

    // (Re)builds over the points; the points must stay where they are until the next Build.
    void Build(const SignalPoint* points, int32_t count);
    void Clear();
    int32_t Count() const { return count_; }
    // Smallest and largest value of points [first, last), NaN values skipped. False (lo/hi untouched)
    // when the range holds no number. Work: at most two partial buckets plus two buckets per level.
    bool MinMax(int32_t first, int32_t last, double& lo, double& hi) const;
    // Everything about points [first, last) the time-window statistics need.
    TRangeStatistics Statistics(int32_t first, int32_t last) const;
    // Bytes held by the envelopes (the points are not counted).
    size_t MemoryBytes() const;

private:
    struct Envelope {
        double Lo, Hi;
        int32_t LoIndex, HiIndex;  // first occurrence; -1 when the bucket holds no number
    };
    static void Merge(Envelope& into, const Envelope& e);
    Envelope ScanRange(int32_t first, int32_t last) const;
    Envelope Query(int32_t first, int32_t last) const;

    const SignalPoint* points_ = nullptr;
    int32_t count_ = 0;
    std::vector<std::vector<Envelope>> levels_;
    // Running sums and counts of numbers over the finest buckets: entry b covers buckets [0, b).
    std::vector<long double> prefixSum_;
    std::vector<int32_t> prefixCount_;
};

} // namespace ws::ui
