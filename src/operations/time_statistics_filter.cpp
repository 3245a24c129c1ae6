/*
 * Cuts a signal's time range into periods and hands each period's start and statistics kernel to a
 * sink. PeriodWalker does the cutting into periods of N points, the whole signal, or fixed and
 * calendar periods. Those bounds come from PeriodBegin and NextPeriodBegin, and CompareToBoundary
 * places each point against them. The open period lives in pt_ and pv_ as a start entry, its
 * samples and an end entry, and Emit passes it to the kernel. ComputeTable and
 * ComputeTimeStatistics supply two sinks: table columns, and one data series per statistic.
 */
#include "operations/time_statistics_filter.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "model/period_unit.h"
#include "model/signal_definition_manager.h"
#include "operations/series_statistics.h"

namespace ws {

namespace {

constexpr int64_t MsPerDay = 86'400'000;
// Times outside years 1 .. 9999 are not dates this program can place in a calendar period.
constexpr double FirstValidDay = -693593.0;  // 0001-01-01
constexpr double EndOfValidDays = 2958466.0; // 10000-01-01

bool ValidTime(double t) { return t >= FirstValidDay && t < EndOfValidDays; } // false for NaN too

void CheckTime(double t) {
    if (!ValidTime(t)) throw Error("Invalid time in signal");
}

// Whole milliseconds since the epoch, counted continuously (also before 1899-12-30).
int64_t ToMs(TDateTime t) { return static_cast<int64_t>(std::llround(static_cast<long double>(t) * MsPerDay)); }
TDateTime FromMs(int64_t ms) { return static_cast<double>(static_cast<long double>(ms) / MsPerDay); }

// The length of a fixed-length period in milliseconds, 0 for calendar periods.
int64_t FixedLengthMs(TTimePeriodType type, int32_t value) {
    switch (type) {
    case TTimePeriodType::tpMSec: return value;
    case TTimePeriodType::tpSec: return int64_t{value} * 1000;
    case TTimePeriodType::tpMin: return int64_t{value} * 60'000;
    case TTimePeriodType::tpHour: return int64_t{value} * 3'600'000;
    case TTimePeriodType::tpDay: return int64_t{value} * MsPerDay;
    case TTimePeriodType::tpWeek: return 7 * MsPerDay;
    default: return 0;
    }
}

// Period values below 1 would give empty or backward periods.
int32_t PositiveValue(int32_t value) { return value < 1 ? 1 : value; }

// Adds months to a date, keeping the time of day and clamping the day to the new month's length.
TDateTime AddMonths(TDateTime t, int64_t months) {
    const double day = std::floor(t);
    const double timeOfDay = t - day;
    int y, m, d;
    CivilFromDays(static_cast<int64_t>(day), y, m, d);
    int64_t total = int64_t{y} * 12 + (m - 1) + months;
    int64_t ny = total >= 0 ? total / 12 : (total - 11) / 12;
    int nm = static_cast<int>(total - ny * 12) + 1;
    if (ny > 20000) ny = 20000; // far beyond any valid data time; keeps the calendar maths in range
    int nd = std::min(d, DaysInMonth(static_cast<int>(ny), nm));
    return static_cast<double>(DaysFromCivil(static_cast<int>(ny), nm, nd)) + timeOfDay;
}

// The linear value at `at`, computed in long double; equal times give the mean instead of a
// division by zero.
long double Interpolate(double t0, double v0, double t1, double v1, double at) {
    if (t1 == t0) return (static_cast<long double>(v0) + v1) / 2;
    return v0 + (static_cast<long double>(v1) - v0) * (static_cast<long double>(at) - t0) /
                    (static_cast<long double>(t1) - t0);
}

// SplitAccess and PointAccess let one walker template read either separate arrays or point
// records, without copying them.
struct SplitAccess {
    const double* times;
    const double* values;
    double T(size_t i) const { return times[i]; }
    double V(size_t i) const { return values[i]; }
};

struct PointAccess {
    const SignalPoint* points;
    double T(size_t i) const { return points[i].Time; }
    double V(size_t i) const { return points[i].Value; }
};

// Walks one signal once, building each period in pt_/pv_ and emitting it, and counts the emitted
// periods against MaxPeriods.
class PeriodWalker {
public:
    PeriodWalker(const TPeriodStatisticsOptions& o, const TTimeStatisticsFilter::PeriodSink& sink)
        : o_(o), sink_(sink), value_(o.PeriodValue) {}

