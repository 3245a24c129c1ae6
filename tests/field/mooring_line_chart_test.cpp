// Building the mooring-line chart from depth/tilt loggers and its derived signals.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "charts/document_factory.h"
#include "charts/overlay_chart_data.h"
#include "field/mooring_line_chart.h"
#include "support/mooring_loggers.h"
#include "field/tilt_angles.h"
#include "support/temp_dir.h"

namespace {

using wstest::LoggerSample;
using wstest::MooringLogger;

// Times are counted in days, so Min is one minute (1/1440 of a day) and T0 + m * Min is minute m
// after T0.
constexpr double T0 = 45000, Min = 1.0 / 1440;

// Pairs each minute with the depth at the same place in the second list, so depths must hold at
// least as many entries as minutes; the three tilt values are the same 10, 20, 30 in every sample.
std::vector<LoggerSample> Samples(std::initializer_list<double> minutes, std::initializer_list<double> depths) {
    std::vector<LoggerSample> out;
    auto d = depths.begin();
    for (double m : minutes) out.push_back({T0 + m * Min, *d++, 10, 20, 30});
    return out;
}

class MooringLineChartTest : public ::testing::Test {
protected:
    // Three loggers on the same four minutes: a stays shallower than 1, b starts under 1 and then
    // drops to 5 and 6, and c is deep throughout; the names are what the chart reports as file
    // source and recorder.
    std::unique_ptr<ws::TDATChartDocument> a = MooringLogger(Samples({0, 1, 2, 3}, {0.5, 0.6, 0.7, 0.8}), "A-1");
    std::unique_ptr<ws::TDATChartDocument> b = MooringLogger(Samples({0, 1, 2, 3}, {0.8, 0.9, 5, 6}), "B-2");
    std::unique_ptr<ws::TDATChartDocument> c = MooringLogger(Samples({0, 1, 2, 3}, {15, 16, 17, 18}), "C-3");
};

TEST_F(MooringLineChartTest, BlocksOfFiveOrderedByPositionWithTheIntegerList) {
    // The loggers are passed out of position order (20, 0, 10); the chart sorts them by position,
    // so the blocks come a, b, c and each brings five arrays: 3 × 5 = 15.
    auto chart = ws::BuildMooringLineChart({{"c", c.get(), 20}, {"a", a.get(), 0}, {"b", b.get(), 10}}, {}, {});
    ASSERT_EQ(chart->ArrayCount(), 15);
    EXPECT_EQ(chart->Headers().Count(), 15);
    EXPECT_EQ(chart->Integers(), (std::vector<int32_t>{0, 10, 20}));
    // Array 0 starts a's block, array 5 b's and array 10 c's; within a block, offset 1 is the
    // depth and offset 4 is Tilt-Z, so array 11 is c's depth and its point 3 is c's minute-3
    // depth, 18.
    EXPECT_EQ(chart->Definition(0)->FileSource, "A-1");
    EXPECT_EQ(chart->Definition(5)->FileSource, "B-2");
    EXPECT_EQ(chart->Header(10)->Recorder, "C-3");
    EXPECT_EQ(chart->Definition(11)->GroupName(), "Depth");
    EXPECT_EQ(chart->Definition(14)->UnitName(), "Tilt-Z");
    EXPECT_EQ(chart->Point(11, 3).Value, 18);
    // With the chart's own integer list, one position per block, the count is the number of
    // loggers.
    EXPECT_EQ(ws::MooringBlockCount(*chart, chart->Integers()), 3);
    ASSERT_FALSE(chart->OperationHistory().empty());
    // The history line lists the loggers in position order, each with its position.
    EXPECT_EQ(chart->OperationHistory().back().Text, "Mooring line: a=0 b=10 c=20");
}

TEST_F(MooringLineChartTest, FilterByDateKeepsThePointsBetweenStartAndEnd) {
    // Start at 0.5 min and end at exactly 2 min: points 1 and 2.
    auto chart = ws::BuildMooringLineChart({{"a", a.get(), 0}}, T0 + 0.5 * Min, T0 + 2 * Min);
    // All five arrays of the block are cut alike, and each point keeps its source number (index +
    // 1) instead of being renumbered.
    for (int s = 0; s < 5; ++s) {
        ASSERT_EQ(chart->PointCount(s), 2) << s;
        EXPECT_EQ(chart->Point(s, 0).Number, 2);
        EXPECT_EQ(chart->Point(s, 1).Number, 3);
    }
}

TEST_F(MooringLineChartTest, RefusalsNameTheReasonAndTheLogger) {
    auto feet = MooringLogger(Samples({0}, {1}), "F", "Feet");
    ws::TDATChartDocument plain;
    std::vector<ws::TMooringLoggerSource> many;
    // 256 entries at distinct positions 0 to 255, so only the count can be refused.
    for (int i = 0; i < 256; ++i) many.push_back({"a", a.get(), i});
    struct Case {
        const char* name;
        std::vector<ws::TMooringLoggerSource> loggers;
        std::optional<double> from, to;
        const char* message;
    };
    // Each row's expected text is a fragment that names the reason and, where there is one, the
    // logger.
    const Case cases[] = {
        {"none", {}, {}, {}, "at least one Depth/Tilt logger"},
        {"same position", {{"a", a.get(), 5}, {"b", b.get(), 5}}, {}, {}, "'a' and 'b' are both at position 5"},
        {"end before start", {{"a", a.get(), 0}}, T0 + Min, T0, "end of the date filter lies before its start"},
        {"mixed units", {{"a", a.get(), 0}, {"f", feet.get(), 3}}, {}, {}, "'f' records depth in Feet"},
        {"too many", many, {}, {}, "at most 255 loggers, 256"},
        {"no logger", {{"p", &plain, 1}}, {}, {}, "'p' is no Depth/Tilt logger"},
    };
    // A call that returns counts as a failure; only ws::Error is caught, and the message is
    // matched as a substring, so it may carry more text.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            ws::BuildMooringLineChart(k.loggers, k.from, k.to);
            ADD_FAILURE() << "no refusal";
        } catch (const ws::Error& e) {
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(MooringLineChartTest, DerivedSignalsPairLoggersByTime) {
    // b misses minute 2 (index pairing would put b's minute-3 depth beside a's minute 2), and c has an
    // extra point at minute 1.5 that a does not have.
    auto gappy = MooringLogger(Samples({0, 1, 3}, {0.8, 0.9, 6}), "B-2");
    // The point at minute 1.5 (depth 99) must not show up in any derived value, because the
    // derived signals follow a's instants.
    auto extra = MooringLogger(Samples({0, 1, 1.5, 2, 3}, {15, 16, 99, 17, 18}), "C-3");
    auto chart = ws::BuildMooringLineChart({{"a", a.get(), 0}, {"b", gappy.get(), 10}, {"c", extra.get(), 20}}, {}, {});
    // The call returns true when it has added signals; three derived arrays follow the 15 block
    // arrays.
    ASSERT_TRUE(ws::AddMooringDerivedSignals(*chart));
    ASSERT_EQ(chart->ArrayCount(), 18);
    // For 3 blocks the first derived array is index 15, right after the 3 × 5 block arrays.
    EXPECT_EQ(ws::MooringDerivedSignal(*chart, 3), 15);
    EXPECT_EQ(chart->Definition(15)->Description, "Floating");
    EXPECT_EQ(chart->Definition(16)->Description, "Loose");
    EXPECT_EQ(chart->Definition(17)->Description, "DepthCenter");
    // The centre depth carries the same unit as the loggers' depths.
    EXPECT_EQ(chart->Definition(17)->UnitName(), "Meter");
    // Instants: minutes 0, 1, 3 (numbers = a's point index + 1: 1, 2, 4).
    ASSERT_EQ(chart->PointCount(15), 3);
    // a's minute 2 (number 3) is dropped because b has no point at that instant, which leaves
    // numbers 1, 2, 4.
    const int numbers[] = {1, 2, 4};
    // By hand, positions 0, 10, 20. Minute 0: depths 0.5, 0.8, 15: floating 10, slack 20-10-14.5.
    // Minute 1: 0.6, 0.9, 16: floating 10, slack 20-10-15.4. Minute 3: 0.8, 6, 18: floating 0,
    // slack 20-0-17.2. Center: the only inner logger, b.
    const double floating[] = {10, 10, 0}, slack[] = {-4.5, -5.4, 2.8}, center[] = {0.8, 0.9, 6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chart->Point(15, i).Number, numbers[i]);
        // The third instant is minute 3, not minute 2, for the same reason.
        EXPECT_NEAR(chart->Point(15, i).Time, T0 + (i == 2 ? 3 : i) * Min, 1e-9);
        EXPECT_DOUBLE_EQ(chart->Point(15, i).Value, floating[i]);
        EXPECT_NEAR(chart->Point(16, i).Value, slack[i], 1e-12);
        EXPECT_DOUBLE_EQ(chart->Point(17, i).Value, center[i]);
    }
    // A second call adds nothing.
    EXPECT_FALSE(ws::AddMooringDerivedSignals(*chart));
    // The array count stays at 18, because the derived signals already present are recognised.
    EXPECT_EQ(chart->ArrayCount(), 18);
}

TEST_F(MooringLineChartTest, ReopeningASavedChartDoesNotAddTheDerivedSignalsAgain) {
    wstest::TempDir dir("mooring-chart");
    auto chart = ws::BuildMooringLineChart({{"a", a.get(), 0}, {"b", b.get(), 10}}, {}, {});
    ASSERT_TRUE(ws::AddMooringDerivedSignals(*chart));
    // Saved as an overlay file, then opened again through the generic document opener.
    chart->SetFileName(dir.path() / "m.ODX");
    chart->Save();
    ws::ResultDataPtr reopened = ws::OpenDocument(dir.path() / "m.ODX", ws::LoadFull, ws::AnyKind, nullptr);
    auto* overlay = dynamic_cast<ws::TOverlayChartData*>(reopened.get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->Integers(), (std::vector<int32_t>{0, 10}));
    // The position list survives the save, so the reopened chart still counts two blocks.
    EXPECT_EQ(ws::MooringBlockCount(*overlay, overlay->Integers()), 2);
    EXPECT_FALSE(ws::AddMooringDerivedSignals(*overlay));
    // 2 blocks × 5 + 3 derived arrays = 13: the derived signals were saved and are found at index
    // 10, so nothing is added.
    EXPECT_EQ(overlay->ArrayCount(), 13);
    EXPECT_EQ(ws::MooringDerivedSignal(*overlay, 2), 10);
}

TEST_F(MooringLineChartTest, StatesAtAnInstantSkipLoggersWithoutAllFourSignals) {
    auto gappy = MooringLogger(Samples({0, 1, 3}, {0.8, 0.9, 6}), "B-2");
    auto chart = ws::BuildMooringLineChart({{"a", a.get(), 0}, {"b", gappy.get(), 10}, {"c", c.get(), 20}}, {}, {});
    std::vector<ws::TMooringLoggerState> states;
    // At minute 2 the gappy b (block 1) has no point, so only blocks 0 and 2 are reported; Logger
    // is the block index and Position comes from the integer list.
    ws::MooringStatesAt(*chart, 3, chart->Integers(), T0 + 2 * Min, states);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].Logger, 0);
    EXPECT_EQ(states[1].Logger, 2);
    EXPECT_EQ(states[1].Position, 20);
    EXPECT_EQ(states[1].Depth, 17);
    EXPECT_EQ(states[1].TiltZ, 30);
    ws::MooringStatesAt(*chart, 3, chart->Integers(), T0 + 3 * Min, states);
    // At minute 3 every logger has all four signals again.
    EXPECT_EQ(states.size(), 3u);
}

