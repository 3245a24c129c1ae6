#include "actions/signal_correlation.h"

#include <algorithm>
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

std::string Coefficient(double v) {
    if (!std::isfinite(v)) return "undefined";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", v);
    return buffer;
}

std::string Source(const TActionSignal& s) {
    const TChartFileHeader* h = s.Document ? s.Document->Header0() : nullptr;
    return h ? h->Recorder : std::string();
}

DataSeriesPtr SignalSeries(const TActionSignal& s, const std::string& name) {
    const uint8_t decimals = static_cast<uint8_t>(s.Definition ? std::clamp(s.Definition->Decimals, 0, 255) : 0);
    auto series = std::make_shared<TDataSeries>(s.Document ? s.Document->Project() : nullptr, 0,
                                                s.Definition ? s.Definition->Unit : nullptr, decimals, name,
                                                Source(s), s.FirstTag, s.FirstTag);
    series->Reserve(s.Count());
    for (int32_t i = 0; i < s.Count(); ++i) series->AddPoint(0, s.Values[i], s.Times[i]);
    return series;
}

DataSeriesPtr EmptySeries(const TActionSignal& a, const std::string& name, SignalUnitPtr unit, uint8_t decimals) {
    return std::make_shared<TDataSeries>(a.Document ? a.Document->Project() : nullptr, 0, std::move(unit), decimals,
                                         name, Source(a), a.FirstTag, a.FirstTag);
}

std::string Described(const TActionSignal& s) {
    std::string text = "\"" + s.Name() + "\"";
    if (s.Document && s.Document->HasFileName()) text += " (" + s.Document->ShortFileName() + ")";
    return text;
}

} // namespace

std::string CorrelationText(const TCorrelationCoefficients& c) {
    return std::to_string(c.Pairs) + " pair(s) matched in time, covariance " + Coefficient(c.Covariance) +
           ", Pearson's r " + Coefficient(c.Pearson) + ", Spearman's rho " + Coefficient(c.Spearman) +
           ", Kendall tau-b " + Coefficient(c.KendallTau);
}

TCorrelationOutcome CorrelationChart(const TActionSignal& a, const TActionSignal& b) {
    TCorrelationOutcome out;
    TTimePairs pairs;
    PairByTime(a.Times, a.Values, b.Times, b.Values, pairs);
    out.Coefficients = Correlate(pairs.X, pairs.Y);

    tSignalDefinitionManager& units = SignalDefinitionManager();
    TDataSeriesList list(7, 0);
    list.SetItem(0, SignalSeries(a, "Signal A"));
    list.SetItem(1, SignalSeries(b, "Signal B"));
    list.SetItem(2, EmptySeries(a, "Covariance", units.NoUnit(), 4));
    list.SetItem(3, EmptySeries(a, "Pearson's r", units.NoUnit(), 4));
    list.SetItem(4, EmptySeries(a, "Spearman's rho", units.NoUnit(), 4));
    list.SetItem(5, EmptySeries(a, "Kendall tau", units.NoUnit(), 4));
    list.SetItem(6, EmptySeries(a, "Number of points", units.PointCountUnit(), 0));
    const std::string text = "Signal Correlation of " + Described(a) + " and " + Described(b) + ": " +
                             CorrelationText(out.Coefficients);
    list.SetName(text);
    out.Chart = CreateSeriesListChart(list, text, true);
    if (a.Document) {
        if (a.Document->HasFileName()) out.Chart->SetNameToken(a.Document->FileName());
        CopyHistory(out.Chart->OperationHistory(), a.Document->OperationHistory());
    }
    AppendHistory(out.Chart->OperationHistory(), history::UnSaved, history::OPINFO, text);
    return out;
}

} // namespace ws
