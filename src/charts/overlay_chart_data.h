/*
 * Declares the overlay chart document, whose ODX container keeps the period text, group names and
 * an integer list alongside the signals. The accessors forward to that container through Odx, and
 * points are appended by signal index.
 */
#pragma once
// Overlay chart document (ODX), also the results of curve fits (FIT), correlations (COR) and regression
// analyses (REA), which share its container.
#include <string>
#include <vector>

#include "charts/signal_document.h"
#include "files/binary.h"
#include "model/period_unit.h"

namespace ws {

class TOverlayChartData : public TSignalDocument {
public:
    // kind: ODX, FIT, COR or REA.
    explicit TOverlayChartData(TFileKind kind = TFileKind::ODX, int loadMode = LoadFull);
    explicit TOverlayChartData(std::unique_ptr<tBinary> container);

    std::string NamePrefix() const override;
    std::string RootTag() const override { return "OVERLAY-CHART"; }
    char KindLetter() const override { return LetterOr('#'); }
    bool HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) override;

    int32_t AddSignal(std::unique_ptr<TSignalDefinition> definition) { return AddSignalImpl(std::move(definition)); }
    // Wraps the unit in a new definition; the returned value is the one from AddSignalImpl.
    int32_t AddSignalForUnit(SignalUnitPtr unit) { return AddSignal(std::make_unique<TSignalDefinition>(std::move(unit))); }
    TChartFileHeader* AddEmptyHeader() { return AddEmptyHeaderImpl(); }
    void AppendPoint(int32_t signal, int32_t number, TDateTime time, double value) {
        AppendPointImpl(signal, number, time, value);
    }

    void SetSamplingFrequency(int32_t samplesPerSecond) { Signal().SamplingFrequency = samplesPerSecond; }
    // "Period: " followed by the period as "3 Hours".
    void SetPeriod(TPeriodUnit unit, int64_t length);
    const std::string& PeriodText() const { return Odx().PeriodText(); }
    void AddGroupName(const std::string& name) { Odx().AddGroupName(name); }
    const std::string& GroupName(int32_t index) const { return Odx().GroupName(index); }
    int32_t GroupCount() const { return Odx().GroupNameCount(); }
    // The vector is taken by value and moved into the container.
    void SetIntegers(std::vector<int32_t> values) { Odx().SetIntegers(std::move(values)); }
    const std::vector<int32_t>& Integers() const { return Odx().Integers(); }

private:
    // The first constructor makes a tBinaryODX, and the second passes its container through
    // CheckedContainer<tBinaryODX>; this unchecked static_cast relies on that.
    tBinaryODX& Odx() const { return static_cast<tBinaryODX&>(*container_); }
};

} // namespace ws
