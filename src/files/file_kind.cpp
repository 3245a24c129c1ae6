/*
 * Maps each file kind to its code word, display name and container type byte through one table
 * indexed by the enum value. It also turns integer codes, code words and file extensions back into
 * kinds. Every lookup by kind goes through Row, so an out-of-range kind reads the INVALID row
 * rather than past the table. The predicates compare the enum's underlying values with fixed
 * ranges or code sets.
 */
#include "files/file_kind.h"

#include <array>

namespace ws {

namespace {

struct KindRow {
    const char* word;
    const char* display;
    int container;  // type byte, -1 for none
};

// Row i must describe the kind whose enum value is i, because lookups index by that value and
// KindFromCodeWord returns the index it matched. The last row must stay INVALID, since Row falls
// back to it.
constexpr std::array<KindRow, FileKindCount> kKinds{{
    {"SFP", "Single File Project", -1},
    {"SDX", "SDX", 1},
    {"ESX", "Event", 3},
    {"ODX", "Overlay", 2},
    {"PSX", "Pattern", 5},
    {"STA", "STA", 7},
    {"MEX", "MEX", 4},
    {"MPX", "MPX", 6},
    {"STE", "STE", 7},
    {"STP", "STP", 7},
    {"STO", "STO", 7},
    {"FIT", "Curve Fit", 2},
    {"COR", "Correlation", 2},
    {"REA", "Regression Analysis", 2},
    {"DAT", "DAT", 0},
    {"TSD", "TSD", -1},
    {"ROC", "ROC", -1},
    {"BPD", "BPD", -1},
    {"BCD", "BCD", -1},
    {"TNR", "TNR", -1},
    {"ACC", "ACC", -1},
    {"MAG", "MAG", -1},
    {"HAT", "Heart", -1},
    {"A90", "Angle 90", -1},
    {"DAB", "Raw Decimal Values", -1},
    {"INVALID", "INVALID", -1},
}};

const KindRow& Row(TFileKind kind) {
    const auto i = static_cast<size_t>(kind);
    // A kind cast from 200 gives i = 200, which is not below 26, so the INVALID row is returned:
    // word "INVALID", container -1.
    return kKinds[i < kKinds.size() ? i : kKinds.size() - 1];
}

}  // namespace

std::string KindCodeWord(TFileKind kind) { return Row(kind).word; }
// Goes through KindFromCode, so a code of -1 or 26 yields "INVALID".
std::string KindCodeWord(int code) { return KindCodeWord(KindFromCode(code)); }
std::string KindDisplayName(TFileKind kind) { return Row(kind).display; }

TFileKind KindFromCode(int code) {
    return code >= 0 && code < FileKindCount ? static_cast<TFileKind>(code) : TFileKind::INVALID;
}

TFileKind KindFromCodeWord(std::string_view word) {
    std::string upper(word);
    // Only ASCII letters are upper-cased, so "sdx" and "Sdx" both match "SDX".
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (size_t i = 0; i < kKinds.size(); ++i)
        if (upper == kKinds[i].word) return static_cast<TFileKind>(i);
    return TFileKind::INVALID;
}

TFileKind KindOf(const std::filesystem::path& fileName) {
    std::string ext = fileName.extension().string();
    // For "run.sdx", extension() gives ".sdx", which is cut to "sdx" here and matched as SDX; a
    // name without an extension gives INVALID.
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    if (ext.empty()) return TFileKind::INVALID;
    return KindFromCodeWord(ext);
}

bool IsChartKind(TFileKind kind) {
    const int c = static_cast<int>(kind);
    return c >= 1 && c <= 14;
}

bool IsLoggerDataKind(TFileKind kind) {
    const int k = static_cast<int>(kind);
    return k >= static_cast<int>(TFileKind::DAT) && k <= static_cast<int>(TFileKind::DAB);
}

bool IsLoggerFile(const std::filesystem::path& fileName) { return IsLoggerDataKind(KindOf(fileName)); }

int ContainerTypeOfKind(TFileKind kind) { return Row(kind).container; }

bool IsStatisticsKind(int code) { return code == 5 || code == 8 || code == 9 || code == 10; }
bool IsOverlayKind(int code) { return code == 3 || code == 11 || code == 12 || code == 13; }

const std::vector<TChartFileFilter>& ChartFileFilters() {
    using K = TFileKind;
    // Built once on the first call and kept for the program's lifetime, so the returned reference
    // stays valid; FIT, COR and REA have no entry here.
    static const std::vector<TChartFileFilter> filters{
        {"All Charts Data", {K::SDX, K::ESX, K::ODX, K::PSX, K::STA, K::STO, K::STE, K::STP, K::MEX, K::MPX}},
        {"Signal Signal Data", {K::SDX}},
        {"Event Signal Data", {K::ESX}},
        {"Overlay Chart Data", {K::ODX}},
        {"Pattern Chart Data", {K::PSX}},
        {"Statistics Chart Data", {K::STA}},
        {"Overlay Statistics Data", {K::STO}},
        {"Event Period Statistics Data", {K::STE}},
        {"Pattern Period Statistics Data", {K::STP}},
        {"Multi Event Chart Data", {K::MEX}},
        {"Multi Pattern Chart Data", {K::MPX}},
    };
    return filters;
}

}  // namespace ws
