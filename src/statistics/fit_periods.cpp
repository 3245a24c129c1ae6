/*
 * Cuts time stamps into consecutive index ranges, one per period: one range for the whole signal,
 * blocks of a fixed point count, or calendar periods. Each range holds at least one stamp, so
 * periods without stamps never appear. Any invalid stamp and more than
 * TTimeStatisticsFilter::MaxPeriods ranges both throw ws::Error.
 */
#include "statistics/fit_periods.h"

#include <algorithm>

#include "core/errors.h"
#include "model/signal_point.h"

namespace ws {

namespace {

bool ValidTime(double t) { return t >= -693593.0 && t < 2958466.0; } // years 1 to 9999; false for NaN

void AddPeriod(std::vector<TIndexPeriod>& out, TIndexPeriod p) {
    // The throw comes when adding the range after the MaxPeriods-th one.
    if (out.size() >= static_cast<size_t>(TTimeStatisticsFilter::MaxPeriods))
        throw Error("Too many periods: more than " + std::to_string(TTimeStatisticsFilter::MaxPeriods) +
                    "; choose a longer period");
    out.push_back(p);
}

} // namespace

std::vector<TIndexPeriod> CutIntoPeriods(std::span<const double> times, TTimePeriod period) {
    std::vector<TIndexPeriod> out;
    const size_t n = times.size();
    if (n == 0) return out;
    for (double t : times)
        if (!ValidTime(t)) throw Error("Invalid time in signal");
    switch (period.Type) {
    case TTimePeriodType::tpWhole:
    case TTimePeriodType::tpNone: AddPeriod(out, {times[0], 0, n}); return out;
    case TTimePeriodType::tpPoint: {
        // A point count of 0 or less counts as 1. For example, n = 5 with a count of 2 gives
        // ranges [0,2), [2,4) and [4,5).
        const size_t block = static_cast<size_t>(std::max(1, period.Value));
        for (size_t first = 0; first < n; first += block) AddPeriod(out, {times[first], first, std::min(n, first + block)});
        return out;
    }
    default: break;
    }
    const double last = times[n - 1];
    size_t i = 0;
    while (i < n) {
        // Each period starts from the period holding the next unassigned stamp, so empty stretches
        // between stamps are skipped.
        const TDateTime start = TTimeStatisticsFilter::PeriodBegin(period.Type, period.Value, times[i]);
        const TDateTime end = TTimeStatisticsFilter::NextPeriodBegin(period.Type, period.Value, last, start);
        size_t j = i + 1;  // the first stamp always belongs, whatever rounding says
        while (j < n && times[j] < end && !SameTime(times[j], end)) ++j;
        AddPeriod(out, {start, i, j});
        i = j;
    }
    return out;
}

} // namespace ws
