#include "numerics/correlation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "numerics/sort_key.h"

namespace ws {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double Mean(std::span<const double> v) {
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}

// -0 and 0 share a key.
inline uint64_t OrderKey(double v) { return SortKeyOf(v + 0.0); }

struct KeyedIndex {
    uint64_t Key;
    uint32_t Index;
};

// Stable least-significant-digit radix sort by Key, 11 bits per pass (six passes, a count table that
// stays in the first-level cache); digits every key shares are skipped. scratch has v's size.
void RadixSort(std::vector<KeyedIndex>& v, std::vector<KeyedIndex>& scratch) {
    constexpr int Bits = 11, Passes = (64 + Bits - 1) / Bits;
    constexpr uint64_t Mask = (uint64_t{1} << Bits) - 1;
    const size_t n = v.size();
    std::vector<std::array<size_t, Mask + 1>> counts(Passes);
    for (const KeyedIndex& r : v)
        for (int b = 0; b < Passes; ++b) ++counts[b][(r.Key >> (Bits * b)) & Mask];
    for (int b = 0; b < Passes; ++b) {
        const int shift = Bits * b;
        std::array<size_t, Mask + 1>& c = counts[b];
        if (c[(v[0].Key >> shift) & Mask] == n) continue;
        size_t sum = 0;
        for (size_t& k : c) {
            const size_t t = k;
            k = sum;
            sum += t;
        }
        for (const KeyedIndex& r : v) scratch[c[(r.Key >> shift) & Mask]++] = r;
        v.swap(scratch);
    }
}

// The pairs ranked on both sides, from two stable sorts: by y, then by x over that order, which
// leaves them ordered by x then y.
struct PairOrder {
    std::vector<KeyedIndex> ByXY;  // x's keys
    std::vector<double> RankX, RankY;  // 1..n, ties sharing their mean rank
    std::vector<uint32_t> GroupY;      // which of y's distinct values, counted from the smallest
    int64_t YTies = 0;                 // pairs tied on y
};

// Calls f(first, end) for each run of equal keys of a sorted array.
template <class F>
void ForEachRun(const std::vector<KeyedIndex>& sorted, F f) {
    const size_t n = sorted.size();
    for (size_t i = 0; i < n;) {
        size_t e = i + 1;
        while (e < n && sorted[e].Key == sorted[i].Key) ++e;
        f(i, e);
        i = e;
    }
}

void AssignRanks(const std::vector<KeyedIndex>& sorted, std::vector<double>& rank) {
    rank.resize(sorted.size());
    ForEachRun(sorted, [&](size_t i, size_t e) {
        const double r = (static_cast<double>(i + 1) + static_cast<double>(e)) / 2;
        for (size_t k = i; k < e; ++k) rank[sorted[k].Index] = r;
    });
}

PairOrder OrderPairs(std::span<const double> x, std::span<const double> y) {
    const size_t n = x.size();
    PairOrder o;
    std::vector<KeyedIndex> v(n), scratch(n);
    for (size_t i = 0; i < n; ++i) v[i] = {OrderKey(y[i]), static_cast<uint32_t>(i)};
    RadixSort(v, scratch);
    AssignRanks(v, o.RankY);
    o.GroupY.resize(n);
    uint32_t group = 0;
    ForEachRun(v, [&](size_t i, size_t e) {
        for (size_t k = i; k < e; ++k) o.GroupY[v[k].Index] = group;
        ++group;
        const auto t = static_cast<int64_t>(e - i);
        o.YTies += t * (t - 1) / 2;
    });
    for (KeyedIndex& r : v) r.Key = OrderKey(x[r.Index]);
    RadixSort(v, scratch);
    AssignRanks(v, o.RankX);
    o.ByXY = std::move(v);
    return o;
}

// Sorts v counting the exchanges an insertion sort would make: insertion sort of small blocks, then a
// bottom-up merge without branches on the data (the comparisons of random data are coin tosses).
int64_t SortCountingExchanges(std::vector<uint32_t>& v) {
    constexpr size_t Block = 16;
    const size_t n = v.size();
    int64_t exchanges = 0;
    for (size_t lo = 0; lo < n; lo += Block) {
        const size_t hi = std::min(lo + Block, n);
        for (size_t i = lo + 1; i < hi; ++i) {
            const uint32_t x = v[i];
            size_t j = i;
            while (j > lo && x < v[j - 1]) {
                v[j] = v[j - 1];
                --j;
            }
            v[j] = x;
            exchanges += static_cast<int64_t>(i - j);
        }
    }
    std::vector<uint32_t> buffer(n);
    for (size_t width = Block; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                const uint32_t a = v[i], b = v[j];
                const bool right = b < a;
                buffer[k++] = right ? b : a;
                exchanges += right ? static_cast<int64_t>(mid - i) : 0;
                j += right;
                i += !right;
            }
            while (i < mid) buffer[k++] = v[i++];
            while (j < hi) buffer[k++] = v[j++];
        }
        v.swap(buffer);
    }
    return exchanges;
}

