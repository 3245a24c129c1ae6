/*
 * Implements the event chart documents on their binary containers. TEventDocument keeps
 * definitions and events in the container's master event file, and the XML handlers fill the same
 * lists when an older text chart is read. Each HandleXmlNode tries the result-data handler, then
 * the signal handler, then the event handler, and stops at the first that claims the node. ESX
 * passes false and MEX passes true to the signal handler, and only ESX also reads level
 * definitions.
 */
#include "charts/event_signal_chart_data.h"
#include "charts/xml_chart_reader.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>

#include "core/errors.h"

namespace ws {

namespace {

// NaN is mapped to TExtended's NaN; any other value is converted from long double.
TExtended Amplitude(long double v) { return std::isnan(v) ? TExtended::NaN() : TExtended::FromLongDouble(v); }

std::unique_ptr<TEventData> MakeEvent(int32_t type, double start, double end, long double amplitude, int32_t level) {
    auto e = std::make_unique<TEventData>();
    e->Type = type;
    e->Start = start;
    e->End = end;
    e->Amplitude = Amplitude(amplitude);
    e->Level = level;
    return e;
}

} // namespace

int32_t TEventDocument::AppendEvent(int32_t type, double start, double end, long double amplitude, int32_t level) {
    return Events().Events().Add(MakeEvent(type, start, end, amplitude, level));
}

TEventDefinition* TEventDocument::DefinitionOfEvent(const TEventData& event) const {
    // The event's Type is used as a position in the definition list, not matched against Id; out
    // of range gives nullptr.
    return EventDefinition(event.Type);
}

TEventDefinition* TEventDocument::EventDefinitionByName(const std::string& name) const {
    TEventDefinition* found = nullptr;
    // found is overwritten on each match, so the last definition with the name wins. Null entries
    // are skipped.
    for (const auto& d : Events().Definitions())
        if (d && d->Name == name) found = d.get();
    return found;
}

TEventDefinition* TEventDocument::AddEventDefinition(const std::string& name, const std::string& parameterText,
                                                     int32_t id, int32_t color) {
    // The caller's id is stored as given and is not checked against the position that
    // DefinitionOfEvent looks up.
    TEventDefinition* d = Events().Definitions().AddNew();
    d->Name = name;
    d->Description = parameterText;
    d->Id = id;
    d->Color = color;
    return d;
}

TEventDefinition* TEventDocument::EventDefinition(int32_t index) const {
    if (index < 0 || index >= EventDefinitionCount()) return nullptr;
    return Events().Definitions().Get(index);
}

bool TEventDocument::HandleEventElement(const pugi::xml_node& node, TXmlImportContext& context) {
    const char* name = node.name();
    if (std::strcmp(name, "EVENT-DEFINITION") == 0) {
        // TEXT becomes the name and PLAYER the parameter text.
        AddEventDefinition(node.attribute("TEXT").value(), node.attribute("PLAYER").value(),
                           XmlInteger(node.attribute("ID").value(), 0), XmlInteger(node.attribute("COLOR").value(), 0));
        return true;
    }
    if (std::strcmp(name, "EVENT-DATA") == 0) {
        // When data is not loaded the element is left unclaimed, so HandleXmlNode returns false
        // for it.
        if (!context.LoadData) return false;
        tEventDataWriteList& events = Events().Events();
        // The events are cleared first, so a later EVENT-DATA element replaces the events of an
        // earlier one.
        events.Clear();
        for (pugi::xml_node e = node.child("EVENT"); e; e = e.next_sibling("EVENT")) {
            // A missing AMP passes nullptr to XmlExtended, and a missing LVL gives level -1
            // without parsing.
            const pugi::xml_attribute amp = e.attribute("AMP");
            const pugi::xml_attribute lvl = e.attribute("LVL");
            events.Add(MakeEvent(XmlInteger(e.attribute("TYPE").value(), 0),
                                 XmlDateTime(e.attribute("START").value(), context),
                                 XmlDateTime(e.attribute("END").value(), context),
                                 XmlExtended(amp ? amp.value() : nullptr, context),
                                 lvl ? XmlInteger(lvl.value(), -1) : -1));
        }
        return true;
    }
    return false;
}

// --- TSignalEventChartData ---

TSignalEventChartData::TSignalEventChartData(int loadMode) : TEventDocument(std::make_unique<tBinaryESX>()) {
    // The load mode is set on the new ESX container before anything is loaded into it.
    container_->SetLoadMode(loadMode);
}

TSignalEventChartData::TSignalEventChartData(std::unique_ptr<tBinary> container)
    : TEventDocument(CheckedContainer<tBinaryESX>(std::move(container))) {}

bool TSignalEventChartData::HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) {
    // The handlers are tried in order; the first that returns true claims the node.
    if (TWavesifterResultData::HandleXmlNode(node, context) || HandleSignalElement(node, context, false) ||
        HandleEventElement(node, context))
        return true;
    // Each LEVEL-DEFINITION element adds one level, with START-VAL read as a float and nullptr
    // passed when the attribute is missing.
    if (std::strcmp(node.name(), "LEVEL-DEFINITION") == 0) {
        TLevelDefinition* level = LevelDefinitions().AddNew();
        const pugi::xml_attribute start = node.attribute("START-VAL");
        level->StartValue = XmlFloat(start ? start.value() : nullptr, context, 0);
        return true;
    }
    return false;
}

void TSignalEventChartData::InsertEvent(int32_t index, int32_t type, double start, double end, long double amplitude,
                                        int32_t level) {
    // The event is placed at index, and a NaN amplitude becomes TExtended's NaN through MakeEvent.
    Events().Events().Insert(index, MakeEvent(type, start, end, amplitude, level));
}

// --- TMultiEventChartData ---

TMultiEventChartData::TMultiEventChartData(int loadMode) : TEventDocument(std::make_unique<tBinaryMEX>()) {
    container_->SetLoadMode(loadMode);
}

TMultiEventChartData::TMultiEventChartData(std::unique_ptr<tBinary> container)
    : TEventDocument(CheckedContainer<tBinaryMEX>(std::move(container))) {}

bool TMultiEventChartData::HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) {
    return TWavesifterResultData::HandleXmlNode(node, context) || HandleSignalElement(node, context, true) ||
           HandleEventElement(node, context);
}

void TMultiEventChartData::InsertEvent(int32_t index, int32_t type, double start, double end) {
    // Amplitude 0 and level 0, as MakeEvent is given them.
    Events().Events().Insert(index, MakeEvent(type, start, end, 0, 0));
}

} // namespace ws
