// The statistics charts of event, pattern and overlay charts carry the source's history and a block
// saying what was summarised, whichever face made them (both go through these use cases).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/event_statistics.h"
#include "app/overlay_statistics.h"
#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/overlay_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "model/signal_definition_manager.h"
#include "support/small_pattern_chart.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

namespace {

// Times count in days, so Min is one minute (1/1440 day) and T0 + k * Min steps one minute at a
// time.
constexpr double T0 = 45000, Min = 1.0 / 1440;
// The 66-dash line that each SEP history entry carries.
const std::string Separator(66, '-');

using Lines = std::vector<std::pair<std::string, std::string>>;  // code, text

// Opens the file, accepting only the given kind, and returns its operation history as (code, text)
// pairs in order; when paths is given, it also collects each entry's Source so a test can check
// how entries are chained.
Lines Read(const fs::path& file, TFileKind kind, std::vector<std::string>* paths = nullptr) {
    ResultDataPtr doc = OpenDocument(file, LoadFull, KindBit(kind), nullptr);
    Lines out;
    for (const THistoryEntry& e : doc->OperationHistory()) {
        out.emplace_back(e.Code, e.Text);
        if (paths) paths->push_back(e.Source);
    }
    return out;
}

// Two event types over a Celsius signal; the chart's own history has one comment.
void WriteEventChart(const fs::path& file) {
    TSignalEventChartData c;
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = "Water";
    c.AddSignal(std::move(d));
    // k runs 0..120, giving 121 points one minute apart with values cycling 0..6.
    for (int k = 0; k <= 120; ++k) c.AppendPoint(k + 1, T0 + k * Min, k % 7);
    c.AddEventDefinition("Warm", "Celsius", 0, 0x0000FF);
    c.AddEventDefinition("Cold", "Celsius", 1, 0x00FF00);
    // Two Warm events (type 0) at minutes 10 to 20 and 70 to 75, and one Cold event (type 1) at
    // minutes 30 to 40.
    c.AppendEvent(0, T0 + 10 * Min, T0 + 20 * Min, 3.0L, 1);
    c.AppendEvent(0, T0 + 70 * Min, T0 + 75 * Min, 5.0L, 1);
    c.AppendEvent(1, T0 + 30 * Min, T0 + 40 * Min, 1.0L, 0);
    // The chart's only history line, which the statistics chart must copy ahead of its own block.
    c.AddHistory("ev.ESX", "CMNT", "Comment: from the harbour logger");
    c.SetFileName(file);
    c.Save();
}

} // namespace

TEST(StatisticsHistory, EventStatisticsCopyTheSourceHistoryAndSayWhatWasSummarised) {
    wstest::TempDir dir("app-stats-history");
    WriteEventChart(dir.path() / "ev.ESX");
    struct Case {
        bool durations, split, whole;
        std::string operation;
    } cases[] = {
        {false, true, false, "Operation: Event statistics of the Amplitudes"},
        {true, true, true, "Operation: Event statistics of the Durations, split over periods, whole period in Rel. dur."},
        {true, false, false, "Operation: Event statistics of the Durations, not split over periods"},
    };
    // The three cases differ only in the durations, split and whole-period flags, so only the
    // OPINFO text changes in the expected history.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        TEventStatisticsRequest r;
        r.Chart = dir.path() / "ev.ESX";
        r.TypeName = "Warm";
        r.Period = {TTimePeriodType::tpHour, 1};
        r.Durations = c.durations;
        r.Split = c.split;
        r.UseWholePeriod = c.whole;
        r.Output = dir.path() / "ev.STE";
        // An ESX source gives an STE chart; the pattern test below gets STP from a PSX source.
        ASSERT_EQ(EventStatisticsToChart(r).Kind, "STE");
        std::vector<std::string> paths;
        const Lines lines = Read(r.Output, TFileKind::STE, &paths);
        // The source's CMNT line comes first, then the created line, then the creation block
        // between two separator lines.
        const Lines expected = {
            {"CMNT", "Comment: from the harbour logger"},
            {"EVSTAT", "Created an Event Statistics Chart"},
            {"SEP", Separator},
            {"HEAD", "Creation information"},
            {"ORIG", "Origin: ev.ESX"},
            {"EVSTAT", "Event type: Warm"},
            {"OPINFO", c.operation},
            {"EVSTAT", "Period: " + TTimeStatisticsFilter::PeriodName(1, TTimePeriodType::tpHour)},
            {"SEP", Separator},
        };
        EXPECT_EQ(lines, expected);
        // The block is chained under the source and named after the saved chart.
        ASSERT_EQ(paths.size(), expected.size());
        // The copied comment keeps its source ev.ESX; every line of the new block has the source
        // and output names joined by a backslash, ev.ESX\ev.STE.
        EXPECT_EQ(paths[0], "ev.ESX");
        for (size_t i = 1; i < paths.size(); ++i) EXPECT_EQ(paths[i], "ev.ESX\\ev.STE");
    }
}

