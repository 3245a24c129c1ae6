#pragma once
// The event section of event charts: event types and events (stored), level definitions (memory only).
#include <cstdint>

#include "files/binary_stream.h"
#include "model/event_definition.h"

namespace ws {

class TMasterEventFile {
public:
    static constexpr uint8_t CurrentVersion = 0;

    tEventDefinitionWriteList& Definitions() { return definitions_; }
    const tEventDefinitionWriteList& Definitions() const { return definitions_; }
    tEventDataWriteList& Events() { return events_; }
    const tEventDataWriteList& Events() const { return events_; }
    tLevelDefinitionList& LevelDefinitions() { return levels_; }
    const tLevelDefinitionList& LevelDefinitions() const { return levels_; }

    // Reads only in load mode 2; a summary load leaves the section empty.
    void Read(tBinaryStream& s, int loadMode);
    void Write(tBinaryWriteStream& s) const;

private:
    tEventDefinitionWriteList definitions_;
    tEventDataWriteList events_;
    tLevelDefinitionList levels_;
};

}  // namespace ws
