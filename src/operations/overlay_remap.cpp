/*
 * Re-maps overlay signals onto a shared time axis and merges their time stamps.
 * RemapOverlaySignals picks one mapping. The calendar mappings cut each signal with SplitBy
 * wherever a day-derived key changes and then move each part by whole days, or onto fixed
 * instants, so that parts from different periods lie over one another. Day numbers come from
 * DayNumberOf, and DayCache stops a run of one day from repeating its calendar lookup.
 * InterpolateOverlaySignals is separate: it gives each signal every stamp that falls within its
 * own span.
 */
#include "operations/overlay_remap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/regional_settings.h"

namespace ws {

namespace {

constexpr int64_t MsPerDay = 86400000;

// Division rounding toward minus infinity, unlike C++ truncation: FloorDiv(-1250, 1000) first
// gives q = -1, and the nonzero remainder with differing signs makes it -2.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int YearOfDay(int64_t day) {
    int y = 0, m = 0, d = 0;
    CivilFromDays(day, y, m, d);
    return y;
}

int IsoWeekYearOfDay(int64_t day) {
    int y = 0, w = 0;
    IsoWeekOf(day, y, w);
    return y;
}

// Splits one signal where key(day number of the point) changes; every point of a part is re-mapped by
// place(point, its day number) and every part named by name(key). Each point's day is computed once.
template <class Key, class Place, class Name>
void SplitBy(const TOverlaySignal& in, std::vector<TOverlaySignal>& out, Key key, Place place, Name name) {
    const auto& pts = in.Points;
    std::vector<int64_t> days(pts.size());
    for (size_t p = 0; p < pts.size(); ++p) days[p] = DayNumberOf(pts[p].Time);
    // Each part runs from i to the first j whose key differs, so a part holds at least one point
    // and an empty signal adds none; every part keeps the input's Source.
    size_t i = 0;
    while (i < pts.size()) {
        const auto k = key(days[i]);
        size_t j = i + 1;
        while (j < pts.size() && key(days[j]) == k) ++j;
        TOverlaySignal part;
        part.Source = in.Source;
        part.Points.reserve(j - i);
        for (size_t p = i; p < j; ++p) part.Points.push_back(place(pts[p], days[p]));
        part.Name = name(k);
        out.push_back(std::move(part));
        i = j;
    }
}

// Keys are compared per point: cache the last day so a run of one day costs one calendar lookup.
template <class F>
struct DayCache {
    F f;
    int64_t lastDay = INT64_MIN;
    decltype(f(int64_t{})) last{};
    auto operator()(int64_t day) {
        if (day != lastDay) {
            lastDay = day;
            last = f(day);
        }
        return last;
    }
};
template <class F>
DayCache<F> Cached(F f) {
    return DayCache<F>{std::move(f)};
}

// The smallest first-point time over the non-empty signals, which is the earliest time when each
// signal is in time order; 0 when every signal is empty.
TDateTime EarliestTime(const std::vector<TOverlaySignal>& series) {
    TDateTime m = 0;
    bool any = false;
    for (const auto& s : series)
        if (!s.Points.empty() && (!any || s.Points.front().Time < m)) {
            m = s.Points.front().Time;
            any = true;
        }
    return m;
}

// The first non-empty signal in list order, not the one starting earliest; Daily and Weekly take
// their reference day from it.
const TOverlaySignal* FirstWithPoints(const std::vector<TOverlaySignal>& series) {
    for (const auto& s : series)
        if (!s.Points.empty()) return &s;
    return nullptr;
}

// Cuts each signal per year, or per ISO week-year, and moves the parts into one reference year:
// the year of the earliest point. If any signal touches a leap year (or a 53-week year), the
// reference steps back to the nearest such year. Example: earliest point in 2023 and a signal
// reaching 2024 gives 2023, 2022, 2021, then 2020, which is leap.
std::vector<TOverlaySignal> Annual(const std::vector<TOverlaySignal>& series, bool weeks) {
    std::vector<TOverlaySignal> out;
    const auto yearOf = weeks ? IsoWeekYearOfDay : YearOfDay;
    int reference = yearOf(DayNumberOf(EarliestTime(series)));
    // A reference year that holds every day (29 February) or week (week 53) a signal may bring.
    const auto special = [weeks](int y) { return weeks ? HasIsoWeek53(y) : IsLeapYear(y); };
    bool spansSpecial = false;
    for (const auto& s : series) {
        if (s.Points.empty()) continue;
        const int first = yearOf(DayNumberOf(s.Points.front().Time));
        const int last = yearOf(DayNumberOf(s.Points.back().Time));
        for (int y = first; y <= last && !spansSpecial; ++y) spansSpecial = special(y);
    }
    if (spansSpecial)
        while (!special(reference)) --reference;

    for (const auto& s : series) {
        // Part names are the 1-based source number and the year, so Source 0 in 2024 gives
        // "1-2024".
        const std::string number = std::to_string(s.Source + 1) + "-";
        if (weeks) {
            // Each point goes to the Monday of its week number in the reference week-year with the
            // time of day dropped, so all points of one week share one instant.
            auto shift = Cached([reference](int64_t day) {
                int y = 0, w = 0;
                IsoWeekOf(day, y, w);
                return IsoWeekStart(reference, w);
            });
            SplitBy(s, out, Cached(IsoWeekYearOfDay),
                    [&](const SignalPoint& p, int64_t day) {
                        SignalPoint q = p;
                        q.Time = static_cast<double>(shift(day));
                        return q;
                    },
                    [&](int y) { return number + std::to_string(y); });
        } else {
            // Whole days are added, so the time of day keeps every bit it had.
            auto shift = Cached([reference](int64_t day) {
                int y = 0, m = 0, d = 0;
                CivilFromDays(day, y, m, d);
                // The whole-day distance from the day to the same month and day in the reference
                // year; a 29 February always finds one, because the reference is then leap.
                return DaysFromCivil(reference, m, d) - day;
            });
            SplitBy(s, out, Cached(YearOfDay),
                    [&](const SignalPoint& p, int64_t day) {
                        SignalPoint q = p;
                        q.Time = p.Time + static_cast<double>(shift(day));
                        return q;
                    },
                    [&](int y) { return number + std::to_string(y); });
        }
    }
    return out;
}

// Moves each non-empty signal by one constant so its first point lands on the earliest first
// point: a start of 12.25 against 10.5 moves by -1.75 days. Names and Source are kept.
std::vector<TOverlaySignal> Shift(const std::vector<TOverlaySignal>& series) {
    std::vector<TOverlaySignal> out;
    const TDateTime m = EarliestTime(series);
    for (const auto& s : series) {
        if (s.Points.empty()) continue;
        TOverlaySignal part = s;
        const double d = m - s.Points.front().Time;
        for (SignalPoint& p : part.Points) p.Time += d;
        out.push_back(std::move(part));
    }
    return out;
}

// Cuts each signal per day and lays every day over the reference day. Parts are named by source
// number and the day formatted with "ddddd".
std::vector<TOverlaySignal> Daily(const std::vector<TOverlaySignal>& series, bool fixOnePoint) {
    std::vector<TOverlaySignal> out;
    const TOverlaySignal* first = FirstWithPoints(series);
    if (!first) return out;
    const int64_t reference = DayNumberOf(first->Points.front().Time);
    for (const auto& s : series) {
        const std::string number = std::to_string(s.Source + 1) + "-";
        SplitBy(s, out, [](int64_t day) { return day; },
                [&](const SignalPoint& p, int64_t day) {
                    SignalPoint q = p;
                    // When the flag is set, only the millisecond within its second survives:
                    // 10:15:30.250 becomes the reference day plus 250 ms.
                    if (fixOnePoint) {
                        const int64_t ms = std::llround(p.Time * static_cast<double>(MsPerDay));
                        // FloorDiv keeps this in 0..999 before day 0: ms = -1250 gives -1250 +
                        // 2000 = 750.
                        const int64_t msOfSecond = ms - FloorDiv(ms, 1000) * 1000;
                        q.Time = static_cast<double>(reference) + static_cast<double>(msOfSecond) / MSecsPerDay;
                    } else {
                        q.Time = p.Time + static_cast<double>(reference - day);
                    }
                    return q;
                },
                [&](int64_t day) { return number + FormatDateTime("ddddd", static_cast<double>(day)); });
    }
    return out;
}

// Cuts each signal per ISO week and moves each week by whole weeks onto the reference week,
// keeping the weekday and the time of day.
std::vector<TOverlaySignal> Weekly(const std::vector<TOverlaySignal>& series) {
    std::vector<TOverlaySignal> out;
    const TOverlaySignal* first = FirstWithPoints(series);
    if (!first) return out;
    const int64_t reference = IsoWeekMonday(DayNumberOf(first->Points.front().Time));
    int running = 0;
    for (const auto& s : series)
        SplitBy(s, out, Cached(IsoWeekMonday),
                [&](const SignalPoint& p, int64_t day) {
                    SignalPoint q = p;
                    q.Time = p.Time + static_cast<double>(reference - IsoWeekMonday(day));
                    return q;
                },
                [&](int64_t) { return std::to_string(++running); });
    return out;
}

// Blocks of count points (the last may be shorter) get the times 1..n, so blocks overlay by
// position: 7 points with count 3 give "1-1", "1-2" and "1-3" for Source 0.
std::vector<TOverlaySignal> Burst(const std::vector<TOverlaySignal>& series, int32_t count) {
    std::vector<TOverlaySignal> out;
    const size_t b = static_cast<size_t>(std::max<int32_t>(1, count));
    for (const auto& s : series) {
        for (size_t i = 0, block = 1; i < s.Points.size(); i += b, ++block) {
            const size_t n = std::min(b, s.Points.size() - i);
            TOverlaySignal part;
            part.Source = s.Source;
            part.Points.assign(s.Points.begin() + static_cast<ptrdiff_t>(i),
                               s.Points.begin() + static_cast<ptrdiff_t>(i + n));
            for (size_t k = 0; k < n; ++k) part.Points[k].Time = static_cast<double>(k + 1);
            part.Name = std::to_string(s.Source + 1) + "-" + std::to_string(block);
            out.push_back(std::move(part));
        }
    }
    return out;
}

} // namespace

