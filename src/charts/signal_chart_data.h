#pragma once
// Signal chart document (SDX): signals of one source.
#include "charts/signal_document.h"
#include "files/binary.h"

namespace ws {

class TSignalChartData : public TSignalDocument {
public:
    explicit TSignalChartData(int loadMode = LoadFull);
    // Takes over a loaded signal chart container ("Invalid file type" for another class).
    explicit TSignalChartData(std::unique_ptr<tBinary> container);

    std::string NamePrefix() const override { return TokenOrLetter() + "S"; }
    std::string RootTag() const override { return "SIGNAL-CHART"; }
    char KindLetter() const override { return LetterOr('#'); }
    bool HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) override;
    // A chart read with exactly one signal definition gets a copy of it (unit, decimals, inversion;
    // no texts) appended, without a point array.
    void CompleteImport() override;

    int32_t AddSignal(std::unique_ptr<TSignalDefinition> definition) { return AddSignalImpl(std::move(definition)); }
    int32_t AddSignalForUnit(SignalUnitPtr unit) { return AddSignal(std::make_unique<TSignalDefinition>(std::move(unit))); }
    void AppendPoint(int32_t signal, int32_t number, TDateTime time, double value) {
        AppendPointImpl(signal, number, time, value);
    }
};

} // namespace ws
