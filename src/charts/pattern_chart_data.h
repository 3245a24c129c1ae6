#pragma once
// Pattern chart documents: one signal with pattern occurrences (PSX) and several signals with their
// occurrences (MPX). An occurrence's type is the position of its definition in the definition list.
#include <string>

#include "charts/signal_document.h"
#include "files/binary.h"
#include "model/pattern_definition.h"

namespace ws {

class TPatternDocument : public TSignalDocument {
public:
    // Appends the definition and an empty point array (the chart's signal, or one more of a multi chart).
    int32_t AddSignal(std::unique_ptr<TSignalDefinition> definition) { return AddSignalImpl(std::move(definition)); }
    // Appends an occurrence (amplitude 0); returns its index.
    int32_t AppendPattern(int32_t type, double start, double end, long double hit);
    TPatternData* Pattern(int32_t index) const { return Patterns().Patterns().Get(index); }  // ERangeError outside
    void DeletePattern(int32_t index) { Patterns().Patterns().Delete(index); }
    int32_t PatternCount() const { return Patterns().Patterns().Count(); }
    tPatternDataWriteList& PatternList() { return Patterns().Patterns(); }
    const tPatternDataWriteList& PatternList() const { return Patterns().Patterns(); }

    TPatternDefinition* DefinitionOfPattern(const TPatternData& pattern) const;
    // The last definition named exactly so; nullptr when none.
    TPatternDefinition* PatternDefinitionByName(const std::string& name) const;
    // The mix text is kept and parsed into the occurrence mix (ws::Error for a malformed mix).
    TPatternDefinition* AddPatternDefinition(const std::string& name, const std::string& description,
                                             const std::string& mixText, int32_t id, int32_t color);
    TPatternDefinition* PatternDefinition(int32_t index) const;  // nullptr outside
    int32_t PatternDefinitionCount() const { return Patterns().Definitions().Count(); }
    tPatternDefinitionWriteList& PatternDefinitions() { return Patterns().Definitions(); }
    const tPatternDefinitionWriteList& PatternDefinitions() const { return Patterns().Definitions(); }

protected:
    using TSignalDocument::TSignalDocument;
    TMasterPatternFile& Patterns() const { return static_cast<tBinaryPatternContainer&>(*container_).Patterns(); }
    bool HandlePatternElement(const pugi::xml_node& node, TXmlImportContext& context);
};

class TPatternChartData : public TPatternDocument {
public:
    explicit TPatternChartData(int loadMode = LoadFull);
    explicit TPatternChartData(std::unique_ptr<tBinary> container);

    std::string NamePrefix() const override { return TokenOrLetter() + "P"; }
    std::string RootTag() const override { return "PATTERN-CHART"; }
    char KindLetter() const override { return LetterOr('#'); }
    bool HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) override;

    // Signal 0.
    void AppendPoint(int32_t number, TDateTime time, double value) { AppendPointImpl(0, number, time, value); }
    int32_t PointCount() const { return TSignalDocument::PointCount(0); }
    const SignalPoint& Point(int32_t index) const { return TSignalDocument::Point(0, index); }
    using TSignalDocument::Point;
    using TSignalDocument::PointCount;
};

class TMultiPatternChartData : public TPatternDocument {
public:
    explicit TMultiPatternChartData(int loadMode = LoadFull);
    explicit TMultiPatternChartData(std::unique_ptr<tBinary> container);

    std::string NamePrefix() const override { return (NameToken().empty() ? std::string("M") : NameToken()) + "P"; }
    std::string RootTag() const override { return "MULTI-PATTERN-CHART"; }
    // The unit letter of signal 0 while the chart has fewer than two signals, else "#".
    char KindLetter() const override { return DefinitionCount() < 2 ? LetterOr('#') : '#'; }
    bool HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) override;

    TChartFileHeader* AddEmptyHeader() { return AddEmptyHeaderImpl(); }
    void AppendPoint(int32_t signal, int32_t number, TDateTime time, double value) {
        AppendPointImpl(signal, number, time, value);
    }
};

} // namespace ws
