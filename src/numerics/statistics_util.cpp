#include "numerics/statistics_util.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/errors.h"
#include "numerics/counted_values.h"
#include "numerics/sort_key.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Variance, deviation, kurtosis and skewness from the sums of the central moments of n values.
void FinishMoments(TStatisticsUtil& k, long double s2, long double s3, long double s4, size_t n) {
    const long double ln = static_cast<long double>(n);
    const long double m2 = s2 / ln, m3 = s3 / ln, m4 = s4 / ln;
    k.Variance = static_cast<double>(m2);
    k.StdDev = static_cast<double>(std::sqrt(m2));

    // The bias corrections divide by n-2 and n-3: below those sizes, and without any spread,
    // the shape statistics are 0 rather than a division by zero.
    k.Kurtosis = 0;
    if (n > 3 && m2 != 0) {
        long double a = (ln - 1) * (ln + 1) / ((ln - 2) * (ln - 3));
        long double b = 3 * (ln - 1) * (ln - 1) / ((ln - 2) * (ln - 3));
        k.Kurtosis = static_cast<double>(a * (m4 / (m2 * m2)) - b);
    }
    k.Skewness = 0;
    if (n > 2 && m2 != 0) {
        k.Skewness = static_cast<double>((m3 / std::pow(m2, 1.5L)) * (std::sqrt(ln * (ln - 1)) / (ln - 2)));
    }
}

// Logger values come at a fixed resolution: a day of one-second samples holds a few thousand distinct
// numbers. Their distinct values with counts, in ascending order, stand for the sorted list, and
// counting them is much cheaper than sorting: each value goes to the bucket of its sort key's offset
// from the smallest, with buckets narrower than the resolution's steps, so that a bucket holds one
// distinct value; a bucket that meets a second one gives up and the caller sorts.
class DistinctCounter {
public:
    // Fills Values and Counts (ascending, -0 before +0) from values whose extremes are mn and mx;
    // false when a value is not finite or two distinct values share a bucket.
    bool Count(std::span<const double> values, double mn, double mx) {
        if (!std::isfinite(mn) || !std::isfinite(mx)) return false;
        const uint64_t lo = SortKeyOf(mn == 0 ? -0.0 : mn), hi = SortKeyOf(mx == 0 ? 0.0 : mx);
        if (hi < lo) return false;
        const uint64_t range = hi - lo;
        const int bits = std::clamp(static_cast<int>(std::bit_width(values.size())) - 1, 6, 16);
        const int rangeBits = static_cast<int>(std::bit_width(range));
        const int shift = rangeBits > bits ? rangeBits - bits : 0;
        const size_t size = static_cast<size_t>(range >> shift) + 1;
        if (slots_.size() < size) slots_.resize(size);
        if (used_.size() < (size + 63) / 64) used_.resize((size + 63) / 64, 0);
        const size_t words = (size + 63) / 64;

        // Without branches on the data: first occurrences come in no predictable order. A value
        // outside the extremes (not a number, an infinity) is counted in the last bucket and fails
        // the whole count, as does a bucket meeting a second distinct value.
        bool bad = false;
        for (const double v : values) {
            const uint64_t key = SortKeyOf(v);
            const uint64_t offset = key - lo;  // wraps to a huge number below lo
            bad |= offset > range;
            const size_t b = static_cast<size_t>(std::min(offset, range) >> shift);
            Slot& slot = slots_[b];
            const uint64_t count = slot.Count;
            bad |= (count != 0) & (slot.Key != key);
            slot.Key = key;
            slot.Count = count + 1;
            used_[b >> 6] |= uint64_t{1} << (b & 63);
        }
        const bool ok = !bad;

        Values.clear();
        Counts.clear();
        for (size_t w = 0; w < words; ++w) {
            for (uint64_t set = used_[w]; set != 0; set &= set - 1) {
                Slot& slot = slots_[w * 64 + static_cast<size_t>(std::countr_zero(set))];
                if (ok) {
                    Values.push_back(ValueOfSortKey(slot.Key));
                    Counts.push_back(static_cast<uint32_t>(slot.Count));
                }
                slot.Count = 0;
            }
            used_[w] = 0;
        }
        return ok;
    }

    std::vector<double> Values;
    std::vector<uint32_t> Counts;

private:
    struct Slot {
        uint64_t Key = 0;
        uint64_t Count = 0;
    };
    // Kept between calls, all counts 0 and no bucket marked, so that a walk over many periods
    // allocates once.
    std::vector<Slot> slots_;
    std::vector<uint64_t> used_;  // one bit per bucket holding a value
};

