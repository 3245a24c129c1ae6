#pragma once
// Heart-signal tools: pulse detection (one marker per pulse), beats per minute per burst, and burst
// overlays (every burst laid over the first on a common time origin). Kernels on spans, and the charts
// the workbench and the command-line tool make from them.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "charts/signal_chart_data.h"
#include "core/date_time.h"
#include "model/data_series.h"

namespace ws {

struct TActionSignal;

// Blocks of `block` points (the last one shorter); 0 makes the whole series one block. ws::Error for a
// negative length.
int64_t CheckedBlockLength(int64_t block);

// One marker (1) per run of values at or above the block's threshold h = m + (M - m) * limit (m the
// block's mean, M its maximum), 0 elsewhere; markers must be as long as values. h is never above M, so
// a block always reaches its own maximum, constant blocks included.
void DetectPulses(std::span<const double> values, int64_t block, double limit, std::span<double> markers);

struct TBlockBeats {
    int64_t First = 0;    // index of the block's first point
    int64_t Pulses = 0;   // points above 0
    double Rate = 0;      // beats per minute between the first and the last pulse of the block
};
// Per block: the pulse count and the rate (0 without pulses, 60 for one, else (count - 1) per minute
// between the first and the last pulse, timed to the microsecond). ws::Error naming the block
// (1-based, with its points) when two or more pulses of a block share one time (within 1e-8 day).
std::vector<TBlockBeats> BeatsPerMinute(std::span<const double> values, std::span<const TDateTime> times, int64_t block);

struct TBurstRange {
    int64_t First = 0;
    int64_t End = 0;      // one past the last point
};
// Runs of equal sample numbers, in order; a number that comes back after others starts a new burst.
std::vector<TBurstRange> FindBursts(std::span<const int32_t> numbers);

// "Pulse Detection" chart (unit "Point count", 0 decimals) with its "Diff" signal. limitPercent 0 ...
// 100; block: the block length, none for the input's first tag. ws::Error for parameters out of range.
std::unique_ptr<TSignalChartData> PulseDetectionChart(const TActionSignal& input, int32_t limitPercent,
                                                      std::optional<int64_t> block = std::nullopt);

// "Beat Per Minute" (unit "Beats Per Minute") and "Pulses" (unit "Point count"), one point per block of
// first-tag points, tags 0; list kind 0.
DataSeriesListPtr BeatsPerMinuteList(const TActionSignal& input);
// One series "Burst " + number per burst, re-timed to start at the first point's time, numbered 1, 2 ...
// within each burst; the list's kind is `kind`. Empty list for an input without points.
DataSeriesListPtr OverlayBursts(const TActionSignal& input, int32_t kind);
// The list kind an input's series list has: the sampling frequency of logger data, 0 otherwise.
int32_t SeriesListKind(const TActionSignal& input);

// Unsaved overlay charts of the two lists, with the source's history and a line naming the tool.
// ws::Error for an input without points.
std::unique_ptr<TSignalDocument> BeatsPerMinuteChart(const TActionSignal& input);
std::unique_ptr<TSignalDocument> BurstOverlayChart(const TActionSignal& input);

} // namespace ws
