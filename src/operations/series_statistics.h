#pragma once
// Results of the statistics kernel written into data series: one point per statistic of a layout.
#include <cstdint>
#include <span>

#include "core/date_time.h"
#include "model/data_series.h"
#include "numerics/statistics_util.h"

namespace ws {

// Appends one point at the time to each result series, layout[i] giving series[i]'s kind, numbered
// count + 1; Rel. Dur. series get no point. With no kernel every value is 0. ERangeError when there
// are fewer series than layout entries.
void WriteStatisticsPoint(const TStatisticsUtil* kernel, std::span<const DataSeriesPtr> series,
                          std::span<const int32_t> layout, TDateTime time);

} // namespace ws
