// Editing events and event types, the event table's amplitude rule, event statistics and the change
// report written on save.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <unistd.h>

#include "charts/event_signal_chart_data.h"
#include "core/errors.h"
#include "events/event_chart_editor.h"
#include "model/signal_definition_manager.h"
#include "support/temp_dir.h"

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace ws {
namespace event_chart_editor_test_file {
namespace {

constexpr double kT0 = 40000.0;
constexpr double kTick = 1.0 / 1024.0;  // 84.375 s, exact in binary
double T(double k) { return kT0 + k * kTick; }
const long double NaN = std::numeric_limits<long double>::quiet_NaN();

// An event chart over values 2, 4, 1, 7, 3, 5 at ticks 0..5 with types A, B, C and four events.
std::unique_ptr<TSignalEventChartData> MakeChart() {
    auto c = std::make_unique<TSignalEventChartData>();
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->FileSource = "Trip.SDX";
    c->Definitions().Add(std::move(d));
    c->PointArrays().Add(std::make_unique<ArrayOfSignalPoint>());
    const double values[] = {2, 4, 1, 7, 3, 5};
    for (int k = 0; k < 6; ++k) c->AppendPoint(k + 1, T(k), values[k]);
    c->AddEventDefinition("A", "Temp", 0, 0x0000FF);
    c->AddEventDefinition("B", "Temp", 1, 0x00FF00);
    c->AddEventDefinition("C", "Temp", 2, 0xFF0000);
    c->AppendEvent(0, T(0), T(1), 2, 1);
    c->AppendEvent(1, T(1), T(2), 3, 1);
    c->AppendEvent(2, T(2), T(4), 6, 2);
    c->AppendEvent(1, T(4), T(5), 2, 2);
    return c;
}

std::vector<int32_t> Types(const TEventDocument& c) {
    std::vector<int32_t> t;
    for (const auto& e : c.EventList()) t.push_back(e->Type);
    return t;
}

TEST(SpanAmplitudeTest, BinarySearchGivesWhatAScanFromTheFirstPointGives) {
    // The rule as written: scan from the first point for the last time <= start and the first time >= end.
    auto scan = [](const std::vector<SignalPoint>& p, double start, double end) -> long double {
        int a = -1, b = -1;
        for (int k = 0; k < static_cast<int>(p.size()); ++k)
            if (p[static_cast<size_t>(k)].Time <= start) a = k;
        for (int k = 0; k < static_cast<int>(p.size()); ++k)
            if (p[static_cast<size_t>(k)].Time >= end) {
                b = k;
                break;
            }
        if (a < 0 || b < 0) return NaN;
        long double max = p[static_cast<size_t>(std::min(a, b))].Value, min = max;
        for (int k = std::min(a, b) + 1; k <= std::max(a, b); ++k) {
            max = std::max<long double>(max, p[static_cast<size_t>(k)].Value);
            min = std::min<long double>(min, p[static_cast<size_t>(k)].Value);
        }
        return std::fabs(max - min);
    };
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> step(0, 2), value(-50, 50), pick(-3, 45);
    for (int round = 0; round < 200; ++round) {
        std::vector<SignalPoint> p;
        double tick = 0;
        for (int k = 0; k < 40; ++k) {
            tick += step(rng);  // repeated times included
            p.push_back(MakePoint(k, value(rng) / 4.0, T(tick)));
        }
        for (int q = 0; q < 20; ++q) {
            const double s = T(pick(rng) / 2.0), e = T(pick(rng) / 2.0);
            const long double want = scan(p, s, e), got = SpanAmplitude(p, s, e);
            if (std::isnan(want)) ASSERT_TRUE(std::isnan(got));
            else ASSERT_EQ(got, want);
        }
    }
    // Hand check: values 2, 4, 1, 7 between ticks 0.5 and 2.5 -> points 0..3 -> 7 - 1 = 6.
    auto chart = MakeChart();
    EXPECT_EQ(SpanAmplitude(chart->PointArray(0).Points(), T(0.5), T(2.5)), 6);
    EXPECT_TRUE(std::isnan(SpanAmplitude(chart->PointArray(0).Points(), T(-1), T(2))));  // starts before the signal
    EXPECT_TRUE(std::isnan(SpanAmplitude(chart->PointArray(0).Points(), T(1), T(9))));   // ends after it
}

TEST(EventTableTest, ComputesAMissingAmplitudeOnceAndKeepsItStored) {
    auto chart = MakeChart();
    chart->AppendEvent(0, T(1), T(3), NaN, 4);   // values 4, 1, 7 -> 6
    chart->AppendEvent(0, T(3), T(8), NaN, 4);   // beyond the signal: stays NaN
    const auto rows = EventTable(*chart);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4].Index, 5);
    EXPECT_EQ(rows[4].Type, "A");
    EXPECT_EQ(rows[4].Player, "Temp");
    EXPECT_EQ(rows[4].Level, 4);
    EXPECT_EQ(rows[4].Amplitude, 6);
    EXPECT_EQ(chart->Event(4)->AmplitudeValue(), 6);  // stored in the event
    EXPECT_TRUE(std::isnan(rows[5].Amplitude));
    EXPECT_TRUE(chart->Event(5)->Amplitude.IsNaN());
    // A stored amplitude is shown as it is, not recomputed.
    EXPECT_EQ(rows[0].Amplitude, 2);
}

TEST(EventStatisticsTest, DurationsAndTheirTexts) {
    EXPECT_EQ(EventDurationText(90061), "1d 1:1:1");
    EXPECT_EQ(EventDurationText(59), "0:0:59");
    EXPECT_EQ(EventDurationText(3600), "1:0:0");
    EXPECT_EQ(EventDurationText(86400), "1d 0:0:0");

    // Durations of the fixture in seconds (one tick = 84.375 s, rounded half to even):
    // A: 84 (84.375); B: 84 and 84; C: 169 (168.75).
    auto chart = MakeChart();
    const auto s = ComputeEventStatistics(chart->EventDefinitions(), chart->EventList());
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].Count, 1);
    EXPECT_EQ(s[0].Total, 84);
    EXPECT_EQ(s[1].Count, 2);
    EXPECT_EQ(s[1].Total, 168);
    EXPECT_EQ(s[1].Deviation, 0);
    EXPECT_EQ(s[1].MeanAmplitude, 2.5L);
    EXPECT_EQ(s[1].MinAmplitude, 2);
    EXPECT_EQ(s[1].MaxAmplitude, 3);
    EXPECT_NEAR(static_cast<double>(s[1].RmsAmplitude), std::sqrt(6.5), 1e-15);
    EXPECT_EQ(s[2].Total, 169);
    // Durations 84 and 169: mean 126.5, population deviation 42.5.
    chart->Event(3)->End = T(4) + 2 * kTick;  // 168.75 s -> 169
    const auto s2 = ComputeEventStatistics(chart->EventDefinitions(), chart->EventList());
    EXPECT_EQ(s2[1].Total, 84 + 169);
    EXPECT_NEAR(static_cast<double>(s2[1].Mean), 126.5, 1e-12);
    EXPECT_NEAR(static_cast<double>(s2[1].Deviation), 42.5, 1e-12);
}

