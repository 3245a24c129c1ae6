/*
 * Builds and queries a min/max tree over a borrowed point array. Build scans the points once into
 * 64-point buckets, recording each bucket's envelope, sum and count of numbers. It then pairs
 * neighbouring buckets level by level up to a single root. Query scans the partial buckets at both
 * ends point by point and walks the levels bottom-up for the whole buckets, taking at most two
 * nodes per level. Statistics reuses that split and takes the sum and count of whole buckets from
 * the prefix arrays. NaN values are empty points throughout, and an envelope index of -1 means no
 * number.
 */
#include "charts/envelope_pyramid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace ws::ui {

namespace {
constexpr double Inf = std::numeric_limits<double>::infinity();
} // namespace

// An empty side (index -1) never replaces a value, and an empty target takes any value. On equal
// values the smaller index wins, so the result names the first occurrence in whatever order
// envelopes arrive.
void TEnvelopePyramid::Merge(Envelope& into, const Envelope& e) {
    // Ties keep the earlier position: callers merge left to right or compare indices.
    if (e.LoIndex >= 0 && (into.LoIndex < 0 || e.Lo < into.Lo || (e.Lo == into.Lo && e.LoIndex < into.LoIndex))) {
        into.Lo = e.Lo;
        into.LoIndex = e.LoIndex;
    }
    if (e.HiIndex >= 0 && (into.HiIndex < 0 || e.Hi > into.Hi || (e.Hi == into.Hi && e.HiIndex < into.HiIndex))) {
        into.Hi = e.Hi;
        into.HiIndex = e.HiIndex;
    }
}

TEnvelopePyramid::Envelope TEnvelopePyramid::ScanRange(int32_t first, int32_t last) const {
    // Infinite starting bounds are replaced by any number. A range of only NaNs, or no points,
    // returns with both indices -1. Strict < and > keep the first occurrence of a repeated
    // extreme.
    Envelope e{Inf, -Inf, -1, -1};
    for (int32_t i = first; i < last; ++i) {
        const double v = points_[i].Value;
        if (std::isnan(v)) continue;
        if (v < e.Lo) {
            e.Lo = v;
            e.LoIndex = i;
        }
        if (v > e.Hi) {
            e.Hi = v;
            e.HiIndex = i;
        }
    }
    return e;
}

void TEnvelopePyramid::Clear() {
    points_ = nullptr;
    count_ = 0;
    levels_.clear();
    prefixSum_.clear();
    prefixCount_.clear();
}

void TEnvelopePyramid::Build(const SignalPoint* points, int32_t count) {
    Clear();
    points_ = points;
    // A null pointer or a non-positive count gives count_ 0, so every later query sees an empty
    // range.
    count_ = count > 0 && points ? count : 0;
    // Below 64 points no levels are built, and Query then always scans point by point.
    if (count_ < BucketSize) return;
    // Rounds up so a trailing partial bucket gets its own entry: 130 points give 3 buckets.
    const size_t buckets = (static_cast<size_t>(count_) + BucketSize - 1) / BucketSize;
    std::vector<Envelope> level(buckets);
    prefixSum_.assign(buckets + 1, 0.0L);
    prefixCount_.assign(buckets + 1, 0);
    // One pass over the points: envelope, sum and count of every bucket. Large arrays are split
    // between threads; each bucket is written by one of them only.
    std::vector<double> sums(buckets, 0.0);
    std::vector<int32_t> counts(buckets, 0);
    auto scan = [&](size_t fromBucket, size_t toBucket) {
        for (size_t b = fromBucket; b < toBucket; ++b) {
            const int32_t first = static_cast<int32_t>(b) * BucketSize;
            const int32_t last = std::min(count_, first + BucketSize);
            Envelope e{Inf, -Inf, -1, -1};
            double sum = 0;
            int32_t n = 0;
            for (int32_t i = first; i < last; ++i) {
                const double v = points_[i].Value;
                if (v != v) continue;  // NaN: an empty point
                if (v < e.Lo) {
                    e.Lo = v;
                    e.LoIndex = i;
                }
                if (v > e.Hi) {
                    e.Hi = v;
                    e.HiIndex = i;
                }
                sum += v;
                ++n;
            }
            level[b] = e;
            sums[b] = sum;
            counts[b] = n;
        }
    };
    // Several threads only from 2^20 points; the count is clamped to 1..4, so a
    // hardware_concurrency of 0 still gives one thread.
    const unsigned threads = count_ >= ParallelPoints ? std::clamp(std::thread::hardware_concurrency(), 1u, 4u) : 1u;
    std::vector<std::thread> workers;
    // Thread t scans buckets [buckets*t/threads, buckets*(t+1)/threads). With 20000 buckets and 4
    // threads, the workers get 5000-10000, 10000-15000 and 15000-20000, and the calling thread
    // gets 0-5000.
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(scan, buckets * t / threads, buckets * (t + 1) / threads);
    scan(0, buckets / threads);
    // All workers must finish before sums and counts are read into the prefix arrays.
    for (std::thread& w : workers) w.join();
    for (size_t b = 0; b < buckets; ++b) {
        prefixSum_[b + 1] = prefixSum_[b] + sums[b];
        prefixCount_[b + 1] = prefixCount_[b] + counts[b];
    }
    levels_.push_back(std::move(level));
    // Each level halves the one below, rounding up, and an odd last node is copied alone. For
    // example, 5 buckets give levels of 3, 2 and 1 nodes.
    while (levels_.back().size() > 1) {
        const std::vector<Envelope>& below = levels_.back();
        std::vector<Envelope> up((below.size() + 1) / 2);
        for (size_t j = 0; j < up.size(); ++j) {
            Envelope e = below[2 * j];
            if (2 * j + 1 < below.size()) Merge(e, below[2 * j + 1]);
            up[j] = e;
        }
        levels_.push_back(std::move(up));
    }
}

