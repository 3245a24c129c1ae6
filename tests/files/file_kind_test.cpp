/*
 * Checks the file kind table: for each numeric code, its code word, its container type and whether
 * it is a chart kind. It also checks kind detection from a path's extension, the statistics and
 * overlay kind sets, and the chart file filters.
 */
#include "files/file_kind.h"

#include <gtest/gtest.h>

namespace ws {
namespace {

TEST(FileKind, TableOfAllCodes) {
    const char* words[] = {"SFP", "SDX", "ESX", "ODX", "PSX", "STA", "MEX", "MPX", "STE", "STP", "STO", "FIT", "COR",
                           "REA", "DAT", "TSD", "ROC", "BPD", "BCD", "TNR", "ACC", "MAG", "HAT", "A90", "DAB", "INVALID"};
    // Container type per code, -1 where a kind has none; several codes share a type, such as 7 for
    // STA, STE, STP and STO.
    const int types[] = {-1, 1, 3, 2, 5, 7, 4, 6, 7, 7, 7, 2, 2, 2, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int code = 0; code < FileKindCount; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KindCodeWord(code), words[code]);
        EXPECT_EQ(static_cast<int>(KindFromCodeWord(words[code])), code);
        EXPECT_EQ(ContainerTypeOfKind(KindFromCode(code)), types[code]);
        // Codes 1 to 14, SDX through DAT, are the chart kinds.
        EXPECT_EQ(IsChartKind(KindFromCode(code)), code >= 1 && code <= 14);
    }
    EXPECT_EQ(KindDisplayName(TFileKind::SFP), "Single File Project");
    EXPECT_EQ(KindDisplayName(TFileKind::ESX), "Event");
    EXPECT_EQ(KindDisplayName(TFileKind::REA), "Regression Analysis");
    EXPECT_EQ(KindDisplayName(TFileKind::DAB), "Raw Decimal Values");
    EXPECT_EQ(KindDisplayName(TFileKind::A90), "Angle 90");
    EXPECT_EQ(KindCodeWord(26), "INVALID");
    // Codes outside the table on either side map to "INVALID".
    EXPECT_EQ(KindCodeWord(-1), "INVALID");
}

TEST(FileKind, KindOfComparesTheUpperCasedExtension) {
    EXPECT_EQ(KindOf("/p/chart.sdx"), TFileKind::SDX);
    EXPECT_EQ(KindOf("/p/x.Esx"), TFileKind::ESX);
    EXPECT_EQ(KindOf("/p/project.SFP"), TFileKind::SFP);
    EXPECT_EQ(KindOf("/p/noextension"), TFileKind::INVALID);
    EXPECT_EQ(KindOf("/p/x.txt"), TFileKind::INVALID);
    // Only the last path part is looked at, so a folder ending in .SDX does not make its contents
    // SDX.
    EXPECT_EQ(KindOf("/p.SDX/x"), TFileKind::INVALID);
}

TEST(FileKind, ContainerKindSets) {
    for (int code = 0; code < FileKindCount; ++code) {
        EXPECT_EQ(IsStatisticsKind(code), code == 5 || code == 8 || code == 9 || code == 10) << code;
        EXPECT_EQ(IsOverlayKind(code), code == 3 || code == 11 || code == 12 || code == 13) << code;
    }
    ASSERT_EQ(ChartFileFilters().size(), 11u);
    EXPECT_EQ(ChartFileFilters()[0].Description, "All Charts Data");
    // The first filter collects ten kinds under one description.
    EXPECT_EQ(ChartFileFilters()[0].Kinds.size(), 10u);
    EXPECT_EQ(ChartFileFilters()[1].Description, "Signal Signal Data");
}

}  // namespace
}  // namespace ws
