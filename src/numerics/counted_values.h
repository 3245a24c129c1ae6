#pragma once
// Statistics of sorted distinct values x[0..m) that occur c[i] times each, giving exactly the digits the
// same statistics over the full sorted list give (every term added once per occurrence, in order). c is
// a count array, or OnePerValue for a sorted list itself.
#include <cmath>
#include <cstddef>

namespace ws {

struct OnePerValue {
    unsigned operator[](size_t) const { return 1; }
};

// The value starting the single longest run of values within 1e-8 of the run's first value; fallback
// when the longest run is one value long or two runs are equally long.
template <class Counts>
double ModeOfCounts(const double* x, const Counts& c, size_t m, double fallback) {
    size_t bestLen = 0, bestStart = 0;
    bool tie = false;
    for (size_t i = 0; i < m;) {
        size_t len = static_cast<size_t>(c[i]);
        size_t j = i + 1;
        for (; j < m && std::fabs(x[j] - x[i]) < 1e-8; ++j) len += static_cast<size_t>(c[j]);
        if (len > bestLen) {
            bestLen = len;
            bestStart = i;
            tie = false;
        } else if (len == bestLen) {
            tie = true;
        }
        i = j;
    }
    return (bestLen > 1 && !tie) ? x[bestStart] : fallback;
}

// The sums of the second, third and fourth powers of the deviations from mean.
template <class Counts>
void DeviationSumsOfCounts(const double* x, const Counts& c, size_t m, long double mean, long double& s2,
                           long double& s3, long double& s4) {
    s2 = s3 = s4 = 0;
    for (size_t i = 0; i < m; ++i) {
        const long double d = static_cast<long double>(x[i]) - mean;
        const long double d2 = d * d, d3 = d2 * d, d4 = d2 * d2;
        for (auto r = c[i]; r > 0; --r) {
            s2 += d2;
            s3 += d3;
            s4 += d4;
        }
    }
}

} // namespace ws
