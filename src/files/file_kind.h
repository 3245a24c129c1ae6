#pragma once
// The file kind table: which chart document a file holds. The code word doubles as the file extension.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

enum class TFileKind : uint8_t {
    SFP = 0, SDX = 1, ESX = 2, ODX = 3, PSX = 4, STA = 5, MEX = 6, MPX = 7, STE = 8, STP = 9, STO = 10,
    FIT = 11, COR = 12, REA = 13, DAT = 14, TSD = 15, ROC = 16, BPD = 17, BCD = 18, TNR = 19, ACC = 20,
    MAG = 21, HAT = 22, A90 = 23, DAB = 24, INVALID = 25,
};
constexpr int FileKindCount = 26;

// "SFP", "SDX" ... "INVALID"; "INVALID" for a code outside 0..25.
std::string KindCodeWord(TFileKind kind);
std::string KindCodeWord(int code);
// "Single File Project", "SDX", "Event", "Overlay" ...
std::string KindDisplayName(TFileKind kind);
// INVALID for a code outside 0..25.
TFileKind KindFromCode(int code);
// Compares the upper-cased word with the code words; INVALID when none matches.
TFileKind KindFromCodeWord(std::string_view word);
// The kind of a file by its extension (KindOf).
TFileKind KindOf(const std::filesystem::path& fileName);

// Kinds 1 to 14 are chart files; only they have a chart document.
bool IsChartKind(TFileKind kind);
// Logger data files (DAT, TSD ... DAB): what a new single-file project is made from.
bool IsLoggerDataKind(TFileKind kind);
// IsLoggerDataKind of the file's kind by its extension.
bool IsLoggerFile(const std::filesystem::path& fileName);
// The type byte of the container that carries the kind, or -1 when no container does.
int ContainerTypeOfKind(TFileKind kind);
// Kinds a statistics container and an overlay container may carry.
bool IsStatisticsKind(int code);  // STA, STE, STP, STO
bool IsOverlayKind(int code);     // ODX, FIT, COR, REA

// The file-open filter through which chart files are added to a project: description and kinds.
struct TChartFileFilter {
    std::string Description;
    std::vector<TFileKind> Kinds;
};
const std::vector<TChartFileFilter>& ChartFileFilters();

}  // namespace ws
