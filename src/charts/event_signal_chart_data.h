#pragma once
// Event chart documents: one signal with its events (ESX) and several signals with their events (MEX).
// An event's type is the position of its definition in the definition list.
#include <string>

#include "charts/signal_document.h"
#include "files/binary.h"
#include "model/event_definition.h"

namespace ws {

class TEventDocument : public TSignalDocument {
public:
    // Appends the definition and an empty point array (the chart's signal, or one more of a multi chart).
    int32_t AddSignal(std::unique_ptr<TSignalDefinition> definition) { return AddSignalImpl(std::move(definition)); }
    // Appends an event; returns its index.
    int32_t AppendEvent(int32_t type, double start, double end, long double amplitude, int32_t level);
    TEventData* Event(int32_t index) const { return Events().Events().Get(index); }  // ERangeError outside
    void DeleteEvent(int32_t index) { Events().Events().Delete(index); }               // ERangeError outside
    int32_t EventCount() const { return Events().Events().Count(); }
    tEventDataWriteList& EventList() { return Events().Events(); }
    const tEventDataWriteList& EventList() const { return Events().Events(); }

    // The definition at the position the event's type names; nullptr when there is none.
    TEventDefinition* DefinitionOfEvent(const TEventData& event) const;
    // The last definition named exactly so; nullptr when none.
    TEventDefinition* EventDefinitionByName(const std::string& name) const;
    TEventDefinition* AddEventDefinition(const std::string& name, const std::string& parameterText, int32_t id,
                                         int32_t color);
    TEventDefinition* EventDefinition(int32_t index) const;  // nullptr outside
    int32_t EventDefinitionCount() const { return Events().Definitions().Count(); }
    tEventDefinitionWriteList& EventDefinitions() { return Events().Definitions(); }
    const tEventDefinitionWriteList& EventDefinitions() const { return Events().Definitions(); }

protected:
    using TSignalDocument::TSignalDocument;
    TMasterEventFile& Events() const { return static_cast<tBinaryEventContainer&>(*container_).Events(); }
    bool HandleEventElement(const pugi::xml_node& node, TXmlImportContext& context);
};

class TSignalEventChartData : public TEventDocument {
public:
    explicit TSignalEventChartData(int loadMode = LoadFull);
    explicit TSignalEventChartData(std::unique_ptr<tBinary> container);

    std::string NamePrefix() const override { return TokenOrLetter() + "E"; }
    std::string RootTag() const override { return "EVENT-SIGNAL-CHART"; }
    char KindLetter() const override { return LetterOr('#'); }
    bool HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) override;

    // Signal 0.
    void AppendPoint(int32_t number, TDateTime time, double value) { AppendPointImpl(0, number, time, value); }
    int32_t PointCount() const { return TSignalDocument::PointCount(0); }
    const SignalPoint& Point(int32_t index) const { return TSignalDocument::Point(0, index); }
    using TSignalDocument::Point;
    using TSignalDocument::PointCount;

    void InsertEvent(int32_t index, int32_t type, double start, double end, long double amplitude, int32_t level);
    // The level table of the event analysis; kept in memory only.
    tLevelDefinitionList& LevelDefinitions() { return Events().LevelDefinitions(); }
};

class TMultiEventChartData : public TEventDocument {
public:
    explicit TMultiEventChartData(int loadMode = LoadFull);
    explicit TMultiEventChartData(std::unique_ptr<tBinary> container);

    std::string NamePrefix() const override { return "ME"; }
    std::string RootTag() const override { return "MULTI-EVENT-CHART"; }
    char KindLetter() const override { return '#'; }
    bool HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) override;

    TChartFileHeader* AddEmptyHeader() { return AddEmptyHeaderImpl(); }
    void AppendPoint(int32_t signal, int32_t number, TDateTime time, double value) {
        AppendPointImpl(signal, number, time, value);
    }
    // Amplitude 0, level 0.
    void InsertEvent(int32_t index, int32_t type, double start, double end);
};

} // namespace ws