    // No points give no periods at all, not even empty ones.
    template <class Acc> void Run(const Acc& acc, size_t n) {
        if (n == 0) return;
        switch (o_.PeriodType) {
        case TTimePeriodType::tpPoint: RunPoints(acc, n); break;
        case TTimePeriodType::tpWhole:
        case TTimePeriodType::tpNone: RunWhole(acc, n); break;
        default: RunCalendar(acc, n); break;
        }
    }

private:
    // Periods of N points: the boundary entries carry no data and are always excluded.
    template <class Acc> void RunPoints(const Acc& acc, size_t n) {
        // A block holds the first point as the start entry, every point of the block, then the
        // last point again as the end entry. Both entries are excluded, so each point counts once.
        // Five points by 2 give blocks 0-1, 2-3 and 4, the last of length 0.
        const size_t block = static_cast<size_t>(PositiveValue(value_));
        for (size_t first = 0; first < n; first += block) {
            const size_t last = std::min(n, first + block) - 1;
            Begin(acc.T(first), acc.V(first));
            for (size_t i = first; i <= last; ++i) {
                CheckTime(acc.T(i));
                Add(acc.T(i), acc.V(i));
            }
            Add(acc.T(last), acc.V(last));
            Emit(acc.T(first), acc.T(last) - acc.T(first), true, true, true);
        }
    }

    // The whole series is one period.
    template <class Acc> void RunWhole(const Acc& acc, size_t n) {
        for (size_t i = 0; i < n; ++i) CheckTime(acc.T(i));
        Begin(acc.T(0), acc.V(0));
        for (size_t i = 1; i + 1 < n; ++i) Add(acc.T(i), acc.V(i));
        Add(acc.T(n - 1), acc.V(n - 1));
        // A single point is both boundaries: count it once.
        Emit(acc.T(0), acc.T(n - 1) - acc.T(0), false, n == 1, true);
    }

