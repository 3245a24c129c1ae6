/*
 * Implements the overlay document shared by ODX, FIT, COR and REA. The kind given to the
 * constructor goes to the ODX container and decides the name prefix, and the period text is built
 * here before being stored in that container.
 */
#include "charts/overlay_chart_data.h"
#include "charts/xml_chart_reader.h"

#include "core/errors.h"

namespace ws {

TOverlayChartData::TOverlayChartData(TFileKind kind, int loadMode)
    : TSignalDocument(std::make_unique<tBinaryODX>(kind)) {
    container_->SetLoadMode(loadMode);
}

TOverlayChartData::TOverlayChartData(std::unique_ptr<tBinary> container) : TSignalDocument(CheckedContainer<tBinaryODX>(std::move(container))) {}

std::string TOverlayChartData::NamePrefix() const {
    // FIT, COR and REA get NameToken plus a letter; ODX and any other kind get "MO".
    switch (Kind()) {
    case TFileKind::FIT: return NameToken() + "F";
    case TFileKind::COR: return NameToken() + "C";
    case TFileKind::REA: return NameToken() + "R";
    default: return "MO";
    }
}

bool TOverlayChartData::HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) {
    return TWavesifterResultData::HandleXmlNode(node, context) || HandleSignalElement(node, context, true);
}

void TOverlayChartData::SetPeriod(TPeriodUnit unit, int64_t length) {
    // The stored text is "Period: " followed by PeriodText of the length and unit.
    Odx().SetPeriodText("Period: " + ws::PeriodText(length, unit));
}

} // namespace ws
