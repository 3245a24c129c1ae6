/*
 * Builds statistics chart documents over an STA container whose kind code records which statistics
 * kind it holds, and keeps the period unit, the period length and the data description. During XML
 * import each definition gets its own header, and empty slots get placeholders that AfterXmlImport
 * removes again. CompleteImport then adds a relative standard deviation signal computed from the
 * mean and standard deviation signals.
 */
#include "charts/statistics_chart_data.h"
#include "charts/xml_chart_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/errors.h"
#include "model/signal_definition_manager.h"

namespace ws {

TStatisticsChartData::TStatisticsChartData(TFileKind kind, int loadMode)
    : TSignalDocument(std::make_unique<tBinarySTA>()) {
    // The kind is checked before the kind code is written, so a rejected kind never reaches the
    // container.
    if (!IsStatisticsKind(static_cast<int>(kind))) throw Error("Invalid file type");
    Sta().Statistics().KindCode = static_cast<uint8_t>(kind);
    container_->SetLoadMode(loadMode);
}

TStatisticsChartData::TStatisticsChartData(std::unique_ptr<tBinary> container)
    : TSignalDocument(CheckedContainer<tBinarySTA>(std::move(container))) {}

void TStatisticsChartData::SetPeriodLength(int32_t length) {
    if (length < INT16_MIN || length > INT16_MAX) throw Error("Period length out of range: " + std::to_string(length));
    Sta().Statistics().PeriodLength = static_cast<int16_t>(length);
}

void TStatisticsChartData::SetPeriod(TPeriodUnit unit, int32_t length) {
    // The length is set first, so when it throws (for example 40000) neither field changes.
    SetPeriodLength(length);
    SetPeriodUnit(unit);
}

bool TStatisticsChartData::HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) {
    if (TWavesifterResultData::HandleXmlNode(node, context) || HandleSignalElement(node, context, true)) return true;
    const char* name = node.name();
    if (std::strcmp(name, "SIGNAL-DEFINITION-NIL") == 0) {
        // An empty slot: a placeholder while reading, dropped afterwards (chart files cannot store it).
        context.EmptyDefinitionSlots.push_back(DefinitionCount());
        // The placeholder also gets a header, matching the header a real definition brings, so the
        // later removal takes one of each.
        AddEmptyHeaderImpl();
        Signal().Definitions().Add(std::make_unique<TSignalDefinition>(SignalDefinitionManager().NoUnit()));
        return true;
    }
    if (std::strcmp(name, "SIGNAL-DATA-NIL") == 0) {
        if (!context.LoadData) return false;
        context.EmptyArraySlots.push_back(ArrayCount());
        Signal().Points().Add(std::make_unique<ArrayOfSignalPoint>(1));
        return true;
    }
    if (std::strcmp(name, "PERIOD-DEFINITION") == 0) {
        const pugi::xml_attribute type = node.attribute("TYPE");
        const pugi::xml_attribute value = node.attribute("VALUE");
        const double v = XmlFloat(value ? value.value() : nullptr, context, 0);
        const double rounded = std::nearbyint(v);  // half to even in the default rounding mode
        // Rounding happens before the range test, so 32767.4 passes as 32767 while 32767.6 becomes
        // 32768 and fails. Because the test is negated, NaN is rejected as well.
        if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) throw eInvalidFormat();
        SetPeriod(ParsePeriodUnitName(type ? type.value() : "0"), static_cast<int32_t>(rounded));
        return true;
    }
    if (std::strcmp(name, "DATA-DESCRIPTION") == 0) {
        SetDataDescription(node.attribute("TEXT").value());
        return true;
    }
    return false;
}

void TStatisticsChartData::AfterXmlImport(TXmlImportContext& context) {
    // Positions whose definition was an empty slot go, with their array and header, so the rest stay
    // aligned; the binary form cannot hold empty slots.
    std::vector<int32_t> slots = context.EmptyDefinitionSlots;
    // Slots are removed in descending order, so a deletion never shifts the slots still to be
    // removed. For slots 1 and 3, deleting 3 first keeps 1 valid.
    std::sort(slots.rbegin(), slots.rend());
    for (int32_t i : slots) {
        // Each list is bounded on its own, because arrays or headers may be fewer than
        // definitions, for example when data was not loaded.
        if (i < DefinitionCount()) Signal().Definitions().Delete(i);
        if (i < ArrayCount()) Signal().Points().Delete(i);
        if (i < Headers().Count()) Headers().Delete(i);
    }
    context.EmptyDefinitionSlots.clear();
}

bool TStatisticsChartData::DeriveRelativeStandardDeviation() {
    int32_t s = -1, m = -1;
    for (int32_t i = 0; i < DefinitionCount(); ++i) {
        const std::string& d = Definition(i)->Description;
        // An existing RSD stops the derivation at once, so a second call adds nothing.
        if (d == "RSD") return false;
        if (d == "Std. dev.") s = i;
        if (d == "Mean") m = i;
    }
    // The standard deviation needs its array. A mean without an array is accepted, and every RSD
    // value is then 0.
    if (s < 0 || m < 0 || s >= ArrayCount()) return false;
    const ArrayOfSignalPoint& sd = PointArray(s);
    const ArrayOfSignalPoint* mean = m < ArrayCount() ? &PointArray(m) : nullptr;
    auto rsd = std::make_unique<ArrayOfSignalPoint>(std::max<int32_t>(1, sd.Count()));
    for (int32_t j = 0; j < sd.Count(); ++j) {
        const SignalPoint& p = sd.GetPoint(j);
        double value = 0;
        // For example, a standard deviation of 2.5 and a mean of 50 give 2.5 / 50 * 100 = 5. A
        // missing mean point, a zero mean or a non-finite quotient leaves 0.
        if (mean != nullptr && j < mean->Count()) {
            const long double divisor = mean->GetPoint(j).Value;
            if (divisor != 0) {
                const long double r = static_cast<long double>(p.Value) / divisor * 100.0L;
                if (std::isfinite(static_cast<double>(r))) value = static_cast<double>(r);
            }
        }
        rsd->Add(p.Number, value, p.Time);
    }
    const int32_t decimals = Definition(s)->Decimals;
    // Inserting at s + 1 puts the new array and definition directly after the standard deviation,
    // sharing that index.
    Signal().Points().Insert(s + 1, std::move(rsd));
    TSignalDefinition* def = Signal().Definitions().Insert(s + 1, SignalDefinitionManager().PercentUnit());
    def->Description = "RSD";
    def->SetDecimals(decimals);
    // The header is appended at the end of the header list rather than at s + 1. It takes the
    // contents of header s when that header exists.
    TChartFileHeader* copy = AddEmptyHeaderImpl();
    if (const TChartFileHeader* source = Header(s)) {
        copy->CopyFrom(*source);
        copy->HeaderNumber33 = source->HeaderNumber33;
        copy->HeaderNumber34 = source->HeaderNumber34;
    }
    return true;
}

} // namespace ws
