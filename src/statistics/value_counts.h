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
    // Counts the values; false (and nothing kept) when one is not finite or when more than
    // maxDistinct differ: the caller then sorts instead.
    bool Build(std::span<const double> values, size_t maxDistinct);

    // Ascending by the values' bit order (-0 before +0), as a sort of the values puts them.
    const std::vector<double>& Distinct() const { return distinct_; }
    const std::vector<int64_t>& Counts() const { return counts_; }
    int64_t Total() const { return total_; }

private:
    std::vector<double> distinct_;
    std::vector<int64_t> counts_;
    int64_t total_ = 0;
};

// The statistics of the values the counts stand for; mean and total as summed over the values in
// their own order (the caller's first pass).
THistogramStatistics StatisticsOfCounts(const TValueCounts& counts, double minimum, double maximum,
                                        long double total);

// As CountIntoBins over the values the counts stand for.
THistogramCounts CountIntoBins(const TValueCounts& counts, std::span<const THistogramBin> bins);

} // namespace ws
