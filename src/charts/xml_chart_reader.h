#pragma once
// The older XML chart form: the state of one import, handed to every element that a document reads
// (TWavesifterResultData::Import and the HandleXmlNode overrides of the chart documents).
#include <cstdint>
#include <filesystem>
#include <vector>

#include <pugixml.hpp>

#include "charts/wavesifter_result_data.h"
#include "core/regional_settings.h"

namespace ws {

class IChannelDefinitionProvider;

// State of one XML chart import, handed to every element.
struct TXmlImportContext {
    std::filesystem::path FileName;
    RegionalSettings Format;  // the system's regional settings: times and numbers of the XML
    IChannelDefinitionProvider* ChannelDefinitions = nullptr;
    bool LoadData = false;
    int32_t DefinitionNumber = 0;  // "SIGNAL-DEFINITION" elements read so far
    // Slots read from "-NIL" elements or "-1" side-file counts: kept as empty entries while reading.
    std::vector<int32_t> EmptyDefinitionSlots;
    std::vector<int32_t> EmptyArraySlots;
};

} // namespace ws
