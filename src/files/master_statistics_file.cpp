/*
 * Reads and writes the statistics section as a version byte, the kind code, the period unit, the
 * period length and the description text. Read accepts the current version and version 0, which
 * stores the length as a real. Write checks both codes before it writes any byte.
 */
#include "files/master_statistics_file.h"

#include <cmath>

#include "files/file_kind.h"
#include "model/period_unit.h"

namespace ws {

std::string TMasterStatisticsFile::PeriodText() const {
    return ws::PeriodText(PeriodLength, PeriodUnitFromCode(PeriodUnit));
}

void TMasterStatisticsFile::Read(tBinaryStream& s) {
    const uint8_t version = ReadByte(s);
    if (version > CurrentVersion) throw eUnknownVersion();
    const uint8_t kind = ReadEnum(s, FileKindCount);
    const uint8_t unit = ReadEnum(s, 11);
    int16_t length = 0;
    if (version == 0) {
        // Older files keep the length as a real; it is rounded half to even.
        const double stored = ReadDouble(s);
        const double rounded = std::nearbyint(stored);
        // The negated test also refuses NaN, because both comparisons are false for it; 40000.0 is
        // refused as out of range, while -3.0 passes as -3.
        if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) throw eInvalidFormat();
        length = static_cast<int16_t>(rounded);
    } else {
        length = ReadInt16(s);
    }
    // Fields are assigned only after every read has succeeded, so a throw part way leaves the
    // object as it was.
    std::string description = ReadText(s);
    KindCode = kind;
    PeriodUnit = unit;
    PeriodLength = length;
    DataDescription = std::move(description);
}

void TMasterStatisticsFile::Write(tBinaryWriteStream& s) const {
    // A value the reader would reject must not reach the file.
    if (KindCode >= FileKindCount) throw Error("Invalid file kind code " + std::to_string(KindCode));
    if (PeriodUnit >= PeriodUnitCount) throw Error("Invalid period unit " + std::to_string(PeriodUnit));
    WriteByte(s, CurrentVersion);
    WriteEnum(s, KindCode);
    WriteEnum(s, PeriodUnit);
    WriteInt16(s, PeriodLength);
    WriteText(s, DataDescription);
}

}  // namespace ws
