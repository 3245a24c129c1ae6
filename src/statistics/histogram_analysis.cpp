/*
 * Builds histogram sources from a signal's points or from event occurrences, then computes their
 * statistics and bin counts. A signal source takes the run of points inside the window and leaves
 * out NaN values. Event sources clip each occurrence to the window and collect its duration and
 * amplitude under its type. Statistics and bins come either from a table of value counts, when
 * there are enough values and few enough distinct ones, or from the statistics kernel over the raw
 * values. ComputeHistogram makes that choice once and uses the same path for both results. The bin
 * setup functions only fill THistogramBinSetup, whose bins ComputeHistogram copies.
 */
#include "statistics/histogram_analysis.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "model/signal_definition.h"
#include "numerics/statistics_util.h"
#include "statistics/value_counts.h"

namespace ws {

namespace {

// FirstTime and FirstIndex are set only by the first value, and Last* is overwritten on every
// call. Values must therefore be added in occurrence order for these fields to name the earliest
// and latest values.
void AddValue(THistogramSource& s, double value, double time, int64_t index) {
    if (s.Values.empty()) {
        s.FirstTime = time;
        s.FirstIndex = index;
    }
    s.Values.push_back(value);
    s.LastTime = time;
    s.LastIndex = index;
}

} // namespace

THistogramSource SignalHistogramSource(std::span<const SignalPoint> points, const TSignalDefinition& definition,
                                       const std::string& title, const THistogramWindow& window) {
    THistogramSource s;
    s.Title = title;
    s.Color = definition.Color();
    // Decimals of 0, 1 or 2 all become 2.
    s.Decimals = definition.Decimals >= 3 ? definition.Decimals : 2;
    s.GroupName = definition.GroupName();
    s.UnitName = definition.UnitName();
    // Points are in time order: the window is one contiguous run.
    const auto first = std::lower_bound(points.begin(), points.end(), window.From,
                                        [](const SignalPoint& p, double t) { return p.Time < t; });
    // The search starts at first, so it only scans the rest. Using upper_bound keeps points whose
    // time equals To, which makes the window closed.
    const auto last = std::upper_bound(first, points.end(), window.To,
                                       [](double t, const SignalPoint& p) { return t < p.Time; });
    // The first and last values used name the range; the values between are taken in one tight loop.
    auto a = first;
    while (a != last && std::isnan(a->Value)) ++a;
    // NaNs at both ends are trimmed first, so FirstTime and LastTime always name real values. For
    // example, NaN,1,NaN,2,NaN puts a at 1 and b just past 2, and 2 end NaNs are counted here.
    auto b = last;
    while (b != a && std::isnan((b - 1)->Value)) --b;
    s.Excluded = (a - first) + (last - b);
    // An empty window or an all-NaN window returns no values, with FirstIndex and LastIndex left
    // at 0.
    if (a == b) return s;
    s.FirstTime = a->Time;
    // Both indices are 1-based. LastIndex is b − begin, which equals the 0-based position of b − 1
    // plus one.
    s.FirstIndex = static_cast<int64_t>(a - points.begin()) + 1;
    s.LastTime = (b - 1)->Time;
    s.LastIndex = static_cast<int64_t>(b - points.begin());
    s.Values.resize(static_cast<size_t>(b - a));
    double* out = s.Values.data();
    size_t n = 0;
    // Every value is written, but n advances only past non-NaN values, so the next value
    // overwrites a NaN. For 1,NaN,2: out[0]=1 and n=1; out[1]=NaN and n stays 1; out[1]=2 and n=2.
    for (auto it = a; it != b; ++it) {
        out[n] = it->Value;
        n += std::isnan(it->Value) ? 0 : 1;
    }
    // Adds the NaNs found inside the run. In the example above, 3 values − 2 kept = 1 more
    // excluded value.
    s.Excluded += static_cast<int64_t>(s.Values.size() - n);
    s.Values.resize(n);
    return s;
}

std::vector<TEventHistogramSource> EventHistogramSources(std::span<const TData* const> occurrences,
                                                         std::span<const TDefinition* const> types,
                                                         const THistogramWindow& window) {
    // The output has one entry per type, in type order, even for types with no occurrences. If two
    // types share an Id, emplace keeps the first, so all occurrences of that Id go to it.
    std::vector<TEventHistogramSource> out(types.size());
    std::unordered_map<int32_t, size_t> byId;
    for (size_t i = 0; i < types.size(); ++i) {
        byId.emplace(types[i]->Id, i);
        for (THistogramSource* s : {&out[i].Amplitudes, &out[i].Durations}) {
            s->Title = types[i]->Name;
            s->Color = static_cast<uint32_t>(types[i]->Color);
            s->Decimals = 2;
        }
    }
    for (size_t k = 0; k < occurrences.size(); ++k) {
        const TData& e = *occurrences[k];
        const auto type = byId.find(e.Type);
        if (type == byId.end()) continue;
        // An occurrence wholly outside the window ends up with end < start, gives a negative
        // duration, and is skipped below.
        const double start = std::max(e.Start, window.From), end = std::min(e.End, window.To);
        // Milliseconds: whole seconds would drop every event shorter than half a second.
        const double durationMs = std::round((end - start) * 86400000.0);
        // The negated test also skips a NaN duration. Spans under half a millisecond round to 0
        // and are dropped.
        if (!(durationMs > 0)) continue;
        // This index is the position in the whole occurrences list, not within the type. The
        // stored time is the unclipped start.
        const int64_t index = static_cast<int64_t>(k) + 1;
        TEventHistogramSource& s = out[type->second];
        // The duration is kept even when the amplitude turns out to be NaN.
        AddValue(s.Durations, durationMs / 1000.0, e.Start, index);
        const double amplitude = static_cast<double>(e.AmplitudeValue());
        // Only the amplitude source counts NaNs; Durations.Excluded stays 0 for events.
        if (std::isnan(amplitude)) ++s.Amplitudes.Excluded;
        else AddValue(s.Amplitudes, amplitude, e.Start, index);
    }
    return out;
}

namespace {

THistogramStatistics KernelStatistics(std::span<const double> values) {
    TStatisticsUtil kernel;
    kernel.ComputePlainStatistics(values);
    THistogramStatistics s;
    s.Max = kernel.Maximum;
    s.Min = kernel.Minimum;
    s.Range = std::fabs(kernel.Maximum - kernel.Minimum);
    s.Mean = kernel.Mean;
    s.Median = kernel.Median;
    s.Mode = kernel.Mode;
    s.StdDev = kernel.StdDev;
    s.Variance = kernel.Variance;
    s.Total = kernel.Total;
    // RSD is read through Value with its kind number.
    s.RSD = kernel.Value(static_cast<int32_t>(TStatisticKind::RSD));
    s.Kurtosis = kernel.Kurtosis;
    s.Skewness = kernel.Skewness;
    s.Points = kernel.Count;
    return s;
}

// Below this many values the kernel's sort costs nothing worth saving; above this share of distinct
// values the counts save little over it.
constexpr size_t MinCountedValues = 1024;
// For example, n=1024 allows 128 distinct values. The cap of 1,048,576 applies from n=8,388,608
// upward.
size_t MaxDistinct(size_t n) { return std::min<size_t>(n / 8, size_t{1} << 20); }

// The counts of the values when they are worth it.
bool CountValues(std::span<const double> values, TValueCounts& counts) {
    const size_t n = values.size();
    // Too few values, or more than fit in int32, fall back to the kernel. Otherwise counts.Build's
    // result with the distinct limit decides.
    if (n < MinCountedValues || n > static_cast<size_t>(INT32_MAX)) return false;
    return counts.Build(values, MaxDistinct(n));
}

} // namespace

THistogramStatistics StatisticsOfValues(std::span<const double> values) {
    TValueCounts counts;
    // Uses the same choice as ComputeHistogram, so both give the same statistics for the same
    // values.
    if (CountValues(values, counts)) return StatisticsOfCounts(counts);
    return KernelStatistics(values);
}

namespace {

// The first smallest and the last largest value, as std::minmax_element finds them, without its
// branches.
std::pair<double, double> MinMax(const THistogramSource& source) {
    // An empty source gives a 0..0 range to the bin builders.
    if (source.Values.empty()) return {0, 0};
    double mn = source.Values[0], mx = source.Values[0];
    for (double v : source.Values) {
        // The strict compare keeps the first minimum. The reversed compare for the maximum lets an
        // equal later value replace it, so the last maximum wins.
        mn = v < mn ? v : mn;
        mx = v < mx ? mx : v;
    }
    return {mn, mx};
}

} // namespace

THistogramBinSetup DefaultBinSetup(const THistogramSource& source) {
    const auto [mn, mx] = MinMax(source);
    THistogramBinSetup setup;
    setup.Bins = DefaultBins(source.GroupName, source.UnitName, mn, mx);
    // Count is taken from the bins actually built.
    setup.Count = static_cast<int32_t>(setup.Bins.size());
    return setup;
}

THistogramBinSetup EqualWidthBinSetup(const THistogramSource& source, int32_t count) {
    const auto [mn, mx] = MinMax(source);
    THistogramBinSetup setup;
    // A User setup that keeps automatic distribution on.
    setup.User = true;
    setup.Bins = EqualWidthBins(mn, mx, count);
    setup.Count = static_cast<int32_t>(setup.Bins.size());
    return setup;
}

THistogramBinSetup UserBinSetup(std::vector<THistogramBin> bins) {
    THistogramBinSetup setup;
    setup.User = true;
    setup.NotAutomatic = true;
    setup.Bins = std::move(bins);
    setup.Count = static_cast<int32_t>(setup.Bins.size());
    return setup;
}

THistogram ComputeHistogram(const THistogramSource& source, const THistogramBinSetup& setup) {
    THistogram h;
    h.Bins = setup.Bins;
    // One pass of counting serves the statistics and the bins.
    TValueCounts counts;
    // Counting happens once and serves both the statistics and the bin counts.
    if (CountValues(source.Values, counts)) {
        h.Statistics = StatisticsOfCounts(counts);
        h.Counts = CountIntoBins(counts, h.Bins);
    } else {
        h.Statistics = KernelStatistics(source.Values);
        h.Counts = CountIntoBins(source.Values, h.Bins);
    }
    return h;
}

std::vector<std::vector<std::string>> HistogramTableRows(const THistogram& histogram, int32_t decimals,
                                                         const RegionalSettings& rs) {
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"From", "To", "Name", "%", "Value"});
    for (size_t i = 0; i < histogram.Bins.size(); ++i) {
        const THistogramBin& b = histogram.Bins[i];
        // Row i takes count i, so Counts.Counts runs parallel to Bins.
        const int64_t count = histogram.Counts.Counts[i];
        // When nothing was counted, the share column shows "0" instead of calling BinPercent with
        // a zero total.
        rows.push_back({FormatFixed(b.From, decimals, rs), FormatFixed(b.To, decimals, rs), BinLabel(b, decimals, rs),
                        histogram.Counts.Counted > 0 ? FormatFixed(BinPercent(count, histogram.Counts.Counted), decimals, rs)
                                                     : std::string("0"),
                        std::to_string(count)});
    }
    return rows;
}

} // namespace ws