    // Points are fed in order and close periods as they reach E_. Without interpolation, values
    // placed on a boundary are not counted, and a point lying on a boundary counts only in the
    // period it opens. With interpolation, the value on each boundary counts in both periods it
    // touches.
    template <class Acc> void RunCalendar(const Acc& acc, size_t n) {
        const TTimePeriodType type = o_.PeriodType;
        const int64_t fixedMs = FixedLengthMs(type, PositiveValue(value_));
        // Gaps may be jumped only for fixed-length periods, and only when neither interpolation
        // nor shown empty periods would make a result of them.
        const bool skipEmpty = !o_.Interpolate && !o_.ShowEmptyPeriods && fixedMs > 0;
        const double lastTime = acc.T(n - 1);
        CheckTime(acc.T(0));
        CheckTime(lastTime);
        S_ = TTimeStatisticsFilter::PeriodBegin(type, value_, acc.T(0));
        SetEnd(TTimeStatisticsFilter::NextPeriodBegin(type, value_, lastTime, S_));
        // Every period between the first and the last point gives a result here: refuse before
        // allocating them when they are too many.
        if (fixedMs > 0 && !skipEmpty && (ToMs(lastTime) - ToMs(S_)) / fixedMs >= TTimeStatisticsFilter::MaxPeriods)
            throw Error("Too many statistics periods");
        // The first point is the start entry and is counted.
        Begin(acc.T(0), acc.V(0));
        startUsed_ = true;

        for (size_t i = 1; i < n; ++i) {
            // AddRun takes the bulk of the points; the loop below handles a point at or past E_,
            // or one with an invalid time, which CheckTime rejects.
            i = AddRun(acc, i, n);
            if (i == n) break;
            const double ti = acc.T(i), vi = acc.V(i);
            CheckTime(ti);
            for (;;) {
                // Points clearly before E_ skip the rounded comparison.
                TTimeStatisticsFilter::BoundaryRelation rel =
                    ti < clearlyBefore_ ? TTimeStatisticsFilter::BoundaryRelation::Before
                                        : TTimeStatisticsFilter::CompareToBoundary(ti, E_);
                if (rel == TTimeStatisticsFilter::BoundaryRelation::Before) {
                    Add(ti, vi);
                    break;
                }
                if (rel == TTimeStatisticsFilter::BoundaryRelation::On) {
                    // The point closes this period (counted there only when interpolating) and opens the next.
                    Add(E_, vi);
                    Emit(S_, E_ - S_, !startUsed_, !o_.Interpolate, false);
                    Advance(type, lastTime);
                    Begin(ti, vi);
                    startUsed_ = true;
                    break;
                }
                // The point lies beyond the boundary: close at the interpolated value, then test the
                // point against the following boundary.
                const double prevT = acc.T(i - 1), prevV = acc.V(i - 1);
                // The end value comes from the previous point and this one; when periods are
                // passed over, the same pair serves each boundary while the loop re-tests this
                // point.
                Add(E_, static_cast<double>(Interpolate(prevT, prevV, ti, vi, E_)));
                Emit(S_, E_ - S_, !startUsed_, !o_.Interpolate, false);
                if (skipEmpty) {
                    // Periods without points give nothing here: jump over all but the last of them.
                    const int64_t endMs = ToMs(E_);
                    // Example with 1-minute periods: E_ = 10:01 and a point at 10:05:30 give 4
                    // whole minutes, so steps = 3, S_ = 10:04 and E_ = 10:05. The next pass closes
                    // that empty period, which gives no result, and advances to 10:05-10:06, which
                    // holds the point. Jumped periods never reach Emit.
                    const int64_t steps = (ToMs(ti) - endMs) / fixedMs - 1;
                    if (steps > 0) {
                        S_ = FromMs(endMs + steps * fixedMs);
                        SetEnd(FromMs(endMs + (steps + 1) * fixedMs));
                    } else {
                        Advance(type, lastTime);
                    }
                } else {
                    Advance(type, lastTime);
                }
                Begin(S_, static_cast<double>(Interpolate(prevT, prevV, ti, vi, S_)));
                // The interpolated start value is counted only when interpolating.
                startUsed_ = o_.Interpolate;
            }
        }

        // The last point is still to be counted unless it was the (used) end of an interpolated period.
        // It becomes the end boundary of a final period; it is never counted twice.
        if (pt_.size() > 1) {
            pt_.pop_back();
            pv_.pop_back();
            Add(lastTime, acc.V(n - 1));
            Emit(S_, E_ - S_, !startUsed_, false, false);
        } else if (!o_.Interpolate || n == 1) {
            Add(pt_[0], pv_[0]);
            Emit(S_, E_ - S_, false, true, false);
        }
    }

    void Begin(double t, double v) {
        pt_.clear();
        pv_.clear();
        pt_.push_back(t);
        pv_.push_back(v);
    }
    void Add(double t, double v) {
        pt_.push_back(t);
        pv_.push_back(v);
    }
    // Adds the run of points from first on that lie clearly before the boundary, with valid times
    // all, in one go; returns the index of the first point after the run.
    template <class Acc> size_t AddRun(const Acc& acc, size_t first, size_t n) {
        constexpr size_t chunk = 4096;
        size_t i = first;
        for (;;) {
            // The vectors grow by one chunk, are filled through raw pointers, and are then cut
            // back to the points actually taken.
            const size_t at = pt_.size(), room = std::min(chunk, n - i);
            pt_.resize(at + room);
            pv_.resize(at + room);
            double* t = pt_.data() + at;
            double* v = pv_.data() + at;
            size_t k = 0;
            for (; k < room; ++k) {
                const double tk = acc.T(i + k);
                // The test is negated so that a NaN time also ends the run and goes on to
                // CheckTime.
                if (!(tk < clearlyBefore_ && tk >= FirstValidDay && tk < EndOfValidDays)) break;
                t[k] = tk;
                v[k] = acc.V(i + k);
            }
            pt_.resize(at + k);
            pv_.resize(at + k);
            i += k;
            if (k < room || i == n) return i;
        }
    }

