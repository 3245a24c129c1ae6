/*
 * Holds the event types and events of one signal outside any chart document. Types get ids equal
 * to their position when added, and events carry a type id. A lookup by name resolves to the first
 * type with that name. FromDocument copies an event chart into a new series: it re-adds each type,
 * so ids become positions in the new list, and copies each event with its stored Type.
 */
#include "charts/event_series.h"

#include "charts/event_signal_chart_data.h"
#include "core/errors.h"

namespace ws {

TEventSeries::TEventSeries(SignalUnitPtr unit, TWavesifterProject* project, std::string name)
    : name_(std::move(name)), unit_(std::move(unit)), project_(project) {}

TEventDefinition* TEventSeries::AddDefinition(const std::string& name, const std::string& parameterText,
                                              int32_t color) {
    // The id is read before AddNew, so the first type gets 0 and the second 1.
    const int32_t id = definitions_.Count();
    TEventDefinition* d = definitions_.AddNew();
    d->Name = name;
    d->Description = parameterText;
    d->Color = color;
    d->Id = id;
    return d;
}

int32_t TEventSeries::AppendEvent(int32_t type, int32_t level, double start, double end, const TExtended& amplitude) {
    auto e = std::make_unique<TEventData>();
    e->Type = type;
    e->Level = level;
    e->Start = start;
    e->End = end;
    e->Amplitude = amplitude;
    // The list takes ownership, and the value Add returns is passed back as the event index.
    return events_.Add(std::move(e));
}

int32_t TEventSeries::AppendEventByName(const std::string& name, int32_t level, double start, double end,
                                       const TExtended& amplitude) {
    const TEventDefinition* d = DefinitionByName(name);
    // Callers pass names of types they added; anything else would file the event under a wrong type.
    if (d == nullptr) throw Error("Unknown event type \"" + name + "\"");
    return AppendEvent(d->Id, level, start, end, amplitude);
}

TEventDefinition* TEventSeries::DefinitionByName(const std::string& name) const {
    // Null entries are skipped and the first match is returned.
    // TEventDocument::EventDefinitionByName returns the last match instead.
    for (const auto& d : definitions_)
        if (d && d->Name == name) return d.get();
    return nullptr;
}

EventSeriesPtr CreateEventSeries(SignalUnitPtr unit, TWavesifterProject* project, const std::string& name) {
    return std::make_shared<TEventSeries>(std::move(unit), project, name);
}

namespace {

EventSeriesPtr FromDocument(const TEventDocument& chart) {
    const TSignalDefinition* d = chart.Definition(0);
    const TChartFileHeader* h = chart.Header(0);
    // A missing signal definition or header gives a null unit or an empty name rather than an
    // error.
    EventSeriesPtr series = CreateEventSeries(d ? d->Unit : nullptr, chart.Project(), h ? h->Recorder : std::string());
    for (const auto& def : chart.EventDefinitions())
        if (def) series->AddDefinition(def->Name, def->Description, def->Color);
    for (const auto& e : chart.EventList())
        if (e) series->AppendEvent(e->Type, e->Level, e->Start, e->End, e->Amplitude);
    return series;
}

} // namespace

EventSeriesPtr EventSeriesFromChart(const TSignalEventChartData& chart) { return FromDocument(chart); }
EventSeriesPtr EventSeriesFromChart(const TMultiEventChartData& chart) { return FromDocument(chart); }

} // namespace ws
