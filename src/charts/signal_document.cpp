/*
 * Implements the signal operations shared by chart documents: adding a definition together with
 * its point array, appending points, deriving the unit letter used in name prefixes, and reading
 * the signal elements of the XML chart form.
 */
#include "charts/signal_document.h"
#include "charts/xml_chart_reader.h"

#include <pugixml.hpp>

#include <cstring>

namespace ws {

int32_t TSignalDocument::AddSignalImpl(std::unique_ptr<TSignalDefinition> definition) {
    const int32_t index = Signal().Definitions().Add(std::move(definition));
    Signal().Points().Add(std::make_unique<ArrayOfSignalPoint>(100));
    return index;
}

void TSignalDocument::AppendPointImpl(int32_t signal, int32_t number, TDateTime time, double value) {
    // Add takes the value before the time, which is the reverse of this method's parameter order.
    Signal().Points().GetArray(signal).Add(number, value, time);
}

char TSignalDocument::UnitLetter(int32_t signal) const {
    const TSignalDefinition* d = Definition(signal);
    if (d == nullptr) return '\0';
    const char c = d->GroupSymbol();
    // A blank group symbol counts as none, so TokenOrLetter then yields an empty string and
    // LetterOr yields its fallback.
    return (c == ' ' || c == '\0') ? '\0' : c;
}

std::string TSignalDocument::TokenOrLetter() const {
    if (!NameToken().empty()) return NameToken();
    const char c = UnitLetter(0);
    return c ? std::string(1, c) : std::string();
}

bool TSignalDocument::HandleSignalElement(const pugi::xml_node& node, TXmlImportContext& context,
                                          bool headerPerSignal) {
    const char* name = node.name();
    if (std::strcmp(name, "SIGNAL-DEFINITION") == 0) {
        std::string recorder;
        auto definition = ReadXmlSignalDefinition(node, context, recorder);
        TChartFileHeader* header = headerPerSignal ? AddEmptyHeaderImpl() : Header(0);
        // This covers a chart that has no header 0 yet, such as when its first definition is read.
        if (header == nullptr) header = AddEmptyHeaderImpl();
        header->Recorder = recorder;
        Signal().Definitions().Add(std::move(definition));
        return true;
    }
    // Definitions are read even when data is not loaded. Data elements are declined in that case
    // and left unhandled here.
    if (!context.LoadData) return false;
    if (std::strcmp(name, "SIGNAL-DATA") == 0) {
        Signal().Points().Add(ReadXmlSignalData(node, context));
        return true;
    }
    if (std::strcmp(name, "SIGNAL-DATA-BIN") == 0) {
        ReadXmlSignalDataBin(node, context, Signal().Points());
        return true;
    }
    return false;
}

} // namespace ws
