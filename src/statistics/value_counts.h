#pragma once
// Logger values come at a fixed resolution, so ten million of them hold a few thousand distinct
// numbers. Their distinct values with counts, in ascending order, stand for the sorted list: the
// statistics and the bin counts of a histogram come from them without sorting or copying the values,
// with the same results (the same sums in the same order) as from the sorted list.
#include <cstdint>
#include <span>
#include <vector>

#include "numerics/histogram.h"
#include "statistics/histogram_analysis.h"

namespace ws {

class TValueCounts {
public:
    // Counts the values; false when one is not finite or when more than maxDistinct differ: the
    // caller then sorts instead. The same pass takes the minimum, the maximum and the sum in the
    // values' own order, as the statistics kernel does.
    bool Build(std::span<const double> values, size_t maxDistinct);
    // The same by sorting a copy, for the few values of one period; the buffers are kept for the next
    // call. False when a value is not finite.
    bool BuildBySorting(std::span<const double> values);

    // Ascending by the values' bit order (-0 before +0), as a sort of the values puts them.
    const std::vector<double>& Distinct() const { return distinct_; }
    const std::vector<int64_t>& Counts() const { return counts_; }
    int64_t Total() const { return total_; }
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    long double Sum() const { return sum_; }

private:
    std::vector<double> distinct_;
    std::vector<int64_t> counts_;
    int64_t total_ = 0;
    double minimum_ = 0, maximum_ = 0;
    long double sum_ = 0;
    std::vector<uint64_t> keys_;
};

// The statistics of the values the counts stand for; without shape, kurtosis and skewness stay 0.
THistogramStatistics StatisticsOfCounts(const TValueCounts& counts, bool shape = true);

// One statistic kind of the statistics, as the statistics kernel's Value gives it (Energy and
// Rel. Dur. 0).
double StatisticValue(const THistogramStatistics& statistics, int32_t kind);

// As CountIntoBins over the values the counts stand for.
THistogramCounts CountIntoBins(const TValueCounts& counts, std::span<const THistogramBin> bins);

} // namespace ws
