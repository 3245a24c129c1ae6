#include "numerics/correlation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace ws {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double Mean(std::span<const double> v) {
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}

// Ranks 1..n, ties sharing their mean rank. Sorts (value, index) pairs in place: contiguous, no
// indirection in the comparisons.
std::vector<double> Ranks(std::span<const double> v) {
    const size_t n = v.size();
    std::vector<std::pair<double, size_t>> sorted(n);
    for (size_t i = 0; i < n; ++i) sorted[i] = {v[i], i};
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> rank(n);
    for (size_t i = 0; i < n;) {
        size_t e = i + 1;
        while (e < n && sorted[e].first == sorted[i].first) ++e;
        const double r = (static_cast<double>(i + 1) + static_cast<double>(e)) / 2;
        for (size_t k = i; k < e; ++k) rank[sorted[k].second] = r;
        i = e;
    }
    return rank;
}

// Pairs tied in runs of equal values of a sorted array: sum of t (t - 1) / 2.
int64_t TiedPairs(std::span<const double> sorted) {
    int64_t ties = 0;
    for (size_t i = 0; i < sorted.size();) {
        size_t e = i + 1;
        while (e < sorted.size() && sorted[e] == sorted[i]) ++e;
        const auto t = static_cast<int64_t>(e - i);
        ties += t * (t - 1) / 2;
        i = e;
    }
    return ties;
}

// Bottom-up merge sort of v counting the exchanges an insertion sort would make.
int64_t SortCountingExchanges(std::vector<double>& v) {
    const size_t n = v.size();
    std::vector<double> buffer(n);
    int64_t exchanges = 0;
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                if (v[j] < v[i]) {
                    exchanges += static_cast<int64_t>(mid - i);
                    buffer[k++] = v[j++];
                } else {
                    buffer[k++] = v[i++];
                }
            }
            while (i < mid) buffer[k++] = v[i++];
            while (j < hi) buffer[k++] = v[j++];
        }
        v.swap(buffer);
    }
    return exchanges;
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
    const std::vector<double> rx = Ranks(x.first(n)), ry = Ranks(y.first(n));
    return PearsonR(rx, ry);
}

double KendallTauB(std::span<const double> x, std::span<const double> y) {
    const size_t n = std::min(x.size(), y.size());
    if (n < 2) return NaN;
    // Sorted by x, then y.
    std::vector<std::pair<double, double>> pairs(n);
    for (size_t i = 0; i < n; ++i) pairs[i] = {x[i], y[i]};
    std::sort(pairs.begin(), pairs.end());
    std::vector<double> xs(n), ys(n);
    for (size_t i = 0; i < n; ++i) {
        xs[i] = pairs[i].first;
        ys[i] = pairs[i].second;
    }
    pairs = {};
    const int64_t xTies = TiedPairs(xs);
    // Pairs tied on both sides.
    int64_t jointTies = 0;
    for (size_t i = 0; i < n;) {
        size_t e = i + 1;
        while (e < n && xs[e] == xs[i] && ys[e] == ys[i]) ++e;
        const auto t = static_cast<int64_t>(e - i);
        jointTies += t * (t - 1) / 2;
        i = e;
    }
    const int64_t exchanges = SortCountingExchanges(ys);
    const int64_t yTies = TiedPairs(ys);
    const auto total = static_cast<int64_t>(n) * static_cast<int64_t>(n - 1) / 2;
    const double numerator = static_cast<double>(total - xTies - yTies + jointTies - 2 * exchanges);
    const double denominator =
        std::sqrt(static_cast<double>(total - xTies)) * std::sqrt(static_cast<double>(total - yTies));
    if (denominator == 0) return NaN;
    return std::clamp(numerator / denominator, -1.0, 1.0);
}

TCorrelationCoefficients Correlate(std::span<const double> x, std::span<const double> y) {
    TCorrelationCoefficients c;
    c.Pairs = static_cast<int64_t>(std::min(x.size(), y.size()));
    c.Covariance = SampleCovariance(x, y);
    c.Pearson = PearsonR(x, y);
    c.Spearman = SpearmanRho(x, y);
    c.KendallTau = KendallTauB(x, y);
    return c;
}

} // namespace ws
