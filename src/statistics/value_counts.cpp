#include "statistics/value_counts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

#include "numerics/counted_values.h"
#include "numerics/sort_key.h"
#include "numerics/statistics_util.h"

namespace ws {

namespace {

// Keys are SortKeyOf the values: no finite value maps to 0, which marks an empty slot.
inline size_t Slot(uint64_t key, int bits) {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - bits));
}

// Open addressing with linear probing, grown at half load.
class KeyTable {
public:
    KeyTable() { Resize(12); }
    // Counts the key count times; false when it is new and would exceed the limit.
    bool Add(uint64_t key, int64_t count, size_t limit) {
        size_t i = Slot(key, bits_);
        const size_t mask = keys_.size() - 1;
        while (keys_[i] != 0) {
            if (keys_[i] == key) {
                counts_[i] += count;
                return true;
            }
            i = (i + 1) & mask;
        }
        if (used_ >= limit) return false;
        keys_[i] = key;
        counts_[i] = count;
        if (++used_ * 2 > keys_.size()) Resize(bits_ + 1);
        return true;
    }
    void Collect(std::vector<std::pair<uint64_t, int64_t>>& out) const {
        out.clear();
        out.reserve(used_);
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] != 0) out.emplace_back(keys_[i], counts_[i]);
    }

private:
    void Resize(int bits) {
        std::vector<uint64_t> keys(size_t{1} << bits, 0);
        std::vector<int64_t> counts(keys.size(), 0);
        const size_t mask = keys.size() - 1;
        for (size_t j = 0; j < keys_.size(); ++j) {
            if (keys_[j] == 0) continue;
            size_t i = Slot(keys_[j], bits);
            while (keys[i] != 0) i = (i + 1) & mask;
            keys[i] = keys_[j];
            counts[i] = counts_[j];
        }
        keys_.swap(keys);
        counts_.swap(counts);
        bits_ = bits;
    }
    std::vector<uint64_t> keys_;
    std::vector<int64_t> counts_;
    size_t used_ = 0;
    int bits_ = 0;
};

// Touching bins in ascending order, each a proper range: the first bin holding a value is then the
// first whose upper edge reaches it.
bool Chained(std::span<const THistogramBin> bins) {
    for (size_t i = 0; i < bins.size(); ++i) {
        if (!(bins[i].From <= bins[i].To)) return false;
        if (i > 0 && bins[i].From != bins[i - 1].To) return false;
    }
    return true;
}

} // namespace

bool TValueCounts::Build(std::span<const double> values, size_t maxDistinct) {
    distinct_.clear();
    counts_.clear();
    total_ = 0;
    if (values.empty()) return false;
    KeyTable table;
    double mn = values[0], mx = values[0];
    // Summed from the first value on, as the kernel does (-0 stays -0).
    long double sum = values[0];
    // Neighbouring values of a slow signal are often equal: a run of them is one look-up.
    uint64_t last = 0;
    int64_t run = 0;
    for (const double& v : values) {
        if (!std::isfinite(v)) return false;
        if (!(mn <= v)) mn = v;
        if (!(mx >= v)) mx = v;
        if (&v != values.data()) sum += v;
        const uint64_t key = SortKeyOf(v);
        if (key == last) {
            ++run;
            continue;
        }
        if (run > 0 && !table.Add(last, run, maxDistinct)) return false;
        last = key;
        run = 1;
    }
    if (run > 0 && !table.Add(last, run, maxDistinct)) return false;
    minimum_ = mn;
    maximum_ = mx;
    sum_ = sum;
    std::vector<std::pair<uint64_t, int64_t>> pairs;
    table.Collect(pairs);
    std::sort(pairs.begin(), pairs.end());
    distinct_.reserve(pairs.size());
    counts_.reserve(pairs.size());
    for (const auto& [key, count] : pairs) {
        distinct_.push_back(ValueOfSortKey(key));
        counts_.push_back(count);
        total_ += count;
    }
    return true;
}

bool TValueCounts::BuildBySorting(std::span<const double> values) {
    distinct_.clear();
    counts_.clear();
    total_ = 0;
    if (values.empty()) return false;
    double mn = values[0], mx = values[0];
    // Summed from the first value on, as the kernel does (-0 stays -0).
    long double sum = values[0];
    keys_.clear();
    for (const double& v : values) {
        if (!std::isfinite(v)) return false;
        if (!(mn <= v)) mn = v;
        if (!(mx >= v)) mx = v;
        if (&v != values.data()) sum += v;
        keys_.push_back(SortKeyOf(v));
    }
    std::sort(keys_.begin(), keys_.end());
    for (size_t i = 0; i < keys_.size();) {
        size_t j = i + 1;
        while (j < keys_.size() && keys_[j] == keys_[i]) ++j;
        distinct_.push_back(ValueOfSortKey(keys_[i]));
        counts_.push_back(static_cast<int64_t>(j - i));
        i = j;
    }
    total_ = static_cast<int64_t>(values.size());
    minimum_ = mn;
    maximum_ = mx;
    sum_ = sum;
    return true;
}

