/*
 * Writes a chart appearance (title, axes, series) to the side file named after a chart and reads
 * it back, checking that text with a semicolon and a degree sign, fractional axis limits, flags,
 * colours and series kinds survive. It also checks that an unknown series type stops reading with
 * an error while the series read so far are kept, and that a file without the expected content is
 * refused as an invalid format.
 */
#include "files/appearance_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/errors.h"
#include "core/ini_file.h"
#include "support/temp_dir.h"

namespace ws::ui {
namespace {

namespace fs = std::filesystem;

TEST(AppearanceFile, RoundTripAndBadFiles) {
    const wstest::TempDir dir("appearance");
    TChartAppearance a;
    // The semicolon must survive being stored as an ini value.
    a.Title = "Reef; north";
    a.Axes.push_back({"Left", "Temp (°C)", false, -2.5, 31.25, true, true, 0x123456});
    a.Series.push_back({SeriesKind::Line, "Temp", 0x0000FF, true, 2, 1, true, "Left"});
    a.Series.push_back({SeriesKind::Bar, "Count", 0x00FF00, false, 1, 0, false, "Custom0"});
    // The side file's name is the chart's full file name with .SCT appended.
    const fs::path f = AppearanceFileOf(dir / "chart.SDX");
    EXPECT_EQ(f.filename().string(), "chart.SDX.SCT");
    WriteAppearanceFile(f, a);
    const TChartAppearance b = ReadAppearanceFile(f);
    EXPECT_EQ(b.Title, "Reef; north");
    ASSERT_EQ(b.Axes.size(), size_t(1));
    EXPECT_EQ(b.Axes[0].Minimum, -2.5);
    EXPECT_EQ(b.Axes[0].Maximum, 31.25);
    EXPECT_EQ(b.Axes[0].Title, "Temp (°C)");
    EXPECT_TRUE(b.Axes[0].Inverted && !b.Axes[0].Automatic);
    ASSERT_EQ(b.Series.size(), size_t(2));
    EXPECT_EQ(b.Series[1].Kind, SeriesKind::Bar);
    EXPECT_EQ(b.Series[0].Color, 0x0000FFu);
    EXPECT_EQ(b.Series[0].LineStyle, 1);
    // A series of another kind stops reading; what came before is kept.
    {
        TIniFile ini(f);
        // Sections are numbered from 0, so Series1 is the second series and the first has already
        // been read when the bad type is met.
        ini.WriteString("Series1", "Type", "Pie");
        ini.Save();
    }
    TChartAppearance partial;
    try {
        // The out parameter receives what was read before the throw.
        ReadAppearanceFile(f, &partial);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Unknown Series Type");
    }
    EXPECT_EQ(partial.Series.size(), size_t(1));
    // Not an appearance file at all.
    const fs::path other = dir / "other.SCT";
    { std::ofstream(other) << "[Chart]\r\nTitle=x\r\n"; }
    EXPECT_THROW(ReadAppearanceFile(other), eInvalidFormat);
}

} // namespace
} // namespace ws::ui
