/*
 * Serialises the event section: a version byte, the event type definitions through the shared
 * routine, then a count and fixed-size event records. Write always emits the whole section, while
 * Read consumes it only in load mode 2.
 */
#include "files/master_event_file.h"

#include "files/master_definitions.h"

namespace ws {

namespace {
// Level and type as 32-bit numbers, amplitude as a 10-byte extended, start and end as doubles.
constexpr uint64_t kEventBytes = 4 + 10 + 4 + 8 + 8;  // 34
}  // namespace

void TMasterEventFile::Read(tBinaryStream& s, int loadMode) {
    // Returns before reading the version byte, so the stream stays where the section begins.
    if (loadMode != 2) return;
    if (ReadByte(s) != CurrentVersion) throw eUnknownVersion();
    ReadDefinitions<TEventDefinition>(s, definitions_);
    const int32_t count = ReadInt32(s);
    s.CheckCount(count, kEventBytes);
    events_.Reserve(events_.Count() + count);
    for (int32_t i = 0; i < count; ++i) {
        auto e = std::make_unique<TEventData>();
        e->Level = ReadInt32(s);
        e->Amplitude = ReadExtended(s);
        e->Type = ReadInt32(s);
        e->Start = ReadDouble(s);
        e->End = ReadDouble(s);
        events_.Add(std::move(e));
    }
}

void TMasterEventFile::Write(tBinaryWriteStream& s) const {
    WriteByte(s, CurrentVersion);
    WriteDefinitions(s, definitions_);
    WriteInt32(s, events_.Count());
    for (const auto& e : events_) {
        WriteInt32(s, e->Level);
        WriteExtended(s, e->Amplitude);
        WriteInt32(s, e->Type);
        WriteDouble(s, e->Start);
        WriteDouble(s, e->End);
    }
}

}  // namespace ws
