#include "statistics/event_statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/errors.h"
#include "numerics/statistics_util.h"
#include "statistics/value_counts.h"

namespace ws {

namespace {

int64_t WholeSeconds(double days) { return std::llround(days * 86400.0); }
double MsSeconds(double days) { return static_cast<double>(std::llround(days * 86400000.0)) / 1000.0; }

struct Span {
    double First = 0;      // earliest start
    double Last = 0;       // latest end
    double LastStart = 0;  // latest start (a zero-length occurrence there still needs its period)
};

Span SpanOf(std::span<const TEventOccurrence> occurrences) {
    Span s{occurrences[0].Start, occurrences[0].End, occurrences[0].Start};
    for (const TEventOccurrence& o : occurrences) {
        s.First = std::min(s.First, o.Start);
        s.Last = std::max(s.Last, o.End);
        s.LastStart = std::max(s.LastStart, o.Start);
    }
    return s;
}

void CheckPeriodType(TTimePeriodType type) {
    switch (type) {
    case TTimePeriodType::tpMSec:
    case TTimePeriodType::tpSec:
    case TTimePeriodType::tpMin:
    case TTimePeriodType::tpHour:
    case TTimePeriodType::tpDay:
    case TTimePeriodType::tpWeek:
    case TTimePeriodType::tpMonth:
    case TTimePeriodType::tpYear: return;
    default: throw Error("Event statistics need a period of time (seconds to years)");
    }
}

// Another period follows while it starts before the latest end, or at the latest start when an
// occurrence starts there (zero-length occurrences at the very end).
bool MorePeriods(double s, const Span& span, bool first) {
    return first || s < span.Last || s <= span.LastStart;
}

} // namespace

int64_t EventStatisticsPeriodCount(std::span<const TEventOccurrence> occurrences, const TEventStatisticsOptions& o) {
    if (occurrences.empty()) return 0;
    CheckPeriodType(o.PeriodType);
    const Span span = SpanOf(occurrences);
    int64_t count = 0;
    double s = TTimeStatisticsFilter::PeriodBegin(o.PeriodType, o.PeriodValue, span.First);
    while (MorePeriods(s, span, count == 0)) {
        if (++count > MaxEventStatisticsPeriods) return count;  // enough to refuse
        const double e = TTimeStatisticsFilter::NextPeriodBegin(o.PeriodType, o.PeriodValue, span.Last, s);
        if (!(e > s)) break;
        s = e;
    }
    return count;
}

void ComputeEventStatistics(std::span<const TEventOccurrence> occurrences, const TEventStatisticsOptions& o,
                            const std::function<void(const TEventStatisticsRow&)>& row) {
    if (occurrences.empty()) return;
    const int64_t periods = EventStatisticsPeriodCount(occurrences, o);
    if (periods > MaxEventStatisticsPeriods)
        throw Error("Too many periods: " + TTimeStatisticsFilter::PeriodName(o.PeriodValue, o.PeriodType) +
                    " periods over these occurrences would be more than " + std::to_string(MaxEventStatisticsPeriods) +
                    "; choose a longer period");
    const Span span = SpanOf(occurrences);

    // One sweep: occurrences by start; those still reaching into later periods stay in `active`.
    // Charts keep their occurrences in time order, so a sorted copy is rarely needed; when it is,
    // the sweep then reads it in order instead of jumping through the list.
    auto byStart = [](const TEventOccurrence& a, const TEventOccurrence& b) { return a.Start < b.Start; };
    std::vector<TEventOccurrence> sortedCopy;
    std::span<const TEventOccurrence> sorted = occurrences;
    if (!std::is_sorted(occurrences.begin(), occurrences.end(), byStart)) {
        sortedCopy.assign(occurrences.begin(), occurrences.end());
        std::stable_sort(sortedCopy.begin(), sortedCopy.end(), byStart);
        sorted = sortedCopy;
    }
    std::vector<uint32_t> active, kept;
    size_t next = 0;

    const std::span<const int32_t> layout = o.Amplitude ? std::span<const int32_t>(EventStatisticsLayout)
                                                        : std::span<const int32_t>(EventDurationStatisticsLayout);
    TStatisticsUtil kernel;
    TValueCounts runs;
    std::vector<double> values;
    TEventStatisticsRow out;
    double s = TTimeStatisticsFilter::PeriodBegin(o.PeriodType, o.PeriodValue, span.First);
    bool first = true;
    while (MorePeriods(s, span, first)) {
        first = false;
        const double e = TTimeStatisticsFilter::NextPeriodBegin(o.PeriodType, o.PeriodValue, span.Last, s);
        values.clear();
        if (o.Amplitude) {
            // The period holding the start: every occurrence that starts before the period ends.
            for (; next < sorted.size() && sorted[next].Start < e; ++next) {
                const double a = sorted[next].Amplitude;
                if (!std::isnan(a)) values.push_back(a);
            }
        } else {
            for (; next < sorted.size() && sorted[next].Start < e; ++next) active.push_back(static_cast<uint32_t>(next));
            const int64_t length = WholeSeconds(e - s);
            kept.clear();
            for (uint32_t i : active) {
                const TEventOccurrence& x = sorted[i];
                const int64_t k = WholeSeconds(std::min(x.End, e) - std::max(x.Start, s));
                bool used = false;
                if (o.Split) {
                    if (k > 0) values.push_back(static_cast<double>(k));
                } else if (k > 0) {
                    const int64_t full = WholeSeconds(x.End - x.Start);
                    if (k == length || k >= full - k) {
                        values.push_back(static_cast<double>(full));
                        used = true;
                    }
                }
                if (!used && x.End > e) kept.push_back(i);  // reaches into the next period
            }
            active.swap(kept);
        }
        out.Start = s;
        out.Values.fill(0);
        if (!values.empty()) {
            // The layouts hold no shape statistics: the runs of equal values give the rest without them.
            double total = 0;
            if (runs.BuildBySorting(values)) {
                const THistogramStatistics st = StatisticsOfCounts(runs, false);
                for (size_t k = 0; k < layout.size(); ++k) out.Values[k] = StatisticValue(st, layout[k]);
                total = st.Total;
            } else {
                kernel.ComputePlainStatistics(values);
                TStatisticsUtil::LayoutValues(&kernel, layout, std::span<double>(out.Values.data(), layout.size()));
                total = kernel.Total;
            }
            if (!o.Amplitude) {
                // Spans to the millisecond: day fractions carry rounding noise into the percentage.
                const double spanSeconds =
                    MsSeconds(o.UseWholePeriod ? e - s : std::min(span.Last, e) - std::max(span.First, s));
                out.Values[12] = spanSeconds > 0 ? total / spanSeconds * 100.0 : 0.0;
            }
        }
        row(out);
        if (!(e > s)) break;
        s = e;
    }
}

} // namespace ws