double SpearmanOf(const PairOrder& o) { return PearsonR(o.RankX, o.RankY); }

double KendallOf(const PairOrder& o) {
    const std::vector<KeyedIndex>& s = o.ByXY;
    const size_t n = s.size();
    int64_t xTies = 0, jointTies = 0;
    std::vector<uint32_t> ys(n);
    for (size_t i = 0; i < n; ++i) ys[i] = o.GroupY[s[i].Index];
    ForEachRun(s, [&](size_t i, size_t e) {
        const auto t = static_cast<int64_t>(e - i);
        xTies += t * (t - 1) / 2;
        // Pairs tied on both sides: within a run of one x, equal y are adjacent.
        for (size_t a = i; a < e;) {
            size_t b = a + 1;
            while (b < e && ys[b] == ys[a]) ++b;
            const auto u = static_cast<int64_t>(b - a);
            jointTies += u * (u - 1) / 2;
            a = b;
        }
    });
    const int64_t exchanges = SortCountingExchanges(ys);
    const int64_t yTies = o.YTies;
    const auto total = static_cast<int64_t>(n) * static_cast<int64_t>(n - 1) / 2;
    const double numerator = static_cast<double>(total - xTies - yTies + jointTies - 2 * exchanges);
    const double denominator =
        std::sqrt(static_cast<double>(total - xTies)) * std::sqrt(static_cast<double>(total - yTies));
    if (denominator == 0) return NaN;
    return std::clamp(numerator / denominator, -1.0, 1.0);
}

} // namespace

double SampleCovariance(std::span<const double> x, std::span<const double> y) {
    const size_t n = std::min(x.size(), y.size());
    if (n < 2) return NaN;
    const double mx = Mean(x.first(n)), my = Mean(y.first(n));
    double s = 0;
    for (size_t i = 0; i < n; ++i) s += (x[i] - mx) * (y[i] - my);
    return s / static_cast<double>(n - 1);
}

double PearsonR(std::span<const double> x, std::span<const double> y) {
    const size_t n = std::min(x.size(), y.size());
    if (n < 2) return NaN;
    const double mx = Mean(x.first(n)), my = Mean(y.first(n));
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double dx = x[i] - mx, dy = y[i] - my;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }
    if (sxx == 0 || syy == 0) return NaN;
    return std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
}

double SpearmanRho(std::span<const double> x, std::span<const double> y) {
    const size_t n = std::min(x.size(), y.size());
    if (n < 2) return NaN;
    return SpearmanOf(OrderPairs(x.first(n), y.first(n)));
}

double KendallTauB(std::span<const double> x, std::span<const double> y) {
    const size_t n = std::min(x.size(), y.size());
    if (n < 2) return NaN;
    return KendallOf(OrderPairs(x.first(n), y.first(n)));
}

TCorrelationCoefficients Correlate(std::span<const double> x, std::span<const double> y) {
    TCorrelationCoefficients c;
    c.Pairs = static_cast<int64_t>(std::min(x.size(), y.size()));
    c.Covariance = SampleCovariance(x, y);
    c.Pearson = PearsonR(x, y);
    // One ordering of the pairs serves both rank coefficients.
    const size_t n = static_cast<size_t>(c.Pairs);
    if (n < 2) {
        c.Spearman = c.KendallTau = NaN;
    } else {
        const PairOrder o = OrderPairs(x.first(n), y.first(n));
        c.Spearman = SpearmanOf(o);
        c.KendallTau = KendallOf(o);
    }
    return c;
}

} // namespace ws
