#pragma once
// A free-standing set of event types and events of one signal. Event charts hand their events to the
// analyses that consume them through IEventSeries instead of handing over the chart document.
#include <cstdint>
#include <memory>
#include <string>

#include "model/event_definition.h"
#include "model/extended.h"
#include "model/signal_unit.h"

namespace ws {

class TWavesifterProject;
class TSignalEventChartData;
class TMultiEventChartData;

class IEventSeries {
public:
    virtual ~IEventSeries() = default;
    // The new type's id is the number of types before it, so ids equal positions.
    virtual TEventDefinition* AddDefinition(const std::string& name, const std::string& parameterText,
                                            int32_t color) = 0;
    // Returns the index of the new event.
    virtual int32_t AppendEvent(int32_t type, int32_t level, double start, double end, const TExtended& amplitude) = 0;
    // The type is the id of the first type named exactly so; ws::Error when no type has that name.
    virtual int32_t AppendEventByName(const std::string& name, int32_t level, double start, double end,
                                      const TExtended& amplitude) = 0;
    // The first type named exactly so, nullptr when none.
    virtual TEventDefinition* DefinitionByName(const std::string& name) const = 0;
    virtual tEventDataWriteList& Events() = 0;
    virtual tEventDefinitionWriteList& Definitions() = 0;
    virtual std::string Name() const = 0;
    virtual SignalUnitPtr Unit() const = 0;
    virtual TWavesifterProject* Project() const = 0;
};
using EventSeriesPtr = std::shared_ptr<IEventSeries>;

class TEventSeries final : public IEventSeries {
public:
    TEventSeries(SignalUnitPtr unit, TWavesifterProject* project, std::string name);

    TEventDefinition* AddDefinition(const std::string& name, const std::string& parameterText, int32_t color) override;
    int32_t AppendEvent(int32_t type, int32_t level, double start, double end, const TExtended& amplitude) override;
    int32_t AppendEventByName(const std::string& name, int32_t level, double start, double end,
                              const TExtended& amplitude) override;
    TEventDefinition* DefinitionByName(const std::string& name) const override;
    tEventDataWriteList& Events() override { return events_; }
    tEventDefinitionWriteList& Definitions() override { return definitions_; }
    std::string Name() const override { return name_; }
    SignalUnitPtr Unit() const override { return unit_; }
    TWavesifterProject* Project() const override { return project_; }

private:
    std::string name_;
    SignalUnitPtr unit_;
    TWavesifterProject* project_;
    // Declared before the events so that the events go first when the series is destroyed.
    tEventDefinitionWriteList definitions_;
    tEventDataWriteList events_;
};

EventSeriesPtr CreateEventSeries(SignalUnitPtr unit, TWavesifterProject* project, const std::string& name);

// A series of an event chart: the unit of signal 0, the chart's project, the recorder of header 0 as name,
// every type in order (ids renumbered by position) and every event.
EventSeriesPtr EventSeriesFromChart(const TSignalEventChartData& chart);
EventSeriesPtr EventSeriesFromChart(const TMultiEventChartData& chart);

} // namespace ws
