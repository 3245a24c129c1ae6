#pragma once
// Cutting time stamps into the periods of the regression and the curve fit: a period starts at the
// first stamp not yet taken, runs from the start of its calendar period to the next one, and holds
// the stamps before that end.
#include <cstddef>
#include <span>
#include <vector>

#include "core/date_time.h"
#include "operations/time_statistics_filter.h"

namespace ws {

struct TIndexPeriod {
    TDateTime Start = 0;  // the calendar period's start (the first stamp for whole and point periods)
    size_t Begin = 0, End = 0;
    size_t Count() const { return End - Begin; }
};

// Times ascending. tpWhole (and tpNone) is one period; tpPoint blocks of Value stamps. ws::Error
// "Invalid time in signal" for a time outside years 1 to 9999, and an error when the periods would be
// more than TTimeStatisticsFilter::MaxPeriods.
std::vector<TIndexPeriod> CutIntoPeriods(std::span<const double> times, TTimePeriod period);

} // namespace ws
