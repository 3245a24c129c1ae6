#include "services/chart_info.h"

#include <gtest/gtest.h>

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

} // namespace
