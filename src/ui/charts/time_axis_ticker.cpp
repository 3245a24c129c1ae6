/*
 * Picks tick steps, tick positions and label formats for a date-time axis whose keys count days.
 * The free functions map a span, a visible range or a grid menu entry to a TimeAxisStep.
 * TTimeAxisTicker keeps either the automatic choice or a fixed step. In each layout getTickStep
 * stores the step it settled on in current_, which createTickVector and getTickLabel then read.
 * Exact steps of a month or more place ticks on month starts, an exact seven-day step on Mondays,
 * and every other step on whole multiples of the step.
 */
#include "ui/charts/time_axis_ticker.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/date_time.h"
#include "core/regional_settings.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
constexpr double Hour = 1.0 / 24;
constexpr double Minute = 1.0 / 1440;
constexpr double Second = 1.0 / 86400;

// Whole calendar months from the month of t (1 = January of year 1 counted from there).
int64_t MonthIndex(double t) {
    const DateTimeParts p = DecodeDateTime(t);
    // Counts months as year * 12 plus the zero-based month, e.g. March 2024 gives 2024 * 12 + 2 =
    // 24290.
    return static_cast<int64_t>(p.year) * 12 + (p.month - 1);
}
// Inverse of MonthIndex: 24290 gives year 24290 / 12 = 2024 and month 24290 % 12 + 1 = 3.
double MonthStart(int64_t index) {
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    return EncodeDate(year, month, 1);
}
} // namespace

// The span is in days and the first threshold it reaches wins, e.g. a five-day span takes one-day
// steps with date and time labels, and a 40-minute span (1/36 day) takes ten-minute steps; none of
// these steps is calendar exact.
TimeAxisStep AutomaticTimeAxisStep(double span) {
    if (span >= 730) return {" dd.mm ", 365, false};
    if (span >= 90) return {" dd.mm ", 30, false};
    if (span >= 21) return {" dd.mm ", 7, false};
    if (span >= 3) return {" dd.mm hh:nn ", 1, false};
    if (span >= 2) return {" dd.mm hh:nn ", 12 * Hour, false};
    if (span >= 1) return {" dd.mm hh:nn ", 6 * Hour, false};
    if (span >= 0.5) return {" hh:nn ", Hour, false};
    if (span >= 1.0 / 36) return {" hh:nn ", 10 * Minute, false};
    if (span >= 1.0 / 360) return {" hh:nn ", Minute, false};
    if (span >= 40 * Second) return {" hh:nn:ss ", 10 * Second, false};
    return {" hh:nn:ss ", Second, false};
}

TimeAxisStep ReadableTimeAxisStep(double from, double to) {
    // The one-second floor keeps the ratio below finite and positive when the range is empty or
    // reversed.
    const double span = std::max(to - from, Second);
    struct Candidate {
        double step;  // days (months count as 30, years as 365)
        bool exact;   // on calendar weeks, months or years
    };
    static const Candidate candidates[] = {
        {Second, false}, {2 * Second, false}, {5 * Second, false}, {10 * Second, false}, {15 * Second, false},
        {30 * Second, false}, {Minute, false}, {2 * Minute, false}, {5 * Minute, false}, {10 * Minute, false},
        {15 * Minute, false}, {30 * Minute, false}, {Hour, false}, {2 * Hour, false}, {3 * Hour, false},
        {6 * Hour, false}, {12 * Hour, false}, {1, false}, {2, false}, {3, false}, {7, true}, {14, true},
        {30, true}, {60, true}, {90, true}, {180, true}, {365, true}, {730, true}, {1825, true}, {3650, true}};
    Candidate chosen = candidates[std::size(candidates) - 1];
    // Candidates run from finest to coarsest, so the first that fits is the finest. For a two-hour
    // range, ten minutes gives 12 intervals and fails, fifteen minutes gives 8 and is chosen,
    // labelled " hh:nn " since the span is under a day.
    for (const Candidate& c : candidates)
        if (span / c.step <= MaxReadableTicks - 1) {  // both ends may carry a label
            chosen = c;
            break;
        }
    const bool withYear = span > 90 || DecodeDateTime(from).year != DecodeDateTime(to).year;
    std::string format;
    if (chosen.step >= 365) format = " yyyy ";
    else if (chosen.step >= 28) format = withYear ? " mmm yyyy " : " mmm ";
    else if (chosen.step >= 1) format = withYear ? " dd.mm.yyyy " : " dd.mm ";
    else if (chosen.step >= Minute) format = span >= 1 ? (withYear ? " dd.mm.yy hh:nn " : " dd.mm hh:nn ") : " hh:nn ";
    else format = " hh:nn:ss ";
    // Weeks of two are not on calendar boundaries.
    return {format, chosen.step, chosen.exact && chosen.step != 14};
}

const char* VerticalGridCaption(VerticalGrid grid) {
    switch (grid) {
        case VerticalGrid::Off: return "Off";
        case VerticalGrid::Auto: return "Auto";
        case VerticalGrid::Minute: return "Minute";
        case VerticalGrid::Hour: return "Hour";
        case VerticalGrid::Day: return "Day";
        case VerticalGrid::Week: return "Week";
        case VerticalGrid::Month: return "Month";
        case VerticalGrid::Year: return "Year";
    }
    return "";
}

