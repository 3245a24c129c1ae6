#pragma once
// The statistics section: which statistics a chart holds (file kind code), its period and a description.
#include <cstdint>
#include <string>

#include "files/binary_stream.h"

namespace ws {

class TMasterStatisticsFile {
public:
    static constexpr uint8_t CurrentVersion = 1;

    uint8_t KindCode = 5;       // file kind code: STA 5, STE 8, STP 9, STO 10
    uint8_t PeriodUnit = 0;     // TPeriodUnit ordinal, 0..10
    int16_t PeriodLength = 0;
    std::string DataDescription;

    // "3 Hours", "Hour" ...
    std::string PeriodText() const;

    // Read in both load modes.
    void Read(tBinaryStream& s);
    void Write(tBinaryWriteStream& s) const;
};

}  // namespace ws