TEnvelopePyramid::Envelope TEnvelopePyramid::Query(int32_t first, int32_t last) const {
    // Ranges under 128 points, or a pyramid without levels, are scanned directly.
    if (levels_.empty() || last - first < 2 * BucketSize) return ScanRange(first, last);
    // Partial buckets at both ends point by point, whole buckets through the levels.
    int32_t ba = (first + BucketSize - 1) >> BucketShift;
    int32_t bb = last >> BucketShift;
    Envelope e = ScanRange(first, ba << BucketShift);
    Merge(e, ScanRange(bb << BucketShift, last));
    // At each level an odd ba is taken alone, because its parent would also cover ba-1; an odd bb
    // takes bb-1; then both halve. For ba=2 and bb=15 this takes bucket 14, then nodes covering
    // 2-3 and 12-13, then 4-7 and 8-11, and stops at ba=bb=1.
    for (size_t k = 0; ba < bb && k < levels_.size(); ++k) {
        const std::vector<Envelope>& level = levels_[k];
        if (ba & 1) Merge(e, level[ba++]);
        if (bb & 1) Merge(e, level[--bb]);
        ba >>= 1;
        bb >>= 1;
    }
    return e;
}

bool TEnvelopePyramid::MinMax(int32_t first, int32_t last, double& lo, double& hi) const {
    // The range is clamped to [0, count_); an empty or inverted range returns false and leaves lo
    // and hi as they were.
    first = std::max(first, 0);
    last = std::min(last, count_);
    if (first >= last) return false;
    const Envelope e = Query(first, last);
    // The range held only NaN values.
    if (e.LoIndex < 0) return false;
    lo = e.Lo;
    hi = e.Hi;
    return true;
}

TRangeStatistics TEnvelopePyramid::Statistics(int32_t first, int32_t last) const {
    TRangeStatistics s;
    first = std::max(first, 0);
    last = std::min(last, count_);
    if (first >= last) return s;
    const Envelope e = Query(first, last);
    if (e.LoIndex < 0) return s;
    s.HasValue = true;
    s.Max = e.Hi;
    s.MaxIndex = e.HiIndex;
    s.Min = e.Lo;
    s.MinIndex = e.LoIndex;
    auto addRaw = [&](int32_t a, int32_t b) {
        for (int32_t i = a; i < b; ++i) {
            const double v = points_[i].Value;
            if (std::isnan(v)) continue;
            s.Sum += v;
            ++s.Count;
        }
    };
    // Same split as Query. The numbers of whole buckets [ba, bb) are prefixSum_[bb] -
    // prefixSum_[ba], and likewise for the counts.
    if (levels_.empty() || last - first < 2 * BucketSize) {
        addRaw(first, last);
    } else {
        const int32_t ba = (first + BucketSize - 1) >> BucketShift;
        const int32_t bb = last >> BucketShift;
        addRaw(first, ba << BucketShift);
        s.Sum += prefixSum_[bb] - prefixSum_[ba];
        s.Count += prefixCount_[bb] - prefixCount_[ba];
        addRaw(bb << BucketShift, last);
    }
    return s;
}

size_t TEnvelopePyramid::MemoryBytes() const {
    // Only the levels and prefix arrays are counted; the points are borrowed.
    size_t n = prefixSum_.size() * sizeof(long double) + prefixCount_.size() * sizeof(int32_t);
    for (const auto& l : levels_) n += l.size() * sizeof(Envelope);
    return n;
}

} // namespace ws::ui
