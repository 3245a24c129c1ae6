/*
 * Reads and writes the definition records that event and pattern types share, for any definition
 * and list type. The layout is a count, then colour, id, name, description and mix text for each
 * entry, in the same order both ways.
 */
#pragma once
// Event and pattern types share one stored form: colour, id, name, description and mix text.
#include <cstdint>
#include <memory>

#include "files/binary_stream.h"

namespace ws {

// Two 32-bit numbers plus three texts counted at 4 bytes each, so at least 20 bytes per record.
constexpr uint64_t kMinDefinitionBytes = 4 + 4 + 3 * 4;

template <class Definition, class List>
void ReadDefinitions(tBinaryStream& s, List& definitions) {
    const int32_t types = ReadInt32(s);
    s.CheckCount(types, kMinDefinitionBytes);
    for (int32_t i = 0; i < types; ++i) {
        auto d = std::make_unique<Definition>();
        d->Color = ReadInt32(s);
        d->Id = ReadInt32(s);
        d->Name = ReadText(s);
        d->Description = ReadText(s);
        d->SetMixText(ReadText(s));
        // Appended to what the list already holds; nothing is cleared first.
        definitions.Add(std::move(d));
    }
}

template <class List>
void WriteDefinitions(tBinaryWriteStream& s, const List& definitions) {
    WriteInt32(s, definitions.Count());
    for (const auto& d : definitions) {
        WriteInt32(s, d->Color);
        WriteInt32(s, d->Id);
        WriteText(s, d->Name);
        WriteText(s, d->Description);
        WriteText(s, d->MixText);
    }
}

} // namespace ws
