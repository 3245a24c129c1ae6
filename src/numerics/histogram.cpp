/*
 * Lays out histogram bins, parses the typed bin count, counts values into bins and formats labels.
 * Layouts come from DefaultBins or EqualWidthBins, CountIntoBins takes any layout, and the counts
 * and bins then feed BinPercent, BinLabel and PercentAxisLabel.
 */
#include "numerics/histogram.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace ws {

namespace {

// Only spaces and tabs are trimmed.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Touching bins in ascending order, each a proper range: the first bin holding a value is then the
// first whose upper edge reaches it.
bool Chained(std::span<const THistogramBin> bins) {
    for (size_t i = 0; i < bins.size(); ++i) {
        if (!(bins[i].From <= bins[i].To)) return false;
        // A NaN edge fails these comparisons, so such a layout goes to the bin-by-bin search.
        if (i > 0 && bins[i].From != bins[i - 1].To) return false;
    }
    return true;
}

} // namespace

int32_t ParseBinCount(std::string_view text) {
    text = Trimmed(text);
    // from_chars does not accept a leading '+', so it is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Text with anything after the digits, such as "3.5" or "7x", counts as 1.
    if (text.empty() || end != text.data() + text.size()) return 1;
    // An overflowing number gives 1 when negative and 100 when positive.
    if (ec == std::errc::result_out_of_range) return text.front() == '-' ? 1 : MaxHistogramBins;
    if (ec != std::errc()) return 1;
    // "0" and "-4" give 1, "250" gives 100.
    return static_cast<int32_t>(std::clamp<long long>(n, 1, MaxHistogramBins));
}

std::vector<THistogramBin> EqualWidthBins(double minimum, double maximum, int32_t count) {
    count = std::clamp<int32_t>(count, 1, MaxHistogramBins);
    std::vector<THistogramBin> bins(static_cast<size_t>(count));
    const double width = (maximum - minimum) / count;
    bins[0].From = minimum;
    for (int32_t i = 1; i < count; ++i) {
        bins[i].From = bins[i - 1].From + width;
        // Each upper edge is the next lower edge, so the bins touch: 0 to 10 in five bins gives
        // edges 0, 2, 4, 6, 8, 10.
        bins[i - 1].To = bins[i].From;
    }
    // The last edge is maximum itself, not an accumulated sum.
    bins[count - 1].To = maximum;
    for (auto& b : bins) b.Name = "[MID]";
    return bins;
}

std::vector<THistogramBin> DefaultBins(std::string_view groupName, std::string_view unitName, double minimum,
                                       double maximum) {
    if (groupName == "Compass")
        return {{45, 135, "E"}, {135, 225, "S"}, {225, 315, "W"}, {0, 360, "N"}};
    if (unitName == "Pitch" || unitName == "Roll")
        return {{60, 90, "90"}, {20, 60, "60"}, {-20, 20, "\u00b120"}, {-60, -20, "-60"}, {-90, -60, "-90"}};
    if (groupName == "Angle" || groupName == "Inclination")
        return {{112.5, 157.5, "135"},  {67.5, 112.5, "90"},    {22.5, 67.5, "45"},     {-22.5, 22.5, "0"},
                {-67.5, -22.5, "-45"},  {-112.5, -67.5, "-90"}, {-157.5, -112.5, "-135"}, {-180, 180, "\u00b1180"}};
    // Five bins, each named "[MID]".
    return EqualWidthBins(minimum, maximum, 5);
}

THistogramCounts CountIntoBins(std::span<const double> values, std::span<const THistogramBin> bins) {
    THistogramCounts out;
    out.Counts.assign(bins.size(), 0);
    if (bins.empty()) {
        out.NotCounted = static_cast<int64_t>(values.size());
        return out;
    }
    if (Chained(bins)) {
        std::vector<double> tos(bins.size());
        for (size_t i = 0; i < bins.size(); ++i) tos[i] = bins[i].To;
        const double first = bins.front().From, last = bins.back().To;
        for (double v : values) {
            // The range check keeps lower_bound inside the table, since the last upper edge
            // reaches every accepted value.
            if (!(v >= first && v <= last)) continue; // NaN fails both
            // The first upper edge not below v: with bins 0..2 and 2..4, v = 2 lands in index 0.
            const size_t i = static_cast<size_t>(std::lower_bound(tos.begin(), tos.end(), v) - tos.begin());
            ++out.Counts[i];
        }
    } else {
        for (double v : values) {
            for (size_t i = 0; i < bins.size(); ++i) {
                if (bins[i].From <= v && v <= bins[i].To) {
                    ++out.Counts[i];
                    break;
                }
            }
        }
    }
    for (int64_t c : out.Counts) out.Counted += c;
    // Values outside every bin and NaN make up the difference.
    out.NotCounted = static_cast<int64_t>(values.size()) - out.Counted;
    return out;
}

double BinPercent(int64_t count, int64_t counted) {
    return counted > 0 ? static_cast<double>(count) * 100.0 / static_cast<double>(counted) : 0.0;
}

std::string BinLabel(const THistogramBin& bin, int32_t decimals, const RegionalSettings& rs) {
    // The midpoint of 2..4 is 3.
    if (bin.Name == "[MID]") return FormatFixed(bin.From + (bin.To - bin.From) / 2, decimals, rs);
    if (bin.Name == "[MIN]") return FormatFixed(bin.From, decimals, rs);
    if (bin.Name == "[MAX]") return FormatFixed(bin.To, decimals, rs);
    return bin.Name;
}

std::string PercentAxisLabel(double percent) {
    int precision = 3;
    // 25 gives log10 1.39, precision 4, "25%"; 0.5 gives 3, "0.5%"; 0.001 gives 0, raised to 1,
    // "0.001%"; zero, negative or non-finite shares keep 3.
    if (percent > 0 && std::isfinite(percent)) precision = 3 + static_cast<int>(std::trunc(std::log10(percent)));
    precision = std::clamp(precision, 1, 15);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g%%", precision, percent);
    return buffer;
}

} // namespace ws