int64_t DayNumberOf(TDateTime t) {
    // Rounded to the millisecond, then floored to the day; written out, as this runs once per point.
    const double x = t * static_cast<double>(MsPerDay) + 0.5;
    int64_t ms = static_cast<int64_t>(x);
    // The cast truncates toward zero, which for a negative x lands above x, so stepping down gives
    // the floor: t = -0.25 gives x = -21599999.5, cast -21599999, floor -21600000, day -1.
    if (static_cast<double>(ms) > x) --ms;
    return FloorDiv(ms, MsPerDay);
}

int IsoWeekday(int64_t day) {
    // Day 0 (1899-12-30) was a Saturday.
    const int64_t w = ((day + 5) % 7 + 7) % 7;  // 0 = Monday
    return static_cast<int>(w) + 1;
}

int64_t IsoWeekMonday(int64_t day) { return day - (IsoWeekday(day) - 1); }

int64_t IsoWeekStart(int year, int week) {
    const int64_t jan4 = DaysFromCivil(year, 1, 4);
    return IsoWeekMonday(jan4) + 7 * static_cast<int64_t>(week - 1);
}

void IsoWeekOf(int64_t day, int& weekYear, int& week) {
    // The week belongs to the year that holds its Thursday.
    const int64_t thursday = IsoWeekMonday(day) + 3;
    weekYear = YearOfDay(thursday);
    week = static_cast<int>((thursday - DaysFromCivil(weekYear, 1, 1)) / 7) + 1;
}

