#pragma once
// Histogram and data statistics of one signal, or of one event or pattern type's amplitudes or
// durations, over a time window of a chart; the bin table optionally written as CSV. The workbench's
// dialog collects its sources with the same functions from the chart it is opened on.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "statistics/histogram_analysis.h"

namespace ws {

class TWavesifterResultData;

// The sources of a chart. Signals: one per signal of the document, titled by its short caption.
// Types: one per event or pattern type (empty for charts without types).
std::vector<THistogramSource> SignalHistogramSources(const TWavesifterResultData& document,
                                                     const THistogramWindow& window);
std::vector<TEventHistogramSource> TypeHistogramSources(const TWavesifterResultData& document,
                                                        const THistogramWindow& window);
// The type names of a chart with event or pattern types, in type order; empty for other charts.
std::vector<std::string> TypeNamesOfDocument(const TWavesifterResultData& document);

struct THistogramRequest {
    std::filesystem::path Chart;
    std::optional<int32_t> SignalIndex;  // a signal, or
    std::string TypeName;                // an event or pattern type by name
    bool Durations = false;              // the type's durations instead of its amplitudes
    THistogramWindow Window;
    std::optional<int32_t> BinCount;     // equal-width bins instead of the default table
    std::vector<THistogramBin> Bins;     // bins as typed (wins over BinCount)
    std::filesystem::path Csv;           // empty: no CSV of the bin table
    char DecimalSeparator = '.';         // chooses the CSV's field separator
};

struct THistogramResult {
    THistogramSource Source;
    THistogram Histogram;
};

// ws::Error for a chart that cannot be read, "Signal index I is out of range: ...", "No event or
// pattern type named '...' in <chart>", a chart without types, or a CSV that cannot be written (then
// nothing is left behind).
THistogramResult HistogramOfChart(const THistogramRequest& request);

// The bin table as CSV (the table export's format: quoted cells, CR LF, Windows-1252); numbers with
// the decimal separator, fields separated by ";" when that is "," and by "," otherwise.
std::string HistogramCsv(const THistogram& histogram, int32_t decimals, char decimalSeparator);

} // namespace ws
