#pragma once
// Histogram kernels on spans: bin layouts (equal widths by repeated addition, the compass, angle and
// pitch/roll tables), the bin count typed by the user, counting values into bins and the bin labels.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/regional_settings.h"

namespace ws {

// One bin; Name may hold the placeholders "[MID]", "[MIN]" or "[MAX]".
struct THistogramBin {
    double From = 0;
    double To = 0;
    std::string Name;

    bool operator==(const THistogramBin&) const = default;
};

constexpr int32_t MaxHistogramBins = 100;

// The "Number of Bins" text as a count: capped at 100; below 1 or not an integer it is 1.
int32_t ParseBinCount(std::string_view text);

// count bins (clamped to 1..100) named "[MID]": from(0) = minimum, from(i) = from(i-1) + width with
// width = (maximum - minimum) / count, to(i-1) = from(i), and to(count-1) = maximum. The repeated
// addition is kept as it is: the edges are those a user sees and types over.
std::vector<THistogramBin> EqualWidthBins(double minimum, double maximum, int32_t count);

// The default layout of a quantity by its unit group and unit name: the compass table for group
// "Compass", the angle table for groups "Angle" and "Inclination", the pitch/roll table for units
// "Pitch" and "Roll", otherwise five equal-width bins over the values.
std::vector<THistogramBin> DefaultBins(std::string_view groupName, std::string_view unitName, double minimum,
                                       double maximum);

struct THistogramCounts {
    std::vector<int64_t> Counts;  // one per bin
    int64_t Counted = 0;          // values in some bin
    int64_t NotCounted = 0;       // values in no bin (NaN never falls into a bin)
};

// Each value counts in the first bin, in bin order, with from <= value <= to: a value on an inner edge
// of touching bins therefore goes to the lower one. Bins that touch in ascending order are searched by
// bisection; any other layout bin by bin.
THistogramCounts CountIntoBins(std::span<const double> values, std::span<const THistogramBin> bins);

// Share of count in all counted values, in percent (0 when nothing was counted).
double BinPercent(int64_t count, int64_t counted);

// The bar label: "[MID]" from + (to - from) / 2, "[MIN]" from, "[MAX]" to, formatted with decimals
// (clamped to 0..18) and the decimal separator; any other name as it is.
std::string BinLabel(const THistogramBin& bin, int32_t decimals, const RegionalSettings& rs = Regional());

// The axis label of a share: general format with 4 digits and a precision of 3 + the integer part of
// its decimal logarithm (3 for 0), followed by "%".
std::string PercentAxisLabel(double percent);

} // namespace ws