// Off and Auto fall to the default, the one-day row of the fixed table: " dd.mm hh:nn " every six
// hours; only the week, month and year entries are calendar exact.
TimeAxisStep VerticalGridStep(VerticalGrid grid) {
    switch (grid) {
        case VerticalGrid::Minute: return {" hh:mm ", Minute, false};
        case VerticalGrid::Hour: return {" hh'h' ", Hour, false};
        case VerticalGrid::Day: return {" d.m ", 1, false};
        case VerticalGrid::Week: return {" d.m ", 7, true};
        case VerticalGrid::Month: return {"mmm", 30, true};
        case VerticalGrid::Year: return {"yyyy", 365, true};
        default: return AutomaticTimeAxisStep(1);
    }
}

std::string BottomAxisTitle(double minimum, double maximum, bool timeAxis) {
    if (!timeAxis) {
        auto rounded = [](double v) {
            if (!std::isfinite(v) || std::fabs(v) > 9e15) return std::string("0");
            return std::to_string(static_cast<long long>(std::llround(v)));
        };
        return "Points: " + rounded(minimum) + "-" + rounded(maximum);
    }
    const std::string& format = Regional().ShortDateFormat;
    const std::string from = FormatDateTime(format, minimum);
    const std::string to = FormatDateTime(format, maximum);
    if (std::floor(minimum) == std::floor(maximum) || from == to) return "Measurement date: " + from;
    return "Measurement time: " + from + " - " + to;
}

void TTimeAxisTicker::SetAutomatic() { automatic_ = true; }

void TTimeAxisTicker::SetFixed(const TimeAxisStep& step) {
    automatic_ = false;
    fixed_ = step;
}

double TTimeAxisTicker::getTickStep(const QCPRange& range) {
    // current_ is set here for the whole layout; createTickVector and getTickLabel read it, so
    // they rely on this call having run first.
    current_ = automatic_ ? ReadableTimeAxisStep(range.lower, range.upper) : fixed_;
    double step = current_.Step > 0 ? current_.Step : 1;
    // A fixed step far too fine for the span would ask for millions of labels.
    int maxTicks = MaxTicks;
    // Label room is estimated only when a pixel length and a measuring function were given; e.g. a
    // 74-px label plus 6 px spacing on an 800-px axis allows 800 / 80 = 10 ticks.
    if (axisPixels_ > 0 && measure_ && std::isfinite(range.lower) && range.lower > -600000 && range.lower < 3000000) {
        const int label = measure_(Q(FormatDateTime(current_.Format, range.lower))) + 6;
        maxTicks = std::clamp(axisPixels_ / std::max(1, label), 1, MaxTicks);
    }
    while (range.size() / step > maxTicks) step *= 2;
    // A widened step no longer lands on calendar boundaries, so createTickVector then takes the
    // plain multiples path.
    if (step != current_.Step) current_.Exact = false;
    return step;
}

int TTimeAxisTicker::getSubTickCount(double) { return 0; }

QString TTimeAxisTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
    if (!std::isfinite(tick) || tick < -600000 || tick > 3000000) return {};
    return Q(FormatDateTime(current_.Format, tick));
}

QVector<double> TTimeAxisTicker::createTickVector(double tickStep, const QCPRange& range) {
    QVector<double> ticks;
    if (!std::isfinite(range.lower) || !std::isfinite(range.upper) || range.lower < -600000 || range.upper > 3000000)
        return ticks;
    if (current_.Exact && current_.Step >= 28) {
        // Calendar months or years.
        const int64_t every = current_.Step >= 365 ? 12 * std::max<int64_t>(1, std::llround(current_.Step / 365))
                                                   : std::max<int64_t>(1, std::llround(current_.Step / 30));
        int64_t m = MonthIndex(range.lower);
        // Rounds down to a multiple of every, so yearly ticks fall on January and quarterly ones
        // on January, April, July and October.
        m -= m % every;
        for (; ticks.size() <= MaxTicks; m += every) {
            const double t = MonthStart(m);
            if (t > range.upper) break;
            if (t >= range.lower) ticks.append(t);
        }
        return ticks;
    }
    if (current_.Exact && current_.Step == 7) {
        // Weeks start on Mondays; day 2 (1900-01-01) was a Monday.
        double first = std::floor((range.lower - 2) / 7) * 7 + 2;
        for (double t = first; t <= range.upper && ticks.size() <= MaxTicks; t += 7)
            if (t >= range.lower) ticks.append(t);
        return ticks;
    }
    const double first = std::floor(range.lower / tickStep);
    const double last = std::ceil(range.upper / tickStep);
    for (double i = first; i <= last && ticks.size() <= MaxTicks; ++i) {
        const double t = i * tickStep;
        // A tolerance of a billionth of a step keeps multiples that rounding puts just past an end
        // of the range.
        if (t >= range.lower - tickStep * 1e-9 && t <= range.upper + tickStep * 1e-9) ticks.append(t);
    }
    return ticks;
}

} // namespace ws::ui
