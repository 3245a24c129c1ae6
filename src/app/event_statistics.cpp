/*
 * Builds a period statistics chart for one event or pattern type. EventStatisticsChart collects
 * each occurrence of the named type (start, end, amplitude) from an event or pattern document. It
 * adds one signal per statistic of the chosen layout, each with its unit, and turns every row from
 * ComputeEventStatistics into one point on each of those signals. It then attaches the project, a
 * name token and the history. EventStatisticsToChart wraps this for files: it checks the outputs,
 * opens the chart, builds the statistics, then saves the chart and the optional CSV together under
 * a rollback.
 */
#include "app/event_statistics.h"

#include <cmath>
#include <vector>

#include "app/periodic_statistics.h"
#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "core/atomic_file.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/output_rollback.h"
#include "model/signal_definition_manager.h"
#include "numerics/statistics_util.h"
#include "project/wavesifter_project.h"
#include "statistics/event_statistics.h"
#include "statistics/statistics_history.h"

namespace ws {

namespace {

// The occurrences of the type named so, and whether the chart holds patterns.
template <class Definitions, class Occurrences>
bool Collect(const Definitions& types, const Occurrences& list, const std::string& name,
             std::vector<TEventOccurrence>& out) {
    // The first type with exactly this name wins; later types with the same name are ignored.
    const TDefinition* type = nullptr;
    for (int32_t i = 0; i < types.Count() && !type; ++i)
        if (types.Get(i)->Name == name) type = types.Get(i);
    if (!type) return false;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TData& d = *list.Get(i);
        // Occurrences are matched by the type's Id, not by its position in the list.
        if (d.Type == type->Id) out.push_back({d.Start, d.End, static_cast<double>(d.AmplitudeValue())});
    }
    return true;
}

} // namespace

std::unique_ptr<TStatisticsChartData> EventStatisticsChart(TWavesifterResultData& document,
                                                           const TEventStatisticsRequest& request) {
    const std::string& typeName = request.TypeName;
    const TTimePeriod& period = request.Period;
    const bool durations = request.Durations, split = request.Split, useWholePeriod = request.UseWholePeriod;
    std::vector<TEventOccurrence> occurrences;
    bool found = false, patterns = false;
    size_t typeCount = 0;
    // A document that is neither an event nor a pattern document leaves typeCount at 0, and so
    // does a chart with no types; both throw "Error".
    if (const auto* e = dynamic_cast<const TEventDocument*>(&document)) {
        typeCount = static_cast<size_t>(e->EventDefinitions().Count());
        found = Collect(e->EventDefinitions(), e->EventList(), typeName, occurrences);
    } else if (const auto* p = dynamic_cast<const TPatternDocument*>(&document)) {
        patterns = true;
        typeCount = static_cast<size_t>(p->PatternDefinitions().Count());
        found = Collect(p->PatternDefinitions(), p->PatternList(), typeName, occurrences);
    }
    if (typeCount == 0) throw Error("Error");
    if (!found) throw Error("No event or pattern type named '" + typeName + "' in " + document.FileName().filename().string());

    TEventStatisticsOptions options;
    options.PeriodType = period.Type;
    options.PeriodValue = period.Value;
    options.Amplitude = !durations;
    options.Split = split;
    options.UseWholePeriod = useWholePeriod;

    // Units: the source signal's (amplitudes) or seconds (durations); counts, shares and the variance
    // their own.
    tSignalDefinitionManager& catalogue = SignalDefinitionManager();
    const auto* signals = dynamic_cast<const TSignalDocument*>(&document);
    // Durations use seconds. Amplitudes use the unit of the document's first signal definition
    // when the document is also a signal document and that unit is set, and no unit otherwise.
    SignalUnitPtr unit = durations ? catalogue.SecondUnit()
                                   : (signals && signals->Definition(0) && signals->Definition(0)->Unit
                                          ? signals->Definition(0)->Unit
                                          : catalogue.NoUnit());
    auto chart = std::make_unique<TStatisticsChartData>(patterns ? TFileKind::STP : TFileKind::STE);
    // Position k in the layout is also the index of that statistic's signal in the chart, and of
    // its value in each row.
    const std::span<const int32_t> layout = durations ? std::span<const int32_t>(EventDurationStatisticsLayout)
                                                      : std::span<const int32_t>(EventStatisticsLayout);
    for (int32_t code : layout) {
        SignalUnitPtr u = unit;
        // Counts use the point-count unit, RSD and RelDur use percent, and the variance uses the
        // value unit multiplied by itself. For example, amplitudes in V give a variance in the
        // product unit of V with V.
        switch (static_cast<TStatisticKind>(code)) {
        case TStatisticKind::Occurrences: u = catalogue.PointCountUnit(); break;
        case TStatisticKind::RSD:
        case TStatisticKind::RelDur: u = catalogue.PercentUnit(); break;
        case TStatisticKind::Variance: u = catalogue.ProductUnit(unit, unit); break;
        default: break;
        }
        auto def = std::make_unique<TSignalDefinition>(u);
        def->Description = StatisticName(code);
        def->SetDecimals(2);
        chart->AddSignal(std::move(def));
    }
    chart->AddEmptyHeader();
    chart->SetPeriod(static_cast<TPeriodUnit>(period.Type), period.Value);
    chart->SetDataDescription(typeName);
    chart->SetDescription(typeName);
    int32_t number = 0;
    // Rows arrive in order and are numbered from 1. Every row adds one point to each signal, so
    // all signals end with as many points as there are rows.
    ComputeEventStatistics(occurrences, options, [&](const TEventStatisticsRow& row) {
        ++number;
        for (size_t k = 0; k < layout.size(); ++k)
            chart->AppendPoint(static_cast<int32_t>(k), number, row.Start, row.Values[k]);
    });
    chart->SetProject(document.Project());
    // A name token is set only when the source has a file name; an unsaved document gives none.
    if (document.HasFileName()) chart->SetNameToken(document.FileName());
    AppendEventStatisticsHistory(*chart, document,
                                 {typeName, patterns, period, durations, split, useWholePeriod});
    return chart;
}

TEventStatisticsResult EventStatisticsToChart(const TEventStatisticsRequest& request) {
    if (request.Output.empty()) throw Error("No output file given (-o)");
    CheckOutputs({request.Chart}, {request.Output, request.Csv});
    ResultDataPtr document = OpenDocument(request.Chart, LoadFull, AnyKind, nullptr);
    std::unique_ptr<TStatisticsChartData> chart = EventStatisticsChart(*document, request);
    TEventStatisticsResult result;
    // Signal 0's point count equals the number of period rows, because every row appends a point
    // to each signal; a chart without signals gives 0.
    result.PeriodCount = chart->ArrayCount() > 0 ? chart->PointCount(0) : 0;
    result.Kind = chart->Kind() == TFileKind::STP ? "STP" : "STE";
    document.reset();

    // The rollback covers both files, and Commit runs only after the chart and the CSV have both
    // been written.
    TOutputRollback rollback({request.Output, request.Csv});
    chart->SetFileName(request.Output);
    chart->Save();
    if (!request.Csv.empty()) WriteFileAtomic(request.Csv, StatisticsCsv(*chart));
    rollback.Commit();
    return result;
}

} // namespace ws
