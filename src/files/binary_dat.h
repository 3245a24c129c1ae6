#pragma once
// The binary copy of an imported logger file (extension DAT, told apart from the logger's own text
// file by the opening text).
#include "files/binary.h"

namespace ws {

class tBinaryDAT : public tBinarySignalContainer {
public:
    int KindCode() const override { return static_cast<int>(TFileKind::DAT); }
    uint8_t TypeCode() const override { return 0; }
    uint8_t CurrentVersion() const override { return 1; }
};

// True when the file starts with the chart container's opening (two lengths of 15, then the text).
bool HasBinaryChartOpening(const std::filesystem::path& path);
bool HasBinaryChartOpening(std::string_view bytes);

// True when the file begins like a chart container even if its opening is damaged: the opening text,
// compared without regard to letter case, after the four bytes of its two lengths (whatever they hold).
// Such a file is loaded as a container and fails as "Invalid file format"; only a file that does not
// begin like one is read as text.
bool BeginsLikeBinaryChart(const std::filesystem::path& path);
bool BeginsLikeBinaryChart(std::string_view bytes);

}  // namespace ws
