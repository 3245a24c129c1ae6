#pragma once
// The pattern section of pattern charts: pattern types and pattern occurrences.
#include <cstdint>

#include "files/binary_stream.h"
#include "model/pattern_definition.h"

namespace ws {

class TMasterPatternFile {
public:
    static constexpr uint8_t CurrentVersion = 0;

    tPatternDefinitionWriteList& Definitions() { return definitions_; }
    const tPatternDefinitionWriteList& Definitions() const { return definitions_; }
    tPatternDataWriteList& Patterns() { return patterns_; }
    const tPatternDataWriteList& Patterns() const { return patterns_; }

    // Reads only in load mode 2; a summary load leaves the section empty.
    void Read(tBinaryStream& s, int loadMode);
    void Write(tBinaryWriteStream& s) const;

private:
    tPatternDefinitionWriteList definitions_;
    tPatternDataWriteList patterns_;
};

}  // namespace ws