double StatisticValue(const THistogramStatistics& s, int32_t kind) {
    switch (static_cast<TStatisticKind>(kind)) {
    case TStatisticKind::Max: return s.Max;
    case TStatisticKind::Min: return s.Min;
    case TStatisticKind::Mean: return s.Mean;
    case TStatisticKind::Mode: return s.Mode;
    case TStatisticKind::StdDev: return s.StdDev;
    case TStatisticKind::Points:
    case TStatisticKind::Occurrences: return static_cast<double>(s.Points);
    case TStatisticKind::Kurtosis: return s.Kurtosis;
    case TStatisticKind::Skewness: return s.Skewness;
    case TStatisticKind::Median: return s.Median;
    case TStatisticKind::Total: return s.Total;
    case TStatisticKind::Range: return std::fabs(s.Max - s.Min);
    case TStatisticKind::Middle: return (s.Max + s.Min) / 2;
    case TStatisticKind::RSD: return s.RSD;
    case TStatisticKind::Variance: return s.Variance;
    default: return 0;
    }
}

THistogramStatistics StatisticsOfCounts(const TValueCounts& counts, bool shape) {
    const double minimum = counts.Minimum(), maximum = counts.Maximum();
    const long double total = counts.Sum();
    // The statistics kernel's plain statistics, step for step, over the runs of equal values.
    THistogramStatistics s;
    const std::vector<double>& x = counts.Distinct();
    const std::vector<int64_t>& c = counts.Counts();
    const int64_t n = counts.Total();
    if (n == 0) return s;
    const size_t d = x.size();
    s.Points = n;
    s.Min = minimum;
    s.Max = maximum;
    s.Range = std::fabs(maximum - minimum);
    s.Total = static_cast<double>(total);
    long double mean = total / static_cast<long double>(n);
    s.Mean = static_cast<double>(mean);
    const bool constant = x.front() == x.back();
    if (constant) {
        mean = x.front();
        s.Mean = x.front();
    }

    // Mode: the single longest run of values within 1e-8 of the run's first value.
    s.Mode = ModeOfCounts(x.data(), c.data(), d, static_cast<double>(mean));

    // The sums in the sorted values' order: each term added once per value.
    long double s2 = 0, s3 = 0, s4 = 0;
    if (!constant) DeviationSumsOfCounts(x.data(), c.data(), d, mean, s2, s3, s4);
    const long double ln = static_cast<long double>(n);
    const long double m2 = s2 / ln, m3 = s3 / ln, m4 = s4 / ln;
    s.Variance = static_cast<double>(m2);
    s.StdDev = static_cast<double>(std::sqrt(m2));
    if (shape && n > 3 && m2 != 0) {
        long double a = (ln - 1) * (ln + 1) / ((ln - 2) * (ln - 3));
        long double b = 3 * (ln - 1) * (ln - 1) / ((ln - 2) * (ln - 3));
        s.Kurtosis = static_cast<double>(a * (m4 / (m2 * m2)) - b);
    }
    if (shape && n > 2 && m2 != 0) s.Skewness = static_cast<double>((m3 / std::pow(m2, 1.5L)) * (std::sqrt(ln * (ln - 1)) / (ln - 2)));

    // The value at a position of the sorted list.
    auto at = [&](int64_t position) {
        int64_t seen = 0;
        for (size_t i = 0; i < d; ++i) {
            seen += c[i];
            if (position < seen) return x[i];
        }
        return x.back();
    };
    if (n % 2 == 1) s.Median = at(n / 2);
    else s.Median = static_cast<double>((static_cast<long double>(at(n / 2 - 1)) + at(n / 2)) / 2);
    s.RSD = s.Mean == 0 ? 0.0 : s.StdDev / s.Mean * 100;
    return s;
}

THistogramCounts CountIntoBins(const TValueCounts& counts, std::span<const THistogramBin> bins) {
    THistogramCounts out;
    out.Counts.assign(bins.size(), 0);
    const std::vector<double>& x = counts.Distinct();
    const std::vector<int64_t>& c = counts.Counts();
    if (Chained(bins) && !bins.empty()) {
        const double first = bins.front().From, last = bins.back().To;
        // Both ascending: walk the values and the upper edges together.
        size_t b = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            if (!(x[i] >= first && x[i] <= last)) continue;
            while (bins[b].To < x[i]) ++b;
            out.Counts[b] += c[i];
        }
    } else {
        for (size_t i = 0; i < x.size(); ++i)
            for (size_t b = 0; b < bins.size(); ++b)
                if (bins[b].From <= x[i] && x[i] <= bins[b].To) {
                    out.Counts[b] += c[i];
                    break;
                }
    }
    for (int64_t k : out.Counts) out.Counted += k;
    out.NotCounted = counts.Total() - out.Counted;
    return out;
}

} // namespace ws