// The spread statistics of n values from their distinct values and counts: the same steps as over
// the sorted list (TStatisticsUtil::ComputeSpread), each distinct value standing for its run of equal
// values and its terms added once per value, in the same order, so the digits are the same.
void SpreadOfCounts(TStatisticsUtil& k, const DistinctCounter& c, long double mean, size_t n) {
    const size_t m = c.Values.size();
    const double* x = c.Values.data();
    const uint32_t* count = c.Counts.data();
    if (x[0] == x[m - 1]) {
        mean = x[0];
        k.Mean = x[0];
    }

    k.Mode = ModeOfCounts(x, count, m, static_cast<double>(mean));

    long double s2 = 0, s3 = 0, s4 = 0;
    if (x[0] != x[m - 1]) DeviationSumsOfCounts(x, count, m, mean, s2, s3, s4);
    FinishMoments(k, s2, s3, s4, n);

    // The values at sorted positions n/2 - 1 and n/2 (n >= 2 here).
    size_t below = 0, i = 0;
    while (below + count[i] <= n / 2) below += count[i++];
    const double upper = x[i];
    const double lower = n / 2 > below ? upper : x[i - 1];  // n >= 2 here
    if (n % 2 == 1) k.Median = upper;
    else k.Median = static_cast<double>((static_cast<long double>(lower) + upper) / 2);
}

// Spread statistics from counts for 64 values or more (k's extremes already set); false (nothing
// set) when they cannot be counted, and the caller sorts.
bool SpreadFromCounts(TStatisticsUtil& k, std::span<const double> values, long double mean) {
    thread_local DistinctCounter counter;
    const size_t n = values.size();
    if (n < 64 || !counter.Count(values, k.Minimum, k.Maximum)) return false;
    SpreadOfCounts(k, counter, mean, n);
    return true;
}

// The extremes as the loop "if (!(mn <= v)) mn = v" (and the same for the maximum) over the values
// in their order finds them, in independent lanes. False (mn and mx then not to be used) when a
// value is not a number or an extreme is a zero: which zero, -0 or +0, such a loop keeps depends on the
// order.
bool Extremes(const double* x, size_t n, double& mn, double& mx) {
    size_t i = 1;
    double lo = x[0], hi = x[0];
    bool nan = !(x[0] == x[0]);
#if defined(__SSE2__)
    // v < lo ? v : lo is what minpd computes, lane by lane.
    __m128d lo0 = _mm_set1_pd(x[0]), lo1 = lo0, hi0 = lo0, hi1 = lo0, odd = _mm_setzero_pd();
    for (; i + 4 <= n; i += 4) {
        const __m128d v0 = _mm_loadu_pd(x + i), v1 = _mm_loadu_pd(x + i + 2);
        lo0 = _mm_min_pd(v0, lo0);
        lo1 = _mm_min_pd(v1, lo1);
        hi0 = _mm_max_pd(v0, hi0);
        hi1 = _mm_max_pd(v1, hi1);
        odd = _mm_or_pd(odd, _mm_or_pd(_mm_cmpunord_pd(v0, v0), _mm_cmpunord_pd(v1, v1)));
    }
    double l[4], h[4];
    _mm_storeu_pd(l, lo0);
    _mm_storeu_pd(l + 2, lo1);
    _mm_storeu_pd(h, hi0);
    _mm_storeu_pd(h + 2, hi1);
    nan |= _mm_movemask_pd(odd) != 0;
    lo = std::min(std::min(l[0], l[1]), std::min(l[2], l[3]));
    hi = std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
#endif
    for (; i < n; ++i) {
        const double v = x[i];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        nan |= !(v == v);
    }
    mn = lo;
    mx = hi;
    return !nan && mn != 0 && mx != 0;
}

// An entry's energy weight, RoundHalfEven(gap / 2 * 86400): half the gap between its neighbours (or
// to its one neighbour at either end) in whole seconds, times in days.
inline long double HalfGapSeconds(double later, double earlier) {
    return RoundHalfEven((static_cast<long double>(later) - earlier) / 2 * 86400.0L);
}

