#pragma once
// Statistics chart document: the statistics of a signal chart (STA), event period statistics (STE),
// pattern period statistics (STP) and overlay statistics (STO), one signal per statistic.
#include <string>

#include "charts/signal_document.h"
#include "files/binary.h"
#include "model/period_unit.h"

namespace ws {

class TStatisticsChartData : public TSignalDocument {
public:
    // kind: STA, STE, STP or STO ("Invalid file type" otherwise).
    explicit TStatisticsChartData(TFileKind kind = TFileKind::STA, int loadMode = LoadFull);
    explicit TStatisticsChartData(std::unique_ptr<tBinary> container);

    std::string NamePrefix() const override { return TokenOrLetter() + "X"; }
    std::string RootTag() const override { return "STATISTICS-CHART"; }
    char KindLetter() const override { return LetterOr('#'); }
    bool HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) override;
    void CompleteImport() override { DeriveRelativeStandardDeviation(); }

    int32_t AddSignal(std::unique_ptr<TSignalDefinition> definition) { return AddSignalImpl(std::move(definition)); }
    TChartFileHeader* AddEmptyHeader() { return AddEmptyHeaderImpl(); }
    void AppendPoint(int32_t signal, int32_t number, TDateTime time, double value) {
        AppendPointImpl(signal, number, time, value);
    }

    TPeriodUnit PeriodUnit() const { return PeriodUnitFromCode(Sta().Statistics().PeriodUnit); }
    int32_t PeriodLength() const { return Sta().Statistics().PeriodLength; }
    // The length is stored in 16 bits: ws::Error outside -32768..32767.
    void SetPeriod(TPeriodUnit unit, int32_t length);
    void SetPeriodUnit(TPeriodUnit unit) { Sta().Statistics().PeriodUnit = static_cast<uint8_t>(unit); }
    void SetPeriodLength(int32_t length);
    std::string PeriodText() const { return Sta().Statistics().PeriodText(); }
    const std::string& DataDescription() const { return Sta().Statistics().DataDescription; }
    void SetDataDescription(const std::string& text) { Sta().Statistics().DataDescription = text; }

    // Adds "RSD" (standard deviation / mean * 100, in percent) after "Std. dev." when the chart holds
    // "Mean" and "Std. dev." but no "RSD" yet. Returns whether it added the signal.
    bool DeriveRelativeStandardDeviation();

protected:
    void AfterXmlImport(TXmlImportContext& context) override;

private:
    tBinarySTA& Sta() const { return static_cast<tBinarySTA&>(*container_); }
};

} // namespace ws