TEST(StatisticsHistory, PatternStatisticsNameThePatternType) {
    wstest::TempDir dir("app-stats-history");
    wstest::WriteSmallPatternChart(dir.path() / "p.PSX");
    TEventStatisticsRequest r;
    r.Chart = dir.path() / "p.PSX";
    r.TypeName = "A";
    r.Period = {TTimePeriodType::tpMin, 15};
    r.Output = dir.path() / "p.STP";
    ASSERT_EQ(EventStatisticsToChart(r).Kind, "STP");
    const Lines lines = Read(r.Output, TFileKind::STP);
    // The pattern chart's own history comes from the support writer and is not fixed here, so only
    // the last eight lines, the block, are compared.
    ASSERT_GE(lines.size(), 8u);
    // The pattern chart's own history comes first, then the block.
    const Lines tail(lines.end() - 8, lines.end());
    const Lines expected = {
        {"EVSTAT", "Created a Pattern Statistics Chart"},
        {"SEP", Separator},
        {"HEAD", "Creation information"},
        {"ORIG", "Origin: p.PSX"},
        {"EVSTAT", "Pattern type: A"},
        {"OPINFO", "Operation: Pattern statistics of the Amplitudes"},
        {"EVSTAT", "Period: " + TTimeStatisticsFilter::PeriodName(15, TTimePeriodType::tpMin)},
        {"SEP", Separator},
    };
    EXPECT_EQ(tail, expected);
}

TEST(StatisticsHistory, OverlayStatisticsWriteTheirBlock) {
    wstest::TempDir dir("app-stats-history");
    {
        // Three signals: two Celsius signals (0 and 1) and one Meter signal (2). Signal 0 has
        // points at minutes 0, 1 and 2; signal 1 at minutes 0.5, 1.5, 2.5 and 3.5; signal 2 a
        // single point at minute 1.
        TOverlayChartData c;
        auto& units = SignalDefinitionManager();
        auto celsius = units.FindOrCreateUnit("Temperature", "Celsius", true, std::nullopt, std::nullopt);
        auto meter = units.FindOrCreateUnit("Depth", "Meter", true, std::nullopt, std::nullopt);
        c.AddSignalForUnit(celsius);
        c.AddSignalForUnit(celsius);
        c.AddSignalForUnit(meter);
        for (int i = 0; i < 3; ++i) c.AppendPoint(0, i + 1, T0 + i * Min, 1 + 2 * i);
        for (int i = 0; i < 4; ++i) c.AppendPoint(1, i + 1, T0 + (i + 0.5) * Min, 10.0 * i);
        c.AppendPoint(2, 1, T0 + 1 * Min, 99);
        c.AddHistory("o.ODX", "OVRL", "Created an Overlay Chart from 3 signals");
        c.SetFileName(dir.path() / "o.ODX");
        c.Save();
    }
    TOverlayStatisticsRequest r;
    r.Chart = dir.path() / "o.ODX";
    r.From = T0 + 0.5 * Min;  // leaves out A's first point
    r.To = T0 + 3 * Min;      // leaves out B's last point
    r.Output = dir.path() / "o.STO";
    // Two signals are counted, matching the block's Temperature and Celsius lines and the five
    // points taken from signals 0 and 1.
    ASSERT_EQ(OverlayStatisticsToChart(r).Signals, 2);
    const Lines lines = Read(r.Output, TFileKind::STO);
    ASSERT_EQ(lines.size(), 17u);  // the source line and the block of 16
    EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"OVRL", "Created an Overlay Chart from 3 signals"}));
    const std::vector<std::string> codes = {"SGNL", "SEP", "HEAD", "CREATED", "SEP", "HEAD", "ORIG", "PARAM", "UNIT",
                                            "START", "END", "SIGDUR", "SIGPOINTS", "SEP", "OPINFO", "SEP"};
    // The codes are compared from lines[1] on, because lines[0] is the OVRL line copied from the
    // source.
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(lines[i + 1].first, codes[i]) << i;
    EXPECT_EQ(lines[1].second, "Created a Overlay Statistics Chart");
    EXPECT_EQ(lines[3].second, "File information");
    EXPECT_EQ(lines[6].second, "Creation information");
    EXPECT_EQ(lines[7].second, "Origin: o.ODX");
    EXPECT_EQ(lines[8].second, "Parameter: Temperature");
    EXPECT_EQ(lines[9].second, "Units: Celsius");
    // 00:02:30 is the span of the window, from 0.5 to 3 minutes after T0.
    EXPECT_EQ(lines[12].second, "Total signal duration: 00:02:30");
    // A at 1 and 2 minutes, B at 0.5, 1.5 and 2.5 minutes: five points in the window.
    EXPECT_EQ(lines[13].second, "Number of points: 5");
    EXPECT_EQ(lines[15].second, "Operation: Overlay statistical analysis");
    EXPECT_EQ(lines[16].second, Separator);
}
