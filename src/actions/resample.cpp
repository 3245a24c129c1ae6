/*
 * Re-times a signal onto a regular grid in whole milliseconds. ResamplePoints converts times
 * through DateTimeMs and walks a grid from the first time. At each grid time it interpolates
 * between source points or keeps a source point that lies exactly on the grid. It then shifts
 * every grid time so the first lands on the new start. ResampleChart validates the action signal,
 * scales the interval by IntervalUnitMs and builds a new chart from the points. The chart gets the
 * source's project, header numbers, a copy of the definition, and its history with one FILTER
 * line.
 */
#include "actions/resample.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actions/action_result_chart.h"
#include "actions/action_signal.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "model/signal_definition.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

constexpr double MsPerDay = 86'400'000.0;
// Beyond this a date-time is no calendar date (and its milliseconds would not fit the arithmetic).
constexpr double MaxDays = 10'000'000.0;

// Range is checked before rounding, so llround only ever sees a finite value within MaxDays.
int64_t CheckedMs(TDateTime t) {
    if (!std::isfinite(t) || std::fabs(t) > MaxDays) throw Error("The signal holds a time that is no date");
    return DateTimeMs(t);
}

// The result is never positive: 7 and -7 both give -7. INT32_MIN is returned as is, because
// negating its absolute value would overflow.
int32_t Negated(int32_t number) {
    return number == std::numeric_limits<int32_t>::min() ? number : -std::abs(number);
}

} // namespace

int64_t IntervalUnitMs(TIntervalUnit unit) {
    switch (unit) {
    case TIntervalUnit::Milliseconds: return 1;
    case TIntervalUnit::Seconds: return 1000;
    case TIntervalUnit::Minutes: return 60'000;
    case TIntervalUnit::Hours: return 3'600'000;
    case TIntervalUnit::Days: return 86'400'000;
    }
    // Fallback for a value outside the enum: 1 ms.
    return 1;
}

std::string IntervalUnitSuffix(TIntervalUnit unit) {
    switch (unit) {
    case TIntervalUnit::Milliseconds: return "ms";
    case TIntervalUnit::Seconds: return "s";
    case TIntervalUnit::Minutes: return "min";
    case TIntervalUnit::Hours: return "h";
    case TIntervalUnit::Days: return "d";
    }
    return "ms";
}

// Example: 0.5 day gives 43,200,000 ms.
int64_t DateTimeMs(TDateTime t) { return std::llround(t * MsPerDay); }

