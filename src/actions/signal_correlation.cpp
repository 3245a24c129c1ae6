/*
 * Builds the Signal Correlation overlay chart. The two signals are paired at the times both have,
 * and the pairs are correlated once as a whole. With a period, they are also correlated once per
 * period. The results go into a seven-series list: A and B as series with their own points, then
 * five coefficient series that start empty and share A's project, recorder and tags. The
 * description text is finished before the list is named and the chart made. A's history is copied
 * into the chart before the operation line is appended, so the new line comes last.
 */
#include "actions/signal_correlation.h"

#include <algorithm>
#include <array>
#include <span>
#include <cmath>
#include <cstdio>

#include "actions/action_signal.h"
#include "model/data_series.h"
#include "model/signal_definition.h"
#include "model/signal_definition_manager.h"
#include "numerics/series_alignment.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "operations/series_chart.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// NaN or infinity reads "undefined", so CorrelationText never prints a non-number; every other
// value gets exactly four decimals.
std::string Coefficient(double v) {
    if (!std::isfinite(v)) return "undefined";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", v);
    return buffer;
}

// The recorder of the document's first header; empty when the signal has no document or the
// document has no header.
std::string Source(const TActionSignal& s) {
    const TChartFileHeader* h = s.Document ? s.Document->Header0() : nullptr;
    return h ? h->Recorder : std::string();
}

DataSeriesPtr SignalSeries(const TActionSignal& s, const std::string& name) {
    // The decimals are clamped to 0 ... 255 so the cast to uint8_t cannot wrap: 300 becomes 255
    // and -1 becomes 0. A signal with no definition gets 0.
    const uint8_t decimals = static_cast<uint8_t>(s.Definition ? std::clamp(s.Definition->Decimals, 0, 255) : 0);
    auto series = std::make_shared<TDataSeries>(s.Document ? s.Document->Project() : nullptr, 0,
                                                s.Definition ? s.Definition->Unit : nullptr, decimals, name,
                                                Source(s), s.FirstTag, s.FirstTag);
    series->Reserve(s.Count());
    // Every point gets sample number 0. Values and Times are both read up to Count(), so each must
    // hold at least that many entries.
    for (int32_t i = 0; i < s.Count(); ++i) series->AddPoint(0, s.Values[i], s.Times[i]);
    return series;
}

// Same project, recorder and tags as A, but with the caller's unit and decimals and no points.
DataSeriesPtr EmptySeries(const TActionSignal& a, const std::string& name, SignalUnitPtr unit, uint8_t decimals) {
    return std::make_shared<TDataSeries>(a.Document ? a.Document->Project() : nullptr, 0, std::move(unit), decimals,
                                         name, Source(a), a.FirstTag, a.FirstTag);
}

std::string Described(const TActionSignal& s) {
    std::string text = "\"" + s.Name() + "\"";
    // The short file name is added only when the document has a file name, for example "Flow"
    // (run1).
    if (s.Document && s.Document->HasFileName()) text += " (" + s.Document->ShortFileName() + ")";
    return text;
}

using Sink = std::array<IDataSeries*, 5>;  // covariance, Pearson, Spearman, Kendall, number of points

