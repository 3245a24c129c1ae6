/*
 * Writes each layout entry's statistic as the next point of its result series, skipping Rel. Dur.
 * entries and empty series slots.
 */
#include "operations/series_statistics.h"

#include "core/errors.h"

namespace ws {

void WriteStatisticsPoint(const TStatisticsUtil* kernel, std::span<const DataSeriesPtr> series,
                          std::span<const int32_t> layout, TDateTime time) {
    if (series.size() < layout.size()) throw ERangeError();
    for (size_t i = 0; i < layout.size(); ++i) {
        if (layout[i] == static_cast<int32_t>(TStatisticKind::RelDur) || !series[i]) continue;
        IDataSeries& s = *series[i];
        s.AddPoint(s.GetCount() + 1, kernel ? kernel->Value(layout[i]) : 0.0, time);
    }
}

} // namespace ws
