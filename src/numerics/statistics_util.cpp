#include "numerics/statistics_util.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/errors.h"
#include "numerics/sort_key.h"

namespace ws {

namespace {

// Most significant digit bucket sort over the bits in which the keys differ: one counting pass
// spreads the keys over up to 2^16 buckets by their offset from the smallest key; buckets that still
// hold different keys are sorted the same way. Logger values (a narrow range at a fixed resolution)
// mostly end up one distinct value per bucket after the first pass.
void SortKeys(uint64_t* a, uint64_t* tmp, size_t n) {
    if (n <= 48) {
        for (size_t i = 1; i < n; ++i) {
            uint64_t k = a[i];
            size_t j = i;
            for (; j > 0 && a[j - 1] > k; --j) a[j] = a[j - 1];
            a[j] = k;
        }
        return;
    }
    uint64_t mn = a[0], mx = a[0];
    for (size_t i = 1; i < n; ++i) {
        mn = std::min(mn, a[i]);
        mx = std::max(mx, a[i]);
    }
    if (mn == mx) return;
    const uint64_t range = mx - mn;
    const int rangeBits = std::bit_width(range);
    const int bucketBits = std::clamp(static_cast<int>(std::bit_width(n)), 4, 16);
    const int shift = rangeBits > bucketBits ? rangeBits - bucketBits : 0;
    const size_t buckets = static_cast<size_t>(range >> shift) + 1;
    std::vector<uint32_t> start(buckets + 1, 0);
    for (size_t i = 0; i < n; ++i) ++start[((a[i] - mn) >> shift) + 1];
    for (size_t b = 1; b <= buckets; ++b) start[b] += start[b - 1];
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i) tmp[next[(a[i] - mn) >> shift]++] = a[i];
    std::memcpy(a, tmp, n * sizeof(uint64_t));
    if (shift == 0) return; // every bucket holds a single key value
    for (size_t b = 0; b < buckets; ++b) {
        const size_t size = start[b + 1] - start[b];
        if (size > 1) SortKeys(a + start[b], tmp + start[b], size);
    }
}

// Rounds half to even in extended precision without the library call (which also guards the
// floating-point flags and dominated the period statistics): adding and removing 1.5 * 2^63 leaves the
// nearest integer in the 64-bit mantissa. Values of 2^62 and more are integers already.
inline long double RoundHalfEven(long double x) {
    constexpr long double magic = 13835058055282163712.0L; // 1.5 * 2^63
    if (!(std::fabs(x) < 4611686018427387904.0L)) return x; // 2^62; NaN passes through
    return (x + magic) - magic;
}

} // namespace

std::string StatisticName(int32_t code) {
    static const char* const names[StatisticKindCount] = {
        "Max",      "Min",         "Mean",   "Mode",  "Std. dev.", "Points", "Energy",    "Kurtosis", "Skewness",
        "Occurrences", "Median",   "Total",  "Range", "Middle",    "Rel. Dur.", "RSD",    "Variance"};
    if (code < 0 || code >= StatisticKindCount) return {};
    return names[code];
}

void TStatisticsUtil::ResetStatistics() {
    Minimum = Maximum = Mean = Total = Energy = Median = Mode = Kurtosis = Skewness = StdDev = Variance = 0;
    Count = 0;
}

void TStatisticsUtil::SortValues(std::span<const double> values) {
    const size_t n = values.size();
    keys_.resize(n);
    for (size_t i = 0; i < n; ++i) keys_[i] = SortKeyOf(values[i]);
    keysTmp_.resize(n);
    SortKeys(keys_.data(), keysTmp_.data(), n);
    sorted_.resize(n);
    for (size_t i = 0; i < n; ++i) sorted_[i] = ValueOfSortKey(keys_[i]);
}

void TStatisticsUtil::ComputeSpread(long double mean) {
    const size_t n = sorted_.size();
    const double* x = sorted_.data();
    // A constant series has no spread at all; computing it from a rounded mean would give noise
    // (and a meaningless kurtosis and skewness of that noise).
    if (x[0] == x[n - 1]) {
        mean = x[0];
        Mean = x[0];
    }

    // Mode: the value of the single longest run of equal values (equal within 1e-8 of the run's
    // first value), when that run has more than one value; otherwise the mean.
    size_t bestLen = 0, bestStart = 0;
    bool tie = false;
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && std::fabs(x[j] - x[i]) < 1e-8) ++j;
        size_t len = j - i;
        if (len > bestLen) {
            bestLen = len;
            bestStart = i;
            tie = false;
        } else if (len == bestLen) {
            tie = true;
        }
        i = j;
    }
    Mode = (bestLen > 1 && !tie) ? x[bestStart] : static_cast<double>(mean);

    long double s2 = 0, s3 = 0, s4 = 0;
    if (x[0] != x[n - 1]) {
        for (size_t i = 0; i < n; ++i) {
            long double d = static_cast<long double>(x[i]) - mean;
            long double d2 = d * d;
            s2 += d2;
            s3 += d2 * d;
            s4 += d2 * d2;
        }
    }
    const long double ln = static_cast<long double>(n);
    const long double m2 = s2 / ln, m3 = s3 / ln, m4 = s4 / ln;
    Variance = static_cast<double>(m2);
    StdDev = static_cast<double>(std::sqrt(m2));

    // The bias corrections divide by n-2 and n-3: below those sizes, and without any spread,
    // the shape statistics are 0 rather than a division by zero.
    Kurtosis = 0;
    if (n > 3 && m2 != 0) {
        long double a = (ln - 1) * (ln + 1) / ((ln - 2) * (ln - 3));
        long double b = 3 * (ln - 1) * (ln - 1) / ((ln - 2) * (ln - 3));
        Kurtosis = static_cast<double>(a * (m4 / (m2 * m2)) - b);
    }
    Skewness = 0;
    if (n > 2 && m2 != 0) {
        Skewness = static_cast<double>((m3 / std::pow(m2, 1.5L)) * (std::sqrt(ln * (ln - 1)) / (ln - 2)));
    }

    if (n % 2 == 1) Median = x[n / 2];
    else Median = static_cast<double>((static_cast<long double>(x[n / 2 - 1]) + x[n / 2]) / 2);
}