    void SetEnd(TDateTime e) {
        // Bounds must move forward; NextPeriodBegin gives lastTime for starts or types it cannot
        // step, and an end at or before the start, or NaN, throws.
        if (!(e > S_)) throw Error("Invalid statistics period");
        E_ = e;
        // Any time more than 2/100000 day before the boundary is before it whatever the rounding.
        clearlyBefore_ = e - 2e-5;
    }

    void Advance(TTimePeriodType type, double lastTime) {
        S_ = E_;
        SetEnd(TTimeStatisticsFilter::NextPeriodBegin(type, value_, lastTime, S_));
    }

    // Closes the collected entries as one period starting at start.
    void Emit(TDateTime start, double periodLength, bool excludeFirst, bool excludeLast, bool always) {
        // Every period that reaches Emit counts, empty ones included.
        if (++periods_ > TTimeStatisticsFilter::MaxPeriods) throw Error("Too many statistics periods");
        // Something is to be counted if there are samples besides the two entries, or if an entry
        // is itself counted.
        const bool anyUsed = pt_.size() > 2 || !excludeFirst || !excludeLast;
        if (always || o_.Interpolate || anyUsed) {
            kernel_.ComputeStatisticsOfPeriod(pt_, pv_, periodLength, excludeFirst, excludeLast, o_.TimeWeighted);
            // A kernel that counted nothing leaves the period empty.
            if (kernel_.Count > 0) {
                sink_(start, &kernel_);
                return;
            }
        }
        if (o_.ShowEmptyPeriods) sink_(start, nullptr);
    }

