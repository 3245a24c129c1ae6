/*
 * Implements the pattern chart documents: PSX for one signal and MPX for several, on their binary
 * containers. Patterns and their definitions live in the container's pattern lists, and the XML
 * handlers fill those lists from an older text chart. HandleXmlNode tries the result-data, signal
 * and pattern handlers in turn. A pattern's Type is the position of its definition, not its Id.
 */
#include "charts/pattern_chart_data.h"
#include "charts/xml_chart_reader.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>

#include "core/errors.h"

namespace ws {

namespace {

// A NaN hit becomes TExtended's NaN; any other value is converted from long double.
TExtended Extended(long double v) { return std::isnan(v) ? TExtended::NaN() : TExtended::FromLongDouble(v); }

std::unique_ptr<TPatternData> MakePattern(int32_t type, double start, double end, long double hit) {
    auto p = std::make_unique<TPatternData>();
    p->Type = type;
    p->Start = start;
    p->End = end;
    p->Hit = Extended(hit);
    return p;
}

} // namespace

int32_t TPatternDocument::AppendPattern(int32_t type, double start, double end, long double hit) {
    // The value Add returns is passed back as the pattern index.
    return Patterns().Patterns().Add(MakePattern(type, start, end, hit));
}

TPatternDefinition* TPatternDocument::DefinitionOfPattern(const TPatternData& pattern) const {
    // Type is used as a position in the definition list; out of range gives nullptr.
    return PatternDefinition(pattern.Type);
}

TPatternDefinition* TPatternDocument::PatternDefinitionByName(const std::string& name) const {
    TPatternDefinition* found = nullptr;
    // found is overwritten on each match, so the last definition with the name wins. Null entries
    // are skipped.
    for (const auto& d : Patterns().Definitions())
        if (d && d->Name == name) found = d.get();
    return found;
}

TPatternDefinition* TPatternDocument::AddPatternDefinition(const std::string& name, const std::string& description,
                                                           const std::string& mixText, int32_t id, int32_t color) {
    // The definition is built outside the list and only added once SetMixText has succeeded.
    auto d = std::make_unique<TPatternDefinition>();
    d->SetMixText(mixText);  // may throw: nothing is added then
    d->Name = name;
    d->Description = description;
    d->Id = id;
    d->Color = color;
    // The pointer is taken before the move, since d is empty afterwards.
    TPatternDefinition* kept = d.get();
    Patterns().Definitions().Add(std::move(d));
    return kept;
}

TPatternDefinition* TPatternDocument::PatternDefinition(int32_t index) const {
    if (index < 0 || index >= PatternDefinitionCount()) return nullptr;
    return Patterns().Definitions().Get(index);
}

bool TPatternDocument::HandlePatternElement(const pugi::xml_node& node, TXmlImportContext& context) {
    const char* name = node.name();
    if (std::strcmp(name, "PATTERN-DEFINITION") == 0) {
        // TEXT becomes the name, DESCRIPTION the description and MIX the mix text, so a mix text
        // that SetMixText rejects ends the element with nothing added.
        AddPatternDefinition(node.attribute("TEXT").value(), node.attribute("DESCRIPTION").value(),
                             node.attribute("MIX").value(), XmlInteger(node.attribute("ID").value(), 0),
                             XmlInteger(node.attribute("COLOR").value(), 0));
        return true;
    }
    if (std::strcmp(name, "PATTERN-DATA") == 0) {
        // When data is not loaded the element is left unclaimed, so HandleXmlNode returns false
        // for it.
        if (!context.LoadData) return false;
        // The list is not cleared first, unlike EVENT-DATA, so the patterns of several
        // PATTERN-DATA elements accumulate.
        for (pugi::xml_node p = node.child("PATTERN"); p; p = p.next_sibling("PATTERN")) {
            // A missing HIT attribute passes nullptr to XmlExtended.
            const pugi::xml_attribute hit = p.attribute("HIT");
            Patterns().Patterns().Add(MakePattern(XmlInteger(p.attribute("TYPE").value(), 0),
                                                  XmlDateTime(p.attribute("START").value(), context),
                                                  XmlDateTime(p.attribute("END").value(), context),
                                                  XmlExtended(hit ? hit.value() : nullptr, context)));
        }
        return true;
    }
    return false;
}

TPatternChartData::TPatternChartData(int loadMode) : TPatternDocument(std::make_unique<tBinaryPSX>()) {
    // The load mode is set on the new PSX container before anything is loaded into it.
    container_->SetLoadMode(loadMode);
}

TPatternChartData::TPatternChartData(std::unique_ptr<tBinary> container)
    : TPatternDocument(CheckedContainer<tBinaryPSX>(std::move(container))) {}

bool TPatternChartData::HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) {
    // PSX passes false to the signal handler for its single signal; MPX below passes true.
    return TWavesifterResultData::HandleXmlNode(node, context) || HandleSignalElement(node, context, false) ||
           HandlePatternElement(node, context);
}

TMultiPatternChartData::TMultiPatternChartData(int loadMode) : TPatternDocument(std::make_unique<tBinaryMPX>()) {
    // The load mode is set on the new MPX container before anything is loaded into it.
    container_->SetLoadMode(loadMode);
}

TMultiPatternChartData::TMultiPatternChartData(std::unique_ptr<tBinary> container)
    : TPatternDocument(CheckedContainer<tBinaryMPX>(std::move(container))) {}

bool TMultiPatternChartData::HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) {
    // The handlers are tried in order; the first that returns true claims the node.
    return TWavesifterResultData::HandleXmlNode(node, context) || HandleSignalElement(node, context, true) ||
           HandlePatternElement(node, context);
}

} // namespace ws