void TStatisticsUtil::ComputePlainStatistics(std::span<const double> values) {
    ResetStatistics();
    const size_t n = values.size();
    if (n == 0) return;
    if (n > static_cast<size_t>(INT32_MAX)) throw ERangeError();
    Count = static_cast<int32_t>(n);
    double mn = values[0], mx = values[0];
    long double total = values[0];
    for (size_t i = 1; i < n; ++i) {
        double v = values[i];
        if (!(mn <= v)) mn = v;
        if (!(mx >= v)) mx = v;
        total += v;
    }
    Minimum = mn;
    Maximum = mx;
    Total = static_cast<double>(total);
    long double mean = total / static_cast<long double>(n);
    Mean = static_cast<double>(mean);
    Energy = 0;
    SortValues(values);
    ComputeSpread(mean);
}

void TStatisticsUtil::ComputeStatisticsOfPeriod(std::span<const double> times, std::span<const double> values,
                                                double periodLength, bool excludeFirst, bool excludeLast,
                                                bool timeWeighted) {
    ResetStatistics();
    if (times.size() != values.size()) throw ERangeError();
    const size_t size = values.size();
    const size_t a = excludeFirst ? 1 : 0;
    const size_t end = (excludeLast && size > 0) ? size - 1 : size; // one past the last used entry
    if (end <= a) return;
    const size_t n = end - a;
    if (n > static_cast<size_t>(INT32_MAX)) throw ERangeError();
    const double* t = times.data();
    const double* x = values.data();
    Count = static_cast<int32_t>(n);

    double mn = x[a], mx = x[a];
    long double sum = x[a];
    for (size_t i = a + 1; i < end; ++i) {
        double v = x[i];
        if (!(mn <= v)) mn = v;
        if (!(mx >= v)) mx = v;
        sum += v;
    }
    Minimum = mn;
    Maximum = mx;
    long double mean = sum / static_cast<long double>(n);
    long double total = sum;
    if (timeWeighted) {
        long double integral = 0;
        for (size_t i = a; i + 1 < end; ++i)
            integral += (static_cast<long double>(x[i]) + x[i + 1]) / 2 * (static_cast<long double>(t[i + 1]) - t[i]);
        total = integral;
        // Divide by the time the used entries cover, not the nominal period: a period only partly
        // covered by data must still average a constant signal to itself. Entries all at one time
        // cover nothing; their plain mean is the only sensible average then.
        long double covered = static_cast<long double>(t[end - 1]) - t[a];
        if (covered != 0) mean = integral / covered;
    }
    Total = static_cast<double>(total);
    Mean = static_cast<double>(mean);

    // Energy: each entry weighs half the gap to its neighbours, in whole seconds; the weighted sum is
    // scaled from the covered span to the whole period.
    const long double secondsPerDay = 86400.0L;
    if (n == 1) {
        Energy = static_cast<double>(RoundHalfEven(static_cast<long double>(periodLength) * secondsPerDay) * x[a]);
    } else {
        long double weighted = 0;
        for (size_t i = a; i < end; ++i) {
            long double gap;
            if (i == a) gap = static_cast<long double>(t[i + 1]) - t[i];
            else if (i == end - 1) gap = static_cast<long double>(t[i]) - t[i - 1];
            else gap = static_cast<long double>(t[i + 1]) - t[i - 1];
            weighted += RoundHalfEven(gap / 2 * secondsPerDay) * x[i];
        }
        long double span = static_cast<long double>(t[end - 1]) - t[a];
        if (span != 0) Energy = static_cast<double>(periodLength * weighted / span);
        else Energy = static_cast<double>(RoundHalfEven(static_cast<long double>(periodLength) * secondsPerDay) * mean);
    }

    SortValues(values.subspan(a, n));
    ComputeSpread(mean);
}

double TStatisticsUtil::Value(int32_t kind) const {
    switch (static_cast<TStatisticKind>(kind)) {
    case TStatisticKind::Max: return Maximum;
    case TStatisticKind::Min: return Minimum;
    case TStatisticKind::Mean: return Mean;
    case TStatisticKind::Mode: return Mode;
    case TStatisticKind::StdDev: return StdDev;
    case TStatisticKind::Points:
    case TStatisticKind::Occurrences: return Count;
    case TStatisticKind::Energy: return Energy;
    case TStatisticKind::Kurtosis: return Kurtosis;
    case TStatisticKind::Skewness: return Skewness;
    case TStatisticKind::Median: return Median;
    case TStatisticKind::Total: return Total;
    case TStatisticKind::Range: return std::fabs(Maximum - Minimum);
    case TStatisticKind::Middle: return (Maximum + Minimum) / 2;
    case TStatisticKind::RSD: return Mean == 0 ? 0.0 : StdDev / Mean * 100;
    case TStatisticKind::Variance: return Variance;
    default: return 0;
    }
}

void TStatisticsUtil::LayoutValues(const TStatisticsUtil* kernel, std::span<const int32_t> layout,
                                   std::span<double> out) {
    if (out.size() < layout.size()) throw ERangeError();
    for (size_t i = 0; i < layout.size(); ++i) out[i] = kernel ? kernel->Value(layout[i]) : 0.0;
}

} // namespace ws