    const TPeriodStatisticsOptions& o_;
    const TTimeStatisticsFilter::PeriodSink& sink_;
    int32_t value_;
    TStatisticsUtil kernel_;
    std::vector<double> pt_, pv_; // the open period: start boundary, samples (then end boundary)
    TDateTime S_ = 0, E_ = 0;
    double clearlyBefore_ = 0;
    bool startUsed_ = true;
    int64_t periods_ = 0;
};

} // namespace

// The period types share their codes, names and legacy names with the period units of the catalogue.
std::string TTimeStatisticsFilter::PeriodTypeName(TTimePeriodType type) {
    return PeriodUnitName(static_cast<int>(type));
}

std::string TTimeStatisticsFilter::PeriodName(int32_t value, TTimePeriodType type) {
    return PeriodText(value, PeriodUnitFromCode(static_cast<int>(type)));
}

TTimePeriodType TTimeStatisticsFilter::PeriodTypeFromLegacyName(std::string_view name) {
    return static_cast<TTimePeriodType>(ParsePeriodUnitName(name));
}

TTimePeriodType TTimeStatisticsFilter::PeriodTypeFromCode(int code) {
    return static_cast<TTimePeriodType>(PeriodUnitFromCode(code));
}

TDateTime TTimeStatisticsFilter::PeriodBegin(TTimePeriodType type, int32_t value, TDateTime time) {
    if (!ValidTime(time)) return time;
    const double day = std::floor(time);
    switch (type) {
    case TTimePeriodType::tpMSec:
    case TTimePeriodType::tpSec:
    case TTimePeriodType::tpMin:
    case TTimePeriodType::tpHour: {
        // Periods shorter than a day restart at every midnight.
        const int64_t len = FixedLengthMs(type, PositiveValue(value));
        const int64_t dayMs = static_cast<int64_t>(day) * MsPerDay;
        int64_t tod = ToMs(time) - dayMs;
        if (tod >= MsPerDay) tod = MsPerDay - 1; // a time that rounds up to midnight stays in its day
        return FromMs(dayMs + tod / len * len);
    }
    case TTimePeriodType::tpDay: return day;
    case TTimePeriodType::tpWeek: {
        // value mod 7 is the first weekday, with 0 = Monday. Example: value 2 (Wednesday) and a
        // time on Monday first give the following Wednesday, which is later than the time, so the
        // Wednesday before is used.
        const int monday = (DayOfWeek(time) + 6) % 7; // 0 = Monday
        const int first = ((value % 7) + 7) % 7;
        double start = day - monday + first;
        if (start > time) start -= 7;
        return start;
    }
    case TTimePeriodType::tpMonth: {
        int y, m, d;
        CivilFromDays(static_cast<int64_t>(day), y, m, d);
        // Groups of v months aligned to January: v = 3 and May give (4 / 3) * 3 = 3 months added,
        // so 1 April.
        const int v = PositiveValue(value);
        const int64_t months = int64_t{v} * ((m - 1) / v);
        return AddMonths(EncodeDate(y, 1, 1), months);
    }
    case TTimePeriodType::tpYear: {
        int y, m, d;
        CivilFromDays(static_cast<int64_t>(day), y, m, d);
        // Always 1 January of the time's own year whatever the value; only the next bound uses the
        // value.
        return EncodeDate(y, 1, 1);
    }
    default: return time;
    }
}

TDateTime TTimeStatisticsFilter::NextPeriodBegin(TTimePeriodType type, int32_t value, TDateTime lastTime,
                                                 TDateTime start) {
    // Invalid starts and other types give lastTime, which SetEnd accepts only when it lies after
    // the start.
    if (!ValidTime(start)) return lastTime;
    const int32_t v = PositiveValue(value);
    switch (type) {
    case TTimePeriodType::tpMSec:
    case TTimePeriodType::tpSec:
    case TTimePeriodType::tpMin:
    case TTimePeriodType::tpHour:
    case TTimePeriodType::tpDay:
    case TTimePeriodType::tpWeek: return FromMs(ToMs(start) + FixedLengthMs(type, v));
    // The counts are capped so that AddMonths' month total stays in range; 120000 months is 10000
    // years, beyond every valid date.
    case TTimePeriodType::tpMonth: return AddMonths(start, std::min<int64_t>(v, 120000));
    case TTimePeriodType::tpYear: return AddMonths(start, 12 * std::min<int64_t>(v, 10000));
    default: return lastTime;
    }
}

TTimeStatisticsFilter::BoundaryRelation TTimeStatisticsFilter::CompareToBoundary(TDateTime point, TDateTime boundary) {
    if (!ValidTime(point) || !ValidTime(boundary)) {
        if (point < boundary) return BoundaryRelation::Before;
        return point > boundary ? BoundaryRelation::After : BoundaryRelation::On;
    }
    // Compared by day, then by time of day rounded to 1e-5 day (0.864 s). A boundary at 12:00:00
    // gives 50000, and a point at 12:00:00.3 gives 50000.35, which rounds to 50000, so the point
    // is On.
    const double dp = std::floor(point), db = std::floor(boundary);
    if (dp < db) return BoundaryRelation::Before;
    if (dp > db) return BoundaryRelation::After;
    const double rp = std::nearbyint((point - dp) * 100000.0);
    const double rb = std::nearbyint((boundary - db) * 100000.0);
    if (rp == rb) return BoundaryRelation::On;
    return rp > rb ? BoundaryRelation::After : BoundaryRelation::Before;
}

void TTimeStatisticsFilter::ComputePeriods(std::span<const double> times, std::span<const double> values,
                                           const TPeriodStatisticsOptions& options, const PeriodSink& sink) {
    if (times.size() != values.size()) throw ERangeError();
    PeriodWalker w(options, sink);
    w.Run(SplitAccess{times.data(), values.data()}, times.size());
}

void TTimeStatisticsFilter::ComputePeriods(std::span<const SignalPoint> points, const TPeriodStatisticsOptions& options,
                                           const PeriodSink& sink) {
    PeriodWalker w(options, sink);
    w.Run(PointAccess{points.data()}, points.size());
}

namespace {
TStatisticsTable MakeTable(std::span<const int32_t> layout) {
    TStatisticsTable table;
    table.Layout.assign(layout.begin(), layout.end());
    table.Columns.resize(layout.size());
    return table;
}

TTimeStatisticsFilter::PeriodSink TableSink(TStatisticsTable& table, std::vector<double>& row) {
    row.resize(table.Layout.size());
    // The sink holds references to table and row, so both must outlive it; row is reused for every
    // period.
    return [&table, &row](TDateTime start, const TStatisticsUtil* k) {
        TStatisticsUtil::LayoutValues(k, table.Layout, row);
        table.Times.push_back(start);
        for (size_t c = 0; c < row.size(); ++c) table.Columns[c].push_back(row[c]);
    };
}
} // namespace

std::vector<std::string> TStatisticsTable::Names() const {
    std::vector<std::string> names;
    for (int32_t code : Layout) names.push_back(StatisticName(code));
    return names;
}

TStatisticsTable TTimeStatisticsFilter::ComputeTable(std::span<const SignalPoint> points,
                                                     const TPeriodStatisticsOptions& options,
                                                     std::span<const int32_t> layout) {
    TStatisticsTable table = MakeTable(layout);
    std::vector<double> row;
    ComputePeriods(points, options, TableSink(table, row));
    return table;
}

TStatisticsTable TTimeStatisticsFilter::ComputeTable(std::span<const double> times, std::span<const double> values,
                                                     const TPeriodStatisticsOptions& options,
                                                     std::span<const int32_t> layout) {
    TStatisticsTable table = MakeTable(layout);
    std::vector<double> row;
    ComputePeriods(times, values, options, TableSink(table, row));
    return table;
}

// One series per TimeStatisticsLayout entry, named after the statistic. Units are derived from the
// source's: for a source in V, Variance is V times V and Energy is V times seconds. RSD is a
// percentage, and RSD, Middle, Mean and Median get at least 2 decimals. Points is a count with 0
// decimals.
std::vector<DataSeriesPtr> TTimeStatisticsFilter::CreateTimeStatisticsSeries(const IDataSeries& source) {
    tSignalDefinitionManager& catalogue = SignalDefinitionManager();
    SignalUnitPtr unit = source.GetUnit() ? source.GetUnit() : catalogue.NoUnit();
    const uint8_t decimals = source.GetDecimals();
    const uint8_t atLeastTwo = decimals < 2 ? uint8_t{2} : decimals;
    std::vector<DataSeriesPtr> out;
    out.reserve(TimeStatisticsLayout.size());
    for (int32_t code : TimeStatisticsLayout) {
        SignalUnitPtr u = unit;
        uint8_t d = decimals;
        switch (static_cast<TStatisticKind>(code)) {
        case TStatisticKind::RSD:
            u = catalogue.PercentUnit();
            d = atLeastTwo;
            break;
        case TStatisticKind::Points: u = catalogue.PointCountUnit(), d = 0; break;
        case TStatisticKind::Energy: u = catalogue.ProductUnit(unit, catalogue.SecondUnit()); break;
        case TStatisticKind::Kurtosis:
        case TStatisticKind::Skewness: u = catalogue.NoUnit(); break;
        case TStatisticKind::Variance: u = catalogue.ProductUnit(unit, unit); break;
        case TStatisticKind::Middle:
        case TStatisticKind::Mean:
        case TStatisticKind::Median: d = atLeastTwo; break;
        default: break;
        }
        out.push_back(NewDataSeries(source.GetProject(), 0, u, d, StatisticName(code), source.GetSource(),
                                    source.GetTag1(), source.GetTag1()));
    }
    return out;
}

DataSeriesListPtr TTimeStatisticsFilter::ComputeTimeStatistics(const TStatisticsInput& input,
                                                               const std::function<void(double)>& progress) {
    if (!input.Series) throw Error("Error");
    const IDataSeries& source = *input.Series;
    std::vector<DataSeriesPtr> series = CreateTimeStatisticsSeries(source);
    const int32_t n = source.GetCount();
    // Only the first GetCount times and values are read.
    std::span<const double> times = source.GetTimes().first(static_cast<size_t>(n));
    std::span<const double> values = source.GetValues().first(static_cast<size_t>(n));
    // first and span turn each period's start into a progress fraction, (start - first) / span.
    const double first = n > 0 ? times.front() : 0, span = n > 0 ? times.back() - first : 0;
    uint32_t periods = 0;
    ComputePeriods(times, values, input.Options(), [&](TDateTime start, const TStatisticsUtil* k) {
        WriteStatisticsPoint(k, series, TimeStatisticsLayout, start);
        // Every 64th period is often enough to follow and to stop a run.
        if (progress && (++periods & 63u) == 0) progress(span > 0 ? (start - first) / span : 0.0);
    });
    // The final 1.0 is sent even when no period was emitted.
    if (progress) progress(1.0);
    auto list = std::make_shared<TDataSeriesList>(std::move(series), 0);
    list->SetName(source.GetName());
    return list;
}

} // namespace ws