// The weights of entries first .. end-1 (at least two) into w, through doubles. False when one of
// them might not fit that way, and w is then not to be used. The difference of two times within a
// factor 2 of each other is exact (Sterbenz), and a product that lies clearly away from a half rounds
// to the same integer in 53 bits as in 64; the few near a half are rounded in extended precision.
bool HalfGapSecondsFast(const double* t, size_t first, size_t end, double* w) {
    constexpr double magic = 6755399441055744.0;  // 1.5 * 2^52: rounds to an integer, half to even
    constexpr double clearOfHalf = 0.5 - 0x1p-20;
    bool sound = true;
    // Near a half the extended precision decides: an integer below 2^30 + 1 when sound, exact in a
    // double.
    auto nearHalf = [&](double later, double earlier) { return static_cast<double>(HalfGapSeconds(later, earlier)); };
    auto weight = [&](double later, double earlier) {
        const double g = (later - earlier) * 43200.0;
        const double r = (g + magic) - magic;
        sound &= (earlier > 0) & (later <= 2 * earlier) & (earlier <= 2 * later) & (std::fabs(g) < 1073741824.0);
        return std::fabs(g - r) < clearOfHalf ? r : nearHalf(later, earlier);
    };
    w[0] = weight(t[first + 1], t[first]);
    size_t i = first + 1;
#if defined(__SSE2__)
    // The same steps two entries at a time.
    const __m128d vMagic = _mm_set1_pd(magic), vSeconds = _mm_set1_pd(43200.0), vZero = _mm_setzero_pd(),
                  vTwo = _mm_set1_pd(2.0), vLimit = _mm_set1_pd(1073741824.0), vClear = _mm_set1_pd(clearOfHalf),
                  absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    __m128d vSound = _mm_castsi128_pd(_mm_set1_epi64x(-1));
    for (; i + 2 < end; i += 2) {
        const __m128d later = _mm_loadu_pd(t + i + 1), earlier = _mm_loadu_pd(t + i - 1);
        const __m128d g = _mm_mul_pd(_mm_sub_pd(later, earlier), vSeconds);
        const __m128d r = _mm_sub_pd(_mm_add_pd(g, vMagic), vMagic);
        _mm_storeu_pd(w + (i - first), r);
        vSound = _mm_and_pd(vSound, _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(earlier, vZero),
                                                          _mm_cmple_pd(later, _mm_mul_pd(vTwo, earlier))),
                                               _mm_and_pd(_mm_cmple_pd(earlier, _mm_mul_pd(vTwo, later)),
                                                          _mm_cmplt_pd(_mm_and_pd(g, absMask), vLimit))));
        const int clear = _mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(_mm_sub_pd(g, r), absMask), vClear));
        if (clear != 3) {
            if (!(clear & 1)) w[i - first] = nearHalf(t[i + 1], t[i - 1]);
            if (!(clear & 2)) w[i + 1 - first] = nearHalf(t[i + 2], t[i]);
        }
    }
    sound &= _mm_movemask_pd(vSound) == 3;
#endif
    for (; i + 1 < end; ++i) w[i - first] = weight(t[i + 1], t[i - 1]);
    w[end - 1 - first] = weight(t[end - 1], t[end - 2]);
    return sound;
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
    Mode = ModeOfCounts(x, OnePerValue{}, n, static_cast<double>(mean));

    long double s2 = 0, s3 = 0, s4 = 0;
    if (x[0] != x[n - 1]) DeviationSumsOfCounts(x, OnePerValue{}, n, mean, s2, s3, s4);
    FinishMoments(*this, s2, s3, s4, n);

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
    if (!SpreadFromCounts(*this, values, mean)) {
        SortValues(values);
        ComputeSpread(mean);
    }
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

    // One pass for the extremes, the sum and the energy's weighted sum (each entry weighs half the gap
    // to its neighbours, in whole seconds), each summed in the entries' order. The weights come first
    // from doubles when that is exact, so that the pass does no rounding of its own.
    const long double secondsPerDay = 86400.0L;
    double mn = x[a], mx = x[a];
    const bool extremesDone = Extremes(x + a, n, mn, mx);
    long double sum = x[a];
    long double weighted = 0;
    if (n > 1) {
        // Kept for the next period unless a long one made it large.
        thread_local std::vector<double> weights;
        weights.resize(n);
        const double* w = weights.data();
        if (extremesDone && HalfGapSecondsFast(t, a, end, weights.data())) {
            weighted += w[0] * static_cast<long double>(x[a]);
            for (size_t i = a + 1; i < end; ++i) {
                sum += x[i];
                weighted += w[i - a] * static_cast<long double>(x[i]);
            }
        } else {
            mn = mx = x[a];
            weighted += HalfGapSeconds(t[a + 1], t[a]) * x[a];
            for (size_t i = a + 1; i < end; ++i) {
                const double v = x[i];
                if (!(mn <= v)) mn = v;
                if (!(mx >= v)) mx = v;
                sum += v;
                weighted += (i + 1 < end ? HalfGapSeconds(t[i + 1], t[i - 1]) : HalfGapSeconds(t[i], t[i - 1])) * v;
            }
        }
        if (weights.capacity() > (size_t{1} << 20)) std::vector<double>().swap(weights);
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

    // The energy's weighted sum is scaled from the covered span to the whole period.
    if (n == 1) {
        Energy = static_cast<double>(RoundHalfEven(static_cast<long double>(periodLength) * secondsPerDay) * x[a]);
    } else {
        long double span = static_cast<long double>(t[end - 1]) - t[a];
        if (span != 0) Energy = static_cast<double>(periodLength * weighted / span);
        else Energy = static_cast<double>(RoundHalfEven(static_cast<long double>(periodLength) * secondsPerDay) * mean);
    }

    if (!SpreadFromCounts(*this, values.subspan(a, n), mean)) {
        SortValues(values.subspan(a, n));
        ComputeSpread(mean);
    }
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
