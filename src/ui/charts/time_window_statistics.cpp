/*
 * Gathers the largest and smallest value with their times and the mean over a series' points
 * inside a time window, then turns them into the text of the statistics box. The text function
 * needs nothing but the struct that the compute function fills.
 */
#include "ui/charts/time_window_statistics.h"

#include "core/regional_settings.h"
#include "ui/charts/signal_plottable.h"

namespace ws::ui {

TTimeWindowStatistics ComputeTimeWindowStatistics(const TSignalPlottable& series, double from, double to) {
    TTimeWindowStatistics s;
    s.SeriesTitle = series.name().toStdString();
    int32_t first = 0, count = 0;
    series.VisibleRange(from, to, first, count);
    s.Range = series.Statistics(first, first + count);
    if (s.Range.HasValue) {
        const SignalPoint* p = series.Points()->data();
        // MaxIndex and MinIndex index the series' whole point array, which is where the times are
        // read from.
        s.MaxTime = p[s.Range.MaxIndex].Time;
        s.MinTime = p[s.Range.MinIndex].Time;
        s.Mean = s.Range.Count > 0 ? static_cast<double>(s.Range.Sum / s.Range.Count) : 0.0;
    }
    return s;
}

std::string TimeWindowStatisticsText(const TTimeWindowStatistics& s, int decimals, const std::string& timeFormat) {
    std::string text = "Time-Window Statistics for " + s.SeriesTitle + "\n";
    // Without a value only the two bare labels follow the title line.
    if (!s.Range.HasValue) return text + "Max: \nMin: ";
    text += "Max: " + FormatFixed(s.Range.Max, decimals) + " at " + FormatDateTime(timeFormat, s.MaxTime) + "\n";
    text += "Min: " + FormatFixed(s.Range.Min, decimals) + " at " + FormatDateTime(timeFormat, s.MinTime) + "\n";
    text += "Average: " + FormatFixed(s.Mean, decimals);
    return text;
}

} // namespace ws::ui