TEST(EventEditorTest, MarkingInsertsByStartWithAmplitudeAndLevelAtTheCursorPoints) {
    auto chart = MakeChart();
    chart->LevelDefinitions().AddNew()->StartValue = 0;
    chart->LevelDefinitions().AddNew()->StartValue = 4;
    chart->LevelDefinitions().AddNew()->StartValue = 6;
    TEventChartEditor ed(*chart);
    EXPECT_EQ(ed.PreselectedType(), 0);
    EXPECT_TRUE(ed.CanSave());  // no file yet
    chart->SetFileName("x.ESX");
    EXPECT_FALSE(ed.CanSave());

    // Before every existing event: row 0, the others shift down.
    ASSERT_TRUE(ed.StartMarking(2, T(0) - 1e-9));
    EXPECT_EQ(ed.FinishMarking(T(3)), 0);
    // Start a hair before T(0) is still point 0 within the time tolerance; values 2, 4, 1, 7 -> 6;
    // the end value 7 reaches the level starts 0, 4 and 6 -> level 3.
    EXPECT_EQ(chart->EventCount(), 5);
    EXPECT_EQ(chart->Event(0)->Type, 2);
    EXPECT_EQ(chart->Event(0)->AmplitudeValue(), 6);
    EXPECT_EQ(chart->Event(0)->Level, 3);
    EXPECT_EQ(chart->Event(1)->Type, 0);
    EXPECT_EQ(ed.Added(2), 1);
    EXPECT_TRUE(ed.Modified());
    EXPECT_TRUE(ed.CanSave());
    EXPECT_EQ(ed.PreselectedType(), 2);

    // After every event starting at or before T(2): rows 0..3 start at T(0), T(0), T(1), T(2).
    ASSERT_TRUE(ed.StartMarking(1, T(2)));
    EXPECT_EQ(ed.FinishMarking(T(2.5)), 4);
    // The end is not on a point: no amplitude, no level.
    EXPECT_TRUE(chart->Event(4)->Amplitude.IsNaN());
    EXPECT_EQ(chart->Event(4)->Level, -1);

    // End not after start: nothing added, marking over.
    ASSERT_TRUE(ed.StartMarking(1, T(3)));
    EXPECT_EQ(ed.FinishMarking(T(3)), -1);
    EXPECT_FALSE(ed.Marking());
    EXPECT_EQ(chart->EventCount(), 6);
    EXPECT_FALSE(ed.StartMarking(7, T(1)));
}

