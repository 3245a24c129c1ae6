/*
 * Builds signal chart documents over an SDX container, either new with a load mode or from a
 * loaded container that must be SDX.
 */
#include "charts/signal_chart_data.h"
#include "charts/xml_chart_reader.h"

#include "core/errors.h"

namespace ws {

TSignalChartData::TSignalChartData(int loadMode) : TSignalDocument(std::make_unique<tBinarySDX>()) {
    container_->SetLoadMode(loadMode);
}

TSignalChartData::TSignalChartData(std::unique_ptr<tBinary> container) : TSignalDocument(CheckedContainer<tBinarySDX>(std::move(container))) {}

bool TSignalChartData::HandleXmlNode(const pugi::xml_node& node, TXmlImportContext& context) {
    // With false for headerPerSignal, the recorder of every definition goes to header 0.
    return TWavesifterResultData::HandleXmlNode(node, context) || HandleSignalElement(node, context, false);
}

void TSignalChartData::CompleteImport() {
    if (DefinitionCount() != 1) return;
    auto copy = Definition(0)->Copy(false);
    copy->Description.clear();
    copy->FileSource.clear();
    Signal().Definitions().Add(std::move(copy));
}

} // namespace ws
