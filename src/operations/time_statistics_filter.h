#pragma once
// Statistics periods (minutes, hours, days, weeks, months, years, blocks of points) and the walk that
// cuts a time series into them and runs the statistics kernel on each.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "model/data_series.h"
#include "model/period_unit.h"
#include "model/signal_point.h"
#include "numerics/statistics_util.h"

namespace ws {

// Codes 0..10 as stored in files and settings.
enum class TTimePeriodType : uint8_t {
    tpNone = 0,
    tpMSec = 1,
    tpSec = 2,
    tpMin = 3,
    tpHour = 4,
    tpDay = 5,
    tpWeek = 6,
    tpMonth = 7,
    tpYear = 8,
    tpPoint = 9,
    tpWhole = 10,
};
constexpr int TimePeriodTypeCount = 11;
static_assert(static_cast<int>(TPeriodUnit::Whole) == static_cast<int>(TTimePeriodType::tpWhole),
              "period types and period units share their codes");

// A set of period types (the selector offers a subset).
class TTimePeriodTypeSet {
public:
    constexpr TTimePeriodTypeSet() = default;
    constexpr TTimePeriodTypeSet(std::initializer_list<TTimePeriodType> types) {
        for (auto t : types) bits_ |= Bit(t);
    }
    constexpr bool Contains(TTimePeriodType t) const { return (bits_ & Bit(t)) != 0; }
    constexpr void Include(TTimePeriodType t) { bits_ |= Bit(t); }
    constexpr void Exclude(TTimePeriodType t) { bits_ &= static_cast<uint16_t>(~Bit(t)); }
    constexpr bool Empty() const { return bits_ == 0; }

private:
    static constexpr uint16_t Bit(TTimePeriodType t) { return static_cast<uint16_t>(1u << static_cast<unsigned>(t)); }
    uint16_t bits_ = 0;
};

// A type and its number of units; for tpWeek the value is the first weekday (0 = Monday ... 6 = Sunday).
struct TTimePeriod {
    TTimePeriodType Type = TTimePeriodType::tpDay;
    int32_t Value = 1;
};

// How a series is cut into periods and what a period's statistics include.
struct TPeriodStatisticsOptions {
    TTimePeriodType PeriodType = TTimePeriodType::tpDay;
    int32_t PeriodValue = 1;
    bool Interpolate = false;      // "Interpolate period"
    bool TimeWeighted = false;     // "Time weighted statistics"
    bool ShowEmptyPeriods = false; // "Show empty periods"
};

// Input of time-averaging statistics.
struct TStatisticsInput {
    DataSeriesPtr Series;
    TTimePeriodType PeriodType = TTimePeriodType::tpDay;
    int32_t PeriodValue = 1;
    bool Interpolate = false;
    bool TimeWeighted = false;
    bool ShowEmptyPeriods = false;
    TPeriodStatisticsOptions Options() const { return {PeriodType, PeriodValue, Interpolate, TimeWeighted, ShowEmptyPeriods}; }
};

// Per-period results as plain columns, one column per layout entry (the time-averaging layout by default).
struct TStatisticsTable {
    std::vector<int32_t> Layout;
    std::vector<TDateTime> Times;
    std::vector<std::vector<double>> Columns;
    std::vector<std::string> Names() const;
};

class TTimeStatisticsFilter {
public:
    // "Undefined", "MSecond", "Second", "Minute", "Hour", "Day", "Week", "Month", "Year", "Point", "Whole".
    static std::string PeriodTypeName(TTimePeriodType type);
    // "15 Minutes", "Day", "3 Hours": the value and a plural only when the value is above 1.
    static std::string PeriodName(int32_t value, TTimePeriodType type);
    // Period names of older files: "Mins", "Hours", "Days", "Week", "Month" (any case); others give tpNone.
    static TTimePeriodType PeriodTypeFromLegacyName(std::string_view name);
    // A stored code outside 0..10 reads as tpNone.
    static TTimePeriodType PeriodTypeFromCode(int code);

    // Start of the period that contains the time.
    static TDateTime PeriodBegin(TTimePeriodType type, int32_t value, TDateTime time);
    // Start of the period after the one starting at start; lastTime is the data's last time (tpWhole).
    static TDateTime NextPeriodBegin(TTimePeriodType type, int32_t value, TDateTime lastTime, TDateTime start);

    enum class BoundaryRelation { Before, On, After };
    // A point is on a boundary when both fall on the same day and their times of day agree to
    // 1/100000 day; after it when its day is later or, on the same day, its rounded time of day larger.
    static BoundaryRelation CompareToBoundary(TDateTime point, TDateTime boundary);

    // Receives each period's start time and its statistics, or nullptr for an empty period that is shown.
    using PeriodSink = std::function<void(TDateTime periodStart, const TStatisticsUtil* statistics)>;

    // Cuts the series into periods and hands each one's statistics to the sink, in time order.
    // Times must be ascending. Throws ws::Error for a time that is not a date of years 1 to 9999 and
    // when the periods would be unreasonably many.
    static void ComputePeriods(std::span<const double> times, std::span<const double> values,
                               const TPeriodStatisticsOptions& options, const PeriodSink& sink);
    static void ComputePeriods(std::span<const SignalPoint> points, const TPeriodStatisticsOptions& options,
                               const PeriodSink& sink);

    // The same, collected into columns.
    static TStatisticsTable ComputeTable(std::span<const SignalPoint> points, const TPeriodStatisticsOptions& options,
                                         std::span<const int32_t> layout = TimeStatisticsLayout);
    static TStatisticsTable ComputeTable(std::span<const double> times, std::span<const double> values,
                                         const TPeriodStatisticsOptions& options,
                                         std::span<const int32_t> layout = TimeStatisticsLayout);

    // The fifteen empty result series of time-averaging statistics for a source series, in the order of
    // TimeStatisticsLayout, with their units and decimals.
    static std::vector<DataSeriesPtr> CreateTimeStatisticsSeries(const IDataSeries& source);
    // Time-averaging statistics of the input's series: a list of the fifteen result series (list kind 0,
    // named after the source series). Raises ws::Error "Error" without a series. progress, when given,
    // receives the fraction of the series' time span done now and then and may raise to stop the run.
    static DataSeriesListPtr ComputeTimeStatistics(const TStatisticsInput& input,
                                                   const std::function<void(double)>& progress = {});

    // More periods than this (shown or stepped over) end the computation with an error instead of
    // exhausting time and memory on a corrupt time stamp or a far too short period.
    static constexpr int64_t MaxPeriods = 5'000'000;
};

} // namespace ws
