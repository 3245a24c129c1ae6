#pragma once
// The histogram analysis: the values a histogram is made of (the visible points of a signal, or the
// amplitudes or durations of one event or pattern type's occurrences in a time window), their plain
// statistics and their counts in bins.
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "model/event_definition.h"
#include "model/signal_point.h"
#include "numerics/histogram.h"

namespace ws {

class TSignalDefinition;

// A closed time window; the default takes every time.
struct THistogramWindow {
    double From = -std::numeric_limits<double>::infinity();
    double To = std::numeric_limits<double>::infinity();
};

// One source of a histogram.
struct THistogramSource {
    std::vector<double> Values;
    double FirstTime = 0, LastTime = 0;   // times of the first and last value used
    int64_t FirstIndex = 0, LastIndex = 0; // 1-based positions of those values in the source; 0 when empty
    uint32_t Color = 0;                   // 0x00BBGGRR
    std::string Title;
    int32_t Decimals = 2;                 // the signal's decimals when 3 or more, else 2
    std::string GroupName, UnitName;      // empty for events
    int64_t Excluded = 0;                 // NaN values left out

    bool Empty() const { return Values.empty(); }
};

// Every point with From <= time <= To; NaN values are left out (and counted in Excluded).
THistogramSource SignalHistogramSource(std::span<const SignalPoint> points, const TSignalDefinition& definition,
                                       const std::string& title, const THistogramWindow& window);

// One event or pattern type: its amplitudes and its durations in seconds.
struct TEventHistogramSource {
    THistogramSource Amplitudes;
    THistogramSource Durations;
    bool Empty() const { return Durations.Empty(); }
};

// One source per type, in type order. Each occurrence is clipped to the window; one that keeps a
// duration above 0 (in milliseconds, so short events count) adds that duration in seconds to its type's
// durations, and its amplitude, unless not a number, to the amplitudes. Occurrences of an unknown type
// are ignored.
std::vector<TEventHistogramSource> EventHistogramSources(std::span<const TData* const> occurrences,
                                                         std::span<const TDefinition* const> types,
                                                         const THistogramWindow& window);

// The statistics a histogram shows.
struct THistogramStatistics {
    double Max = 0, Min = 0, Range = 0, Mean = 0, Median = 0, Mode = 0, StdDev = 0, Variance = 0, Total = 0,
           RSD = 0, Kurtosis = 0, Skewness = 0;
    int64_t Points = 0;
};
THistogramStatistics StatisticsOfValues(std::span<const double> values);

// How the bins of a source are laid out.
struct THistogramBinSetup {
    bool User = false;          // "User" chosen; otherwise "Default"
    bool NotAutomatic = false;  // "Automatic distribution" off
    int32_t Count = 5;
    std::vector<THistogramBin> Bins;
};

// The "Default" setup: the default table of the source's quantity, automatic distribution on.
THistogramBinSetup DefaultBinSetup(const THistogramSource& source);
// A "User" setup of count equal-width bins over the source's values.
THistogramBinSetup EqualWidthBinSetup(const THistogramSource& source, int32_t count);
// A "User" setup of the bins as typed, automatic distribution off.
THistogramBinSetup UserBinSetup(std::vector<THistogramBin> bins);

struct THistogram {
    THistogramStatistics Statistics;
    std::vector<THistogramBin> Bins;
    THistogramCounts Counts;
};
THistogram ComputeHistogram(const THistogramSource& source, const THistogramBinSetup& setup);

// The table rows of a histogram: the title row "From", "To", "Name", "%", "Value", then one row per bin
// (edges, label and share with the decimals; the count).
std::vector<std::vector<std::string>> HistogramTableRows(const THistogram& histogram, int32_t decimals,
                                                         const RegionalSettings& rs = Regional());

} // namespace ws
