/*
 * Builds the output charts of the bird geolocation analysis. MakeBehaviourChart copies the
 * temperature and light series into a multi-event chart as signals 0 and 1, adds four event types
 * whose indices match the TBirdBehaviour values, and files the detected events under them.
 * MakeDaySeries turns the 0/1 day values into a series on the light samples' times, and
 * MakeDayNightChart shows it with temperature and light in one series chart. Both charts carry the
 * source history plus one GEOLOC entry.
 */
#include "field/geolocation_charts.h"

#include "charts/event_signal_chart_data.h"
#include "charts/signal_document.h"
#include "core/date_time.h"
#include "model/signal_definition.h"
#include "model/signal_definition_manager.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "operations/series_chart.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// Colours as the event files store them (0x00BBGGRR): blue, olive, white, yellow.
constexpr int32_t BehaviourColors[4] = {0xFF0000, 0x008080, 0xFFFFFF, 0x00FFFF};
const char* const BehaviourDescription = "Bird Behavior";
const char* const HistoryCode = "GEOLOC";

// Copies one series point by point into a new signal with its own header, keeping the series'
// unit, name, decimals and source.
void AddSeries(TMultiEventChartData& chart, const IDataSeries& s) {
    auto definition = std::make_unique<TSignalDefinition>(s.GetUnit());
    definition->Description = s.GetName();
    definition->SetDecimals(s.GetDecimals());
    const int32_t signal = chart.AddSignal(std::move(definition));
    TChartFileHeader* header = chart.AddEmptyHeader();
    header->Created = Now();
    header->Recorder = s.GetSource();
    header->HeaderNumber33 = s.GetTag1();
    header->HeaderNumber34 = s.GetTag1();
    const auto times = s.GetTimes();
    const auto values = s.GetValues();
    const auto numbers = s.GetNumbers();
    chart.PointArray(signal).Reserve(s.GetCount());
    for (int32_t i = 0; i < s.GetCount(); ++i) chart.AppendPoint(signal, numbers[i], times[i], values[i]);
}

} // namespace

std::unique_ptr<TMultiEventChartData> MakeBehaviourChart(const IDataSeries& temperature, const IDataSeries& light,
                                                         const std::vector<TBehaviourEvent>& events,
                                                         const THistoryList& sourceHistory,
                                                         const std::string& historyText) {
    auto chart = std::make_unique<TMultiEventChartData>(LoadFull);
    // The chart's project is taken from the light series; the dynamic_cast gives null when that
    // project is not a TWavesifterProject.
    chart->SetProject(dynamic_cast<TWavesifterProject*>(light.GetProject()));
    AddSeries(*chart, temperature);
    AddSeries(*chart, light);
    // Types are added at index t in the order of the enum, so casting e.Type below files Water
    // under 0 and Day under 3; only Day gets an empty description.
    for (int32_t t = 0; t < 4; ++t)
        chart->AddEventDefinition(BehaviourTypeNames[t], t < 3 ? BehaviourDescription : "", t, BehaviourColors[t]);
    chart->EventList().Reserve(static_cast<int32_t>(events.size()));
    for (const TBehaviourEvent& e : events) chart->AppendEvent(static_cast<int32_t>(e.Type), e.Start, e.End, 0, 0);
    // The source history is copied first and the analysis entry appended after it, so the new
    // entry comes last.
    CopyHistory(chart->OperationHistory(), sourceHistory);
    AppendHistory(*chart, history::UnSaved, HistoryCode, historyText);
    chart->SetDescription("Bird Behavior");
    return chart;
}

DataSeriesPtr MakeDaySeries(const IDataSeries& light, std::span<const double> dayValues) {
    auto day = std::make_shared<TDataSeries>(light.GetProject(), 0, SignalDefinitionManager().NoUnit(), 0, "Day",
                                             light.GetSource(), light.GetTag1(), light.GetTag2());
    // Stops at the shorter of the two, and takes numbers and times from the light series, so day
    // value i lands on light sample i.
    const int32_t n = std::min<int32_t>(light.GetCount(), static_cast<int32_t>(dayValues.size()));
    day->Reserve(n);
    const auto times = light.GetTimes();
    const auto numbers = light.GetNumbers();
    for (int32_t i = 0; i < n; ++i) day->AddPoint(numbers[i], dayValues[static_cast<size_t>(i)], times[i]);
    return day;
}

std::unique_ptr<TSignalDocument> MakeDayNightChart(const DataSeriesPtr& temperature, const DataSeriesPtr& light,
                                                   const DataSeriesPtr& day, const THistoryList& sourceHistory,
                                                   const std::string& historyText) {
    // The list's order sets the order of the series in the chart: temperature, light, day.
    TDataSeriesList list({temperature, light, day}, 0);
    auto chart = CreateSeriesListChart(list, "Day and night", true);
    CopyHistory(chart->OperationHistory(), sourceHistory);
    AppendHistory(*chart, history::UnSaved, HistoryCode, historyText);
    return chart;
}

} // namespace ws
