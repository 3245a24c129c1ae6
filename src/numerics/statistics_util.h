#pragma once
// The statistics kernel shared by every statistics feature: plain statistics of a list of values and
// statistics of one period (with its two boundary entries) of a time series.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>


namespace ws {

// Statistic kinds; the numbers are stored in result layouts and files.
enum class TStatisticKind : int32_t {
    Max = 0,
    Min = 1,
    Mean = 2,
    Mode = 3,
    StdDev = 4,
    Points = 5,
    Energy = 6,
    Kurtosis = 7,
    Skewness = 8,
    Occurrences = 9,
    Median = 10,
    Total = 11,
    Range = 12,
    Middle = 13,
    RelDur = 14, // filled by event statistics, never by the kernel
    RSD = 15,
    Variance = 16,
};
constexpr int32_t StatisticKindCount = 17;

// Display name of a kind ("Max", "Std. dev.", ...); empty for an unknown code.
std::string StatisticName(int32_t code);

// The fifteen result signals of time-averaging statistics, in their order:
// "Max", "Min", "Middle", "Mean", "Median", "Range", "Total", "Std. dev.", "RSD", "Points", "Energy",
// "Kurtosis", "Skewness", "Mode", "Variance".
inline constexpr std::array<int32_t, 15> TimeStatisticsLayout = {0, 1, 13, 2, 10, 12, 11, 4, 15, 5, 6, 7, 8, 3, 16};

class TStatisticsUtil {
public:
    double Minimum = 0;
    double Maximum = 0;
    double Mean = 0;
    double Total = 0;
    double Energy = 0;
    double Median = 0;
    double Mode = 0;
    double Kurtosis = 0;
    double Skewness = 0;
    double StdDev = 0;
    double Variance = 0;
    int32_t Count = 0;

    // Every result field back to 0 (the sort buffers are kept for reuse).
    void ResetStatistics();

    // Statistics of a list of values; an empty list leaves every field 0.
    void ComputePlainStatistics(std::span<const double> values);

    // Statistics of one period. Entry 0 is the period's start boundary, the last entry its end boundary,
    // the entries between are the samples. excludeFirst/excludeLast drop the boundary entries.
    // periodLength is in days and scales the energy to the whole period. With timeWeighted the total is
    // the trapezoid integral (value x days) and the mean is that integral over the time the used entries
    // cover. Throws ERangeError when the two arrays differ in length.
    void ComputeStatisticsOfPeriod(std::span<const double> times, std::span<const double> values,
                                   double periodLength, bool excludeFirst, bool excludeLast, bool timeWeighted);

    // The value of one statistic kind, including the derived ones (range, middle, RSD, points).
    // Rel. Dur. and unknown codes give 0.
    double Value(int32_t kind) const;

    // One value per layout entry (RelDur entries included, as 0); with no kernel every value is 0.
    static void LayoutValues(const TStatisticsUtil* kernel, std::span<const int32_t> layout, std::span<double> out);

private:
    // Sorts values into sorted_ through order-preserving integer keys (ascending; NaNs go to the ends,
    // never an undefined order), with a bucket sort that is linear for logger data.
    void SortValues(std::span<const double> values);
    // Mode, variance, deviation, kurtosis, skewness and median over the sorted values around the given mean.
    void ComputeSpread(long double mean);

    std::vector<double> sorted_;
    std::vector<uint64_t> keys_;
    std::vector<uint64_t> keysTmp_;
};

} // namespace ws