// One point per period in each coefficient series; returns the number of periods.
int64_t AddPeriodPoints(const TTimePairs& pairs, const TTimePeriod& period, const Sink& sink) {
    using T = TTimePeriodType;
    const std::vector<double>& t = pairs.Times;
    const size_t n = t.size();
    int64_t periods = 0;
    // Each pass takes the pairs from i up to e as one period and starts the next pass at e.
    // Periods never overlap, and each pair falls in exactly one. No pairs give 0 periods. With
    // tpPoint and Value 3, seven pairs make periods of 3, 3 and 1 pairs.
    for (size_t i = 0; i < n;) {
        TDateTime start = t[i];
        // tpWhole keeps e = n: one period stamped at the first pair's own time, not at a rounded
        // period beginning.
        size_t e = n;
        if (period.Type == T::tpPoint) {
            // A Value below 1 counts as 1, so every pass advances i.
            e = std::min(n, i + static_cast<size_t>(std::max(period.Value, 1)));
        } else if (period.Type != T::tpWhole) {
            start = TTimeStatisticsFilter::PeriodBegin(period.Type, period.Value, t[i]);
            const TDateTime next = TTimeStatisticsFilter::NextPeriodBegin(period.Type, period.Value, t[n - 1], start);
            e = i + 1;  // the first pair is in its own period whatever the rounding at the boundary
            // Pairs must be in ascending time order. The period ends at the first pair that is not
            // before the next period's beginning.
            while (e < n && TTimeStatisticsFilter::CompareToBoundary(t[e], next) ==
                                TTimeStatisticsFilter::BoundaryRelation::Before)
                ++e;
        }
        const size_t count = e - i;
        const TCorrelationCoefficients c =
            Correlate(std::span(pairs.X).subspan(i, count), std::span(pairs.Y).subspan(i, count));
        const double values[] = {c.Covariance, c.Pearson, c.Spearman, c.KendallTau, static_cast<double>(c.Pairs)};
        // Only finite values become points. The pair count is always finite, so the "Number of
        // points" series gets one point for every period.
        for (size_t k = 0; k < sink.size(); ++k)
            if (std::isfinite(values[k])) sink[k]->AddPoint(0, values[k], start);
        ++periods;
        i = e;
    }
    return periods;
}

} // namespace

std::string CorrelationText(const TCorrelationCoefficients& c) {
    return std::to_string(c.Pairs) + " pair(s) matched in time, covariance " + Coefficient(c.Covariance) +
           ", Pearson's r " + Coefficient(c.Pearson) + ", Spearman's rho " + Coefficient(c.Spearman) +
           ", Kendall tau-b " + Coefficient(c.KendallTau);
}

TCorrelationOutcome CorrelationChart(const TActionSignal& a, const TActionSignal& b,
                                     const std::optional<TTimePeriod>& period) {
    TCorrelationOutcome out;
    TTimePairs pairs;
    PairByTime(a.Times, a.Values, b.Times, b.Values, pairs);
    // The overall coefficients cover all matched pairs, with or without a period.
    out.Coefficients = Correlate(pairs.X, pairs.Y);

    tSignalDefinitionManager& units = SignalDefinitionManager();
    TDataSeriesList list(7, 0);
    list.SetItem(0, SignalSeries(a, "Signal A"));
    list.SetItem(1, SignalSeries(b, "Signal B"));
    const DataSeriesPtr coefficients[] = {EmptySeries(a, "Covariance", units.NoUnit(), 4),
                                          EmptySeries(a, "Pearson's r", units.NoUnit(), 4),
                                          EmptySeries(a, "Spearman's rho", units.NoUnit(), 4),
                                          EmptySeries(a, "Kendall tau", units.NoUnit(), 4),
                                          EmptySeries(a, "Number of points", units.PointCountUnit(), 0)};
    // Slots 2 to 6 receive the coefficient series in the same order as Sink.
    for (int32_t k = 0; k < 5; ++k) list.SetItem(2 + k, coefficients[k]);
    std::string text = "Signal Correlation of " + Described(a) + " and " + Described(b) + ": " +
                       CorrelationText(out.Coefficients);
    if (period) {
        // Raw pointers to the series objects held in coefficients, which keeps them alive while
        // the points are added.
        const Sink sink{coefficients[0].get(), coefficients[1].get(), coefficients[2].get(), coefficients[3].get(),
                        coefficients[4].get()};
        const int64_t periods = AddPeriodPoints(pairs, *period, sink);
        text += "; per period of " + TTimeStatisticsFilter::PeriodName(period->Value, period->Type) + ": " +
                std::to_string(periods) + " period(s)";
    }
    // The list is named only now, so its name includes the period count.
    list.SetName(text);
    out.Chart = CreateSeriesListChart(list, text, true);
    if (a.Document) {
        if (a.Document->HasFileName()) out.Chart->SetNameToken(a.Document->FileName());
        CopyHistory(out.Chart->OperationHistory(), a.Document->OperationHistory());
    }
    // Appended after the copied history, so A's lines come first.
    AppendHistory(out.Chart->OperationHistory(), history::UnSaved, history::OPINFO, text);
    return out;
}

} // namespace ws
