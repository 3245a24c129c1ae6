#pragma once
// The time re-mappings of overlay charts (annual, annual weeks, shift to one start, daily, weekly,
// burst) and the interpolation of overlay signals onto shared time stamps. Plain point lists only:
// which document a signal came from is the caller's business (Source).
#include <cstdint>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "model/signal_point.h"

namespace ws {

// The "Time Shift" radio group, by item index.
enum class TOverlayRemap { None = 0, Annual = 1, Shift = 2, Daily = 3, Weekly = 4, Burst = 5 };

struct TOverlayRemapOptions {
    TOverlayRemap Remap = TOverlayRemap::None;
    bool AnnualWeeks = false;        // with Annual: every point on the Monday of its ISO week
    bool FixOnePointPeriod = false;  // with Daily: each day collapses onto the start of the reference day
    int32_t BurstCount = 1;          // with Burst: points per block (below 1 counts as 1)
};

struct TOverlaySignal {
    std::vector<SignalPoint> Points;  // in time order; measurement numbers travel with their points
    int32_t Source = 0;               // index of the input signal this one came from
    std::string Name;                 // the part's name; empty: the source's own description stays
};

// "Annual ", "Time Shift Start ", "Daily ", "Weekly ", "Burst " or "".
std::string OverlayRemapPrefix(TOverlayRemap remap);

// Re-maps the signals (Source of input i must be i); parts in order of their source signal. Empty
// signals give no parts.
std::vector<TOverlaySignal> RemapOverlaySignals(const std::vector<TOverlaySignal>& series,
                                                const TOverlayRemapOptions& options);

// Every signal gets a point at every time stamp any signal has (times the same within 1e-8 day count
// as one stamp), but only between its own first and last point: no values are made up beyond a
// signal's ends. Points taken over keep their numbers; interpolated ones carry -|number of the next
// source point| (-1 when that is 0).
void InterpolateOverlaySignals(std::vector<TOverlaySignal>& series);

// --- Calendar helpers (day numbers as in TDateTime) ---
// 1 = Monday ... 7 = Sunday.
int IsoWeekday(int64_t day);
// The Monday of the ISO week holding the day: the day minus (ISO weekday - 1).
int64_t IsoWeekMonday(int64_t day);
// The ISO week-year and week number (1..53) of a day.
void IsoWeekOf(int64_t day, int& weekYear, int& week);
// Years with 53 ISO weeks: 1 January a Thursday, or a Wednesday in a leap year.
bool HasIsoWeek53(int year);
// The Monday of ISO week `week` of ISO week-year `year`.
int64_t IsoWeekStart(int year, int week);
// The whole-day number of a time, after rounding it to the millisecond (as the calendar fields are).
int64_t DayNumberOf(TDateTime t);

} // namespace ws