TEST_F(MooringLineChartTest, QualifyingLoggersAndMooringCharts) {
    EXPECT_TRUE(ws::IsMooringLogger(*a));
    auto feet = MooringLogger(Samples({0}, {1}), "F", "Fathom");
    EXPECT_TRUE(ws::IsMooringLogger(*feet));  // any unit of the "Depth" group
    ws::TDATChartDocument four;
    auto& units = ws::SignalDefinitionManager();
    // A document whose only channel is a Temperature one has no Depth or tilt channels.
    four.AddChannel(units.FindOrCreateUnit("Temperature", "Celsius", true, std::nullopt, std::nullopt),
                    std::make_unique<ws::ArrayOfSignalPoint>());
    EXPECT_FALSE(ws::IsMooringLogger(four));
    // A chart whose integer list does not give every block a position is no mooring-line chart.
    auto chart = ws::BuildMooringLineChart({{"a", a.get(), 0}}, {}, {});
    // The count is 0 for an empty list and for a list of two entries against one block.
    EXPECT_EQ(ws::MooringBlockCount(*chart, std::vector<int32_t>{}), 0);
    EXPECT_EQ(ws::MooringBlockCount(*chart, std::vector<int32_t>{1, 2}), 0);
}

TEST_F(MooringLineChartTest, TiltRecordsPairTheThreeChannelsByTime) {
    // The logger's Tilt-X channel is at index 2, so Tilt-Y is at 3 and Tilt-Z at 4.
    EXPECT_EQ(ws::FindTiltChannels(*a), 2);
    const auto records = ws::TiltRecords(*a, 2);
    // One record per sample, numbered like the sample (index + 1).
    ASSERT_EQ(records.size(), 4u);
    // Tilts 10, 20, 30: pitch atan2(30, 10), roll atan2(30, 20) (as in TiltAnglesMatchNumpy).
    EXPECT_NEAR(records[1].Pitch, 71.56505117707799, 1e-12);
    EXPECT_NEAR(records[1].Roll, 56.309932474020208, 1e-12);
    EXPECT_EQ(records[1].Number, 2);
    // Tilt-Y missing its point at minute 1: that record is left out, the others keep their times.
    a->PointArray(3).Delete(1);
    const auto fewer = ws::TiltRecords(*a, 2);
    ASSERT_EQ(fewer.size(), 3u);
    // The second remaining record is minute 2: records are paired by time, not by index.
    EXPECT_NEAR(fewer[1].Time, T0 + 2 * Min, 1e-9);
}

} // namespace