TResampledPoints ResamplePoints(std::span<const double> values, std::span<const TDateTime> times,
                                std::span<const int32_t> numbers, TDateTime start, int64_t intervalMs) {
    if (intervalMs < 1) throw Error("The interval must be at least 1 millisecond");
    if (times.size() != values.size() || numbers.size() != values.size())
        throw Error("The signal's times and numbers do not match its values");
    TResampledPoints out;
    const size_t n = values.size();
    // Empty input returns an empty result before times[0] or start is read.
    if (n == 0) return out;
    const int64_t s = CheckedMs(start);
    const int64_t t0 = CheckedMs(times[0]);
    // One check of every time against the calendar (NaN fails it too), then the latest in milliseconds.
    TDateTime latest = times[0];
    for (TDateTime t : times) {
        if (!(std::fabs(t) <= MaxDays)) throw Error("The signal holds a time that is no date");
        latest = std::max(latest, t);
    }
    // The grid reaches the latest time, not the last element's time. Example: t0 = 0, last = 1000
    // and an interval of 300 give 1000 / 300 + 1 = 4 grid times (0, 300, 600, 900). The output
    // never holds more points than that.
    const int64_t last = DateTimeMs(latest);
    const int64_t grid = (last - t0) / intervalMs + 1;
    if (grid > MaxResampledPoints)
        throw Error("The interval is too short: the re-timed signal would hold " + std::to_string(grid) +
                    " points (at most " + std::to_string(MaxResampledPoints) + ")");
    out.Values.reserve(static_cast<size_t>(grid));
    out.Times.reserve(static_cast<size_t>(grid));
    out.Numbers.reserve(static_cast<size_t>(grid));
    auto add = [&](int32_t number, double value, int64_t g) {
        out.Numbers.push_back(number);
        out.Values.push_back(value);
        // Each point lands at start plus its offset from the first time. With t0 = 1000 ms, grid
        // time 1300 lands at start + 300 ms.
        out.Times.push_back(static_cast<double>(s + (g - t0)) / MsPerDay);
    };
    // The first source point sits on grid time t0 and so lands exactly at start.
    add(numbers[0], values[0], t0);
    int64_t g = t0 + intervalMs;
    int64_t previous = t0;
    for (size_t i = 1; i < n; ++i) {
        const int64_t ti = DateTimeMs(times[i]);
        // g is past the previous point here, so ti - previous > 0 inside the loop.
        while (g < ti) {
            const double v0 = values[i - 1], v1 = values[i];
            // Linear interpolation. Example: previous point at 0 ms with value 10, this one at
            // 1000 ms with value 20, grid time 300: 10 + 10 / 1000 * 300 = 13. The negated number
            // marks the point as interpolated.
            add(Negated(numbers[i]), v0 + (v1 - v0) / static_cast<double>(ti - previous) * static_cast<double>(g - previous), g);
            g += intervalMs;
        }
        // A source point exactly on the grid keeps its own number and value.
        if (g == ti) {
            add(numbers[i], values[i], g);
            g += intervalMs;
        }
        // Updated even for a point that fell between grid times and was dropped, so the next
        // interpolation runs between neighbouring source points.
        previous = ti;
    }
    return out;
}

std::unique_ptr<TSignalChartData> ResampleChart(const TActionSignal& input, TDateTime start, int64_t interval,
                                                TIntervalUnit unit) {
    if (!input.Document || !input.Definition) throw Error("No signal selected");
    if (input.Count() == 0) throw Error("The signal has no points");
    if (interval < 1) throw Error("The interval must be a whole number of at least 1");
    const int64_t perUnit = IntervalUnitMs(unit);
    // Ensures interval * perUnit fits in int64. For days the limit is the int64 maximum divided by
    // 86,400,000.
    if (interval > std::numeric_limits<int64_t>::max() / perUnit) throw Error("The interval is too long");
    const TResampledPoints points = ResamplePoints(input.Values, input.Times, input.Numbers, start, interval * perUnit);

    TSignalDocument& source = *input.Document;
    auto chart = std::make_unique<TSignalChartData>();
    chart->SetProject(source.Project());
    if (source.HasFileName()) chart->SetNameToken(source.FileName());
    // Uses the new chart's first header when one exists; otherwise it creates one.
    TChartFileHeader* header = chart->Header0() ? chart->Header0() : chart->Headers().NewHeader();
    if (const TChartFileHeader* h = source.Header0()) {
        header->Recorder = h->Recorder;
        header->HeaderNumber33 = h->HeaderNumber33;
        header->HeaderNumber34 = h->HeaderNumber34;
    }
    header->Created = Now();
    chart->AddSignal(input.Definition->Copy(true));
    ArrayOfSignalPoint& array = chart->PointArray(0);
    const size_t count = points.Values.size();
    array.Reserve(static_cast<int32_t>(count));
    // Points are added in grid order from the three parallel vectors.
    for (size_t k = 0; k < count; ++k) array.Add(points.Numbers[k], points.Values[k], points.Times[k]);

    THistoryList& history = chart->OperationHistory();
    CopyHistory(history, source.OperationHistory());
    // The history line gives the start to the millisecond and the interval in the unit the caller
    // chose.
    AppendHistory(history, history::UnSaved, "FILTER",
                  "Set Sampling Rate: start " + FormatIsoMs(start) + ", interval " + std::to_string(interval) + " " +
                      IntervalUnitSuffix(unit));
    return chart;
}

} // namespace ws