TEST(EventEditorTest, DeletingTypeOneRenumbersTypeTwoInEveryEvent) {
    auto chart = MakeChart();
    TEventChartEditor ed(*chart);
    ASSERT_TRUE(ed.DeleteEventType(1));
    EXPECT_EQ(chart->EventDefinitionCount(), 2);
    EXPECT_EQ(chart->EventDefinition(1)->Name, "C");
    EXPECT_EQ(chart->EventDefinition(1)->Id, 1);
    EXPECT_EQ(Types(*chart), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(chart->Event(1)->Start, T(2));  // the former C event
    ASSERT_EQ(ed.Pending().size(), 1u);
    EXPECT_EQ(ed.Pending()[0].Code, "RMEVT");
    EXPECT_EQ(ed.Pending()[0].Text, "Event type B was removed, along with all its occurrences");
    EXPECT_EQ(ed.Pending()[0].Source, "Trip.SDX");
    // The event table still names every event's type after the renumbering.
    for (const auto& r : EventTable(*chart)) EXPECT_FALSE(r.Type.empty());
    EXPECT_FALSE(ed.DeleteEventType(5));
}

TEST(EventEditorTest, EditTextsNewTypesAndRemovals) {
    auto chart = MakeChart();
    TEventChartEditor ed(*chart);
    ASSERT_TRUE(ed.EditEventType(0, "a", "Temp", 0x0000FF));
    ASSERT_TRUE(ed.EditEventType(1, "B", "Depth", 0x123456));
    ASSERT_TRUE(ed.EditEventType(2, "C", "Temp", 0xFF0000));
    ASSERT_EQ(ed.Pending().size(), 3u);
    EXPECT_EQ(ed.Pending()[0].Text, "Event type A was modified, name changed to a from A");
    EXPECT_EQ(ed.Pending()[1].Text, "Event type B was modified, parameter changed to Depth from Temp, color was changed");
    EXPECT_EQ(ed.Pending()[2].Text, "Event type C was modified");
    EXPECT_EQ(chart->EventDefinition(0)->Name, "a");

    EXPECT_EQ(ed.AddEventType("New", NewEventTypeParameter, 0), 3);
    EXPECT_EQ(ed.Pending().back().Code, "NEVT");
    EXPECT_EQ(ed.Pending().back().Text, "Added new event type: New param: Manual");
    EXPECT_EQ(chart->EventDefinition(3)->Id, 3);

    EXPECT_TRUE(ed.RemoveEvent(1));
    EXPECT_EQ(ed.Removed(1), 1);
    EXPECT_EQ(chart->EventCount(), 3);
    EXPECT_FALSE(ed.RemoveEvent(3));
}

class ChangeReportTest : public ::testing::Test {
protected:
    wstest::TempDir tmp_{"edit"};
    const std::filesystem::path dir_ = tmp_.path();
};

TEST_F(ChangeReportTest, SavingWritesTheReportOnceWithCountersAndStatistics) {
    auto chart = MakeChart();
    chart->SetFileName(dir_ / "Trip_TE1.ESX");
    TEventChartEditor ed(*chart);
    ed.StartMarking(0, T(3));
    ed.FinishMarking(T(5));
    ed.RemoveEvent(1);
    ed.Save();
    const THistoryList& h = chart->OperationHistory();
    std::vector<std::string> lines;
    for (const auto& e : h) {
        EXPECT_EQ(e.Source, "Trip_TE1.ESX");
        lines.push_back(e.Code + "|" + e.Text);
    }
    const std::string sep = std::string(66, '-');
    // Durations: A 84 + 169 = 253 s (mean 126.5 -> 126, deviation 42.5 -> 42); B 84; C 169.
    const std::vector<std::string> expected = {
        "SEP|" + sep,
        "CHANGE|The following changes were saved:",
        "CHEVT|Event type: A: added: 1, removed: 0 events",
        "CHEVT|Event type: B: added: 0, removed: 1 events",
        "SEP|" + sep,
        "HEAD|Event statistics (after changes)",
        "E0|A:", "E0|- Number of occurrences: 2", "E0|- Total duration: 0:4:13", "E0|- Average duration: 0:2:6",
        "E0|- Std. deviation: 0:0:42",
        "E1|B:", "E1|- Number of occurrences: 1", "E1|- Total duration: 0:1:24", "E1|- Average duration: 0:1:24",
        "E1|- Std. deviation: 0:0:0",
        "E2|C:", "E2|- Number of occurrences: 1", "E2|- Total duration: 0:2:49", "E2|- Average duration: 0:2:49",
        "E2|- Std. deviation: 0:0:0",
        "SEP|" + sep,
    };
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(ed.Modified());
    EXPECT_EQ(ed.Added(0), 0);
    // A second save without an edit writes no second report.
    ed.Save();
    EXPECT_EQ(chart->OperationHistory().size(), expected.size());
}

TEST_F(ChangeReportTest, AFailedSaveLeavesHistoryAndEditStateAsTheyWere) {
    auto chart = MakeChart();
    chart->SetFileName(dir_ / "missing-folder" / "x.ESX");
    TEventChartEditor ed(*chart);
    ed.EditEventType(0, "Z", "Temp", 0);
    EXPECT_THROW(ed.Save(), std::exception);
    EXPECT_TRUE(chart->OperationHistory().empty());
    EXPECT_TRUE(ed.Modified());
    EXPECT_EQ(ed.Pending().size(), 1u);
}

TEST(MultiEventEditorTest, MarkingAppendsAndTheTableFindsTheSignalByTheTypesNumber) {
    TMultiEventChartData mex;
    auto unit = SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt);
    for (int s = 0; s < 2; ++s) {
        mex.AddSignal(std::make_unique<TSignalDefinition>(unit));
        mex.AddEmptyHeader();
        for (int k = 0; k < 4; ++k) mex.AppendPoint(s, k, T(k), s == 0 ? k : 10 * k);
    }
    mex.AddEventDefinition("1T+", "Celsius", 0, 0);
    mex.AddEventDefinition("2T+", "Celsius", 1, 0);
    mex.AppendEvent(0, T(2), T(3), 1, 0);
    TEventChartEditor ed(mex);
    ASSERT_TRUE(ed.StartMarking(1, T(0)));
    EXPECT_EQ(ed.FinishMarking(T(2)), 1);  // appended, not inserted by start
    EXPECT_TRUE(mex.Event(1)->Amplitude.IsNaN());
    EXPECT_EQ(SignalOfEvent(mex, *mex.Event(1)), 1);
    EXPECT_EQ(EventTableRow(mex, 1).Amplitude, 20);  // signal 2: 0, 10, 20
}

} // namespace
}  // namespace event_chart_editor_test_file
} // namespace ws
