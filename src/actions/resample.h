#pragma once
// "Set Sampling Rate": a signal re-timed onto a regular grid, starting at a new time. Times are handled
// as whole milliseconds, so grid points and source points meet exactly.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "charts/signal_chart_data.h"
#include "core/date_time.h"

namespace ws {

struct TActionSignal;

enum class TIntervalUnit { Milliseconds = 0, Seconds = 1, Minutes = 2, Hours = 3, Days = 4 };

// Milliseconds per unit: 1, 1000, 60000, 3600000, 86400000.
int64_t IntervalUnitMs(TIntervalUnit unit);
// "ms", "s", "min", "h", "d".
std::string IntervalUnitSuffix(TIntervalUnit unit);
// A date-time as whole milliseconds since the day origin (rounded).
int64_t DateTimeMs(TDateTime t);

// The most points a re-timed signal may hold.
inline constexpr int64_t MaxResampledPoints = 100'000'000;

struct TResampledPoints {
    std::vector<double> Values;
    std::vector<TDateTime> Times;
    std::vector<int32_t> Numbers;
};
// The first point keeps its number and value at `start`; a grid walks from the first time in steps of
// intervalMs: grid times between two source points get the value interpolated between them and the
// negated number of the later point, a source point on the grid is kept, source points between grid
// times are dropped. Each grid time g lands at start + (g - first time). ws::Error for an interval below
// 1 ms or a grid of more than MaxResampledPoints points.
TResampledPoints ResamplePoints(std::span<const double> values, std::span<const TDateTime> times,
                                std::span<const int32_t> numbers, TDateTime start, int64_t intervalMs);

// The re-timed chart: the source's project, a name token from its file, a copy of the signal's
// definition and description, the source's recorder and tags, and the source's history with a line
// naming the start and the interval. ws::Error for an input without points and as ResamplePoints.
std::unique_ptr<TSignalChartData> ResampleChart(const TActionSignal& input, TDateTime start, int64_t interval,
                                                TIntervalUnit unit);

} // namespace ws
