/*
 * Serialises the pattern section in the same shape as the event section: a version byte, the
 * pattern type definitions through the shared routine, then a count and fixed-size occurrence
 * records. Read leaves the stream untouched unless the load mode is 2.
 */
#include "files/master_pattern_file.h"

#include "files/master_definitions.h"

namespace ws {

namespace {
// Hit and amplitude as 10-byte extendeds, type as a 32-bit number, start and end as doubles.
constexpr uint64_t kPatternBytes = 10 + 10 + 4 + 8 + 8;  // 40
}  // namespace

void TMasterPatternFile::Read(tBinaryStream& s, int loadMode) {
    if (loadMode != 2) return;
    if (ReadByte(s) != CurrentVersion) throw eUnknownVersion();
    ReadDefinitions<TPatternDefinition>(s, definitions_);
    const int32_t count = ReadInt32(s);
    s.CheckCount(count, kPatternBytes);
    // Reserves room for the occurrences already held plus the checked count, since the ones read
    // are appended.
    patterns_.Reserve(patterns_.Count() + count);
    for (int32_t i = 0; i < count; ++i) {
        auto p = std::make_unique<TPatternData>();
        p->Hit = ReadExtended(s);
        p->Amplitude = ReadExtended(s);
        p->Type = ReadInt32(s);
        p->Start = ReadDouble(s);
        p->End = ReadDouble(s);
        patterns_.Add(std::move(p));
    }
}

void TMasterPatternFile::Write(tBinaryWriteStream& s) const {
    WriteByte(s, CurrentVersion);
    WriteDefinitions(s, definitions_);
    WriteInt32(s, patterns_.Count());
    for (const auto& p : patterns_) {
        WriteExtended(s, p->Hit);
        WriteExtended(s, p->Amplitude);
        WriteInt32(s, p->Type);
        WriteDouble(s, p->Start);
        WriteDouble(s, p->End);
    }
}

}  // namespace ws