bool HasIsoWeek53(int year) {
    const int jan1 = IsoWeekday(DaysFromCivil(year, 1, 1));
    return jan1 == 4 || (jan1 == 3 && IsLeapYear(year));
}

std::string OverlayRemapPrefix(TOverlayRemap remap) {
    switch (remap) {
        case TOverlayRemap::Annual: return "Annual ";
        case TOverlayRemap::Shift: return "Time Shift Start ";
        case TOverlayRemap::Daily: return "Daily ";
        case TOverlayRemap::Weekly: return "Weekly ";
        case TOverlayRemap::Burst: return "Burst ";
        case TOverlayRemap::None: break;
    }
    return "";
}

std::vector<TOverlaySignal> RemapOverlaySignals(const std::vector<TOverlaySignal>& series,
                                                const TOverlayRemapOptions& options) {
    switch (options.Remap) {
        case TOverlayRemap::Annual: return Annual(series, options.AnnualWeeks);
        case TOverlayRemap::Shift: return Shift(series);
        case TOverlayRemap::Daily: return Daily(series, options.FixOnePointPeriod);
        case TOverlayRemap::Weekly: return Weekly(series);
        case TOverlayRemap::Burst: return Burst(series, options.BurstCount);
        case TOverlayRemap::None: break;
    }
    std::vector<TOverlaySignal> out;
    for (const auto& s : series)
        if (!s.Points.empty()) out.push_back(s);
    return out;
}

void InterpolateOverlaySignals(std::vector<TOverlaySignal>& series) {
    // The shared stamps: every time of every signal, times within 1e-8 day of a stamp joining it.
    std::vector<double> stamps;
    size_t total = 0;
    for (const auto& s : series) total += s.Points.size();
    stamps.reserve(total);
    for (const auto& s : series)
        for (const SignalPoint& p : s.Points) stamps.push_back(p.Time);
    std::sort(stamps.begin(), stamps.end());
    size_t kept = 0;
    for (size_t i = 0; i < stamps.size(); ++i)
        if (kept == 0 || !SameTime(stamps[i], stamps[kept - 1])) stamps[kept++] = stamps[i];
    stamps.resize(kept);

    // A cursor walks each signal. A stamp matching the cursor's point takes that point, snapped to
    // the stamp. A stamp between the last output point and the cursor's point gets a linear value.
    // Stamps outside the signal give nothing. Points 10 at time 0 and 30 at time 2, with a stamp
    // at 1, give 20.
    for (auto& s : series) {
        const std::vector<SignalPoint>& src = s.Points;
        std::vector<SignalPoint> out;
        out.reserve(stamps.size());
        size_t c = 0;
        for (const double t : stamps) {
            if (c < src.size() && SameTime(src[c].Time, t)) {
                SignalPoint p = src[c];
                p.Time = t;
                out.push_back(p);
                // Further points of this signal at the same instant add nothing new.
                while (c < src.size() && SameTime(src[c].Time, t)) ++c;
            } else if (!out.empty() && c < src.size() && t < src[c].Time) {
                const SignalPoint& a = out.back();
                const SignalPoint& b = src[c];
                const double v = b.Time == a.Time ? (a.Value + b.Value) / 2
                                                  : a.Value + (b.Value - a.Value) * (t - a.Time) / (b.Time - a.Time);
                const int32_t n = b.Number == 0 ? -1 : -std::abs(b.Number);
                out.push_back(MakePoint(n, v, t));
            }
        }
        s.Points = std::move(out);
    }
}

} // namespace ws
