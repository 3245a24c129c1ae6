#include "services/chart_info.h"

#include <gtest/gtest.h>

#include "files/binary.h"
#include "files/chart_fixtures.h"
#include "support/big_signal_chart.h"
#include "support/cli_process.h"
#include "support/event_pattern_charts.h"
#include "support/small_signal_chart.h"
#include "support/temp_dir.h"

namespace {

// The viewer's description of a chart file is what `info` prints for it, for each chart kind at hand.
TEST(ChartFileDescription, IsWhatInfoPrints) {
    wstest::TempDir dir("describe");
    const auto sdx = dir.path() / "small.SDX";
    wstest::WriteSmallSignalChart(sdx);
    const auto esx = dir.path() / "alternating.ESX";
    wstest::WriteAlternatingEventChart(esx, 4);
    for (const auto& chart : {sdx, esx}) {
        SCOPED_TRACE(chart.filename().string());
        const std::string text = ws::ChartFileDescription(chart);
        const auto run = wstest::RunCliProcess("info " + wstest::ShellQuote(chart.string()), dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(text, run.out);
        EXPECT_NE(text.find(chart.extension().string().substr(1)), std::string::npos);  // the kind's code word
    }
}

TEST(ChartFileDescription, ADamagedChartIsAnError) {
    wstest::TempDir dir("describe");
    const auto sdx = dir.path() / "cut.SDX";
    wstest::WriteSmallSignalChart(sdx);
    const std::string bytes = wstest::ReadAll(sdx);
    wstest::WriteAll(sdx, bytes.substr(0, bytes.size() / 2));
    EXPECT_THROW(ws::ChartFileDescription(sdx), std::exception);
}

// The sums of a full info are added up while the points load, run by run; they are what one pass over
// the loaded arrays gives, and the closed form of the fixture's values (big_signal_chart.h).
TEST(InfoBinary, SumsAddedWhileLoadingMatchTheArrays) {
    wstest::TempDir dir("info_sums");
    for (int version : {1, 4}) {
        SCOPED_TRACE(version);
        const auto big = wstest::MakeBigSignalChart(version, {100003, 40000, 0});
        const auto sdx = dir.path() / "big.SDX";
        wstest::WriteAll(sdx, big.bytes);
        const nlohmann::json info = ws::InfoBinary(sdx, false);
        const auto chart = ws::tBinary::Load(sdx, ws::LoadFull);
        EXPECT_EQ(info, ws::ContainerInfo(*chart));
        ASSERT_EQ(info["signals"].size(), 3u);
        for (int a = 0; a < 2; ++a) {
            const auto& s = info["signals"][a];
            EXPECT_EQ(s["count"], big.counts[a]);
            EXPECT_EQ(s["sum"].get<double>(), wstest::BigChartSum(a, big.counts[a]));
            EXPECT_EQ(s["min"].get<double>(), wstest::BigChartValue(a, 0));
            EXPECT_EQ(s["max"].get<double>(), wstest::BigChartValue(a, big.counts[a] - 1));
        }
        EXPECT_EQ(info["signals"][2]["count"], 0);
        EXPECT_EQ(info["signals"][2]["sum"], 0.0);
        EXPECT_TRUE(info["signals"][2]["min"].is_null());
    }
}

// The info streams the points past without keeping them; for every kind and version it says what the
// fully loaded chart says: counts, first and last points, sums. Version 0 statistics stored sample
// numbers from 0, which both count from 1 (the fixture's first point is sample 1, binary_container_test).
TEST(InfoBinary, StreamedPointsDescribeEveryKindAsTheLoadedChart) {
    wstest::TempDir dir("info_kinds");
    for (const auto& f : wstest::AllFixtures()) {
        SCOPED_TRACE(f.fileName);
        const auto path = dir.path() / f.fileName;
        wstest::WriteAll(path, f.bytes);
        const nlohmann::json info = ws::InfoBinary(path, false);
        EXPECT_EQ(info, ws::ContainerInfo(*ws::tBinary::Load(path, ws::LoadFull)));
        ASSERT_GE(info["signals"].size(), 1u);
        EXPECT_EQ(info["signals"][0]["count"], 3);
        if (std::string(f.fileName) == "fixture_v0.STA") {
            EXPECT_EQ(info["signals"][0]["firstNumber"], 1);
            EXPECT_EQ(info["signals"][0]["lastNumber"], 3);
        }
    }
}

} // namespace
