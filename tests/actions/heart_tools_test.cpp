// The heart-signal tools: pulse detection's runs and thresholds, beats per minute per block, burst
// overlays by sample number, and the charts they make.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/action_signal.h"
#include "actions/heart_tools.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "operations/operation_history.h"
#include "support/signal_values.h"

using wstest::SignalValues;
using namespace ws;

namespace {

const double Day0 = EncodeDate(2021, 3, 14);
constexpr double Second = 1.0 / 86400;

// One signal "Heart" (Heart unit, 2 decimals), numbered from 1 unless numbers are given, one second
// apart unless times are given, with a first tag and one history entry of its own.
std::unique_ptr<TSignalChartData> Chart(const std::vector<double>& values, int32_t firstTag = 0,
                                        const std::vector<int32_t>& numbers = {},
                                        const std::vector<double>& seconds = {}) {
    auto c = std::make_unique<TSignalChartData>();
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Heart", "Heart", false, std::nullopt, std::nullopt));
    d->Description = "ECG";
    d->SetDecimals(2);
    c->AddSignal(std::move(d));
    TChartFileHeader* h = c->Header0() ? c->Header0() : c->Headers().NewHeader();
    h->Recorder = "HEART 3";
    h->HeaderNumber34 = firstTag;
    for (size_t k = 0; k < values.size(); ++k) {
        const int32_t number = numbers.empty() ? static_cast<int32_t>(k + 1) : numbers[k];
        const double t = seconds.empty() ? static_cast<double>(k) : seconds[k];
        c->AppendPoint(0, number, Day0 + t * Second, values[k]);
    }
    AppendHistory(*c, "Trip.SDX", "SGNL", "Created a Signal Chart");
    return c;
}

std::vector<double> Markers(const std::vector<double>& values, int64_t block, double limit) {
    std::vector<double> out(values.size(), -1);
    DetectPulses(values, block, limit, out);
    return out;
}

// Worked by hand from the block's mean m, maximum M and h = m + (M - m) p.
TEST(DetectPulses, EdgeCases) {
    struct Case {
        const char* what;
        std::vector<double> values;
        int64_t block;
        double limit;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // m = 5, M = 10, h = 8.5: the run 2..4 closes at 5, marker (2 + 5) div 2 = 3.
        {"one run of three points", {0, 0, 10, 10, 10, 0}, 0, 0.7, {0, 0, 0, 1, 0, 0}},
        // m = 2.5, M = 10, h = 7.75: one point above, closing at 3: marker (2 + 3) div 2 = 2.
        {"run of one point", {0, 0, 10, 0}, 0, 0.7, {0, 0, 1, 0}},
        // m = 4, M = 10, h = 8.2: run 1..2 closes at 3: marker (1 + 3) div 2 = 2, the second point.
        {"run of two points", {0, 10, 10, 0, 0}, 0, 0.7, {0, 0, 1, 0, 0}},
        // Every point reaches h, the run stays open: marker (0 + 4 + 1) div 2 = 2.
        {"constant block", {3, 3, 3, 3, 3}, 0, 0.7, {0, 0, 1, 0, 0}},
        // 0.1 / 7 summed seven times is 0.10000000000000002 (Python), above the maximum: h is clamped
        // to it, so the constant block still gets its marker at (0 + 6 + 1) div 2 = 3.
        {"constant block whose mean rounds up", {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, 0, 0.0, {0, 0, 0, 1, 0, 0, 0}},
        // A run still open at the block's end: s = 3, marker (3 + 4 + 1) div 2 = 4.
        {"run open at the end", {0, 0, 0, 9, 9}, 0, 0.5, {0, 0, 0, 0, 1}},
        // p = 1: only the maximum reaches h.
        {"limit 100 %", {1, 5, 4, 5, 1}, 0, 1.0, {0, 1, 0, 1, 0}},
        // p = 0: h = m = 3.2; the runs 1..3 (marker 2) and nothing else.
        {"limit 0 %", {1, 5, 4, 5, 1}, 0, 0.0, {0, 0, 1, 0, 0}},
        {"empty", {}, 0, 0.7, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Markers(c.values, c.block, c.limit), c.expected) << c.what;
}

TEST(DetectPulses, BlockLengthGivesEachBlockItsOwnThreshold) {
    // Two blocks of four: a loud one (0, 100, 0, 0) and a quiet one (0, 10, 0, 0).
    const std::vector<double> v = {0, 100, 0, 0, 0, 10, 0, 0};
    // One block: m = 13.75, M = 100, h = 74.1: only the loud beat.
    EXPECT_EQ(Markers(v, 0, 0.7), (std::vector<double>{0, 1, 0, 0, 0, 0, 0, 0}));
    // Blocks of four: the quiet beat reaches its own block's h = 2.5 + 7.5 * 0.7 = 7.75.
    EXPECT_EQ(Markers(v, 4, 0.7), (std::vector<double>{0, 1, 0, 0, 0, 1, 0, 0}));
    // Blocks of three: the last block (point 6..7) is shorter and constant: marker (6 + 7 + 1) div 2 = 7.
    EXPECT_EQ(Markers(v, 3, 0.7), (std::vector<double>{0, 1, 0, 0, 0, 1, 0, 1}));
    // Blocks longer than the signal are one block.
    EXPECT_EQ(Markers(v, 100, 0.7), Markers(v, 0, 0.7));
    std::vector<double> out(v.size());
    EXPECT_THROW(DetectPulses(v, -1, 0.7, out), Error);
}

TEST(BeatsPerMinute, RatesPerBlock) {
    struct Case {
        const char* what;
        std::vector<double> values;
        std::vector<double> seconds;
        int64_t block;
        std::vector<double> rates, pulses;
    };
    const Case cases[] = {
        {"one pulse", {0, 1, 0}, {0, 1, 2}, 0, {60}, {1}},
        {"no pulse", {0, 0, 0}, {0, 1, 2}, 0, {0}, {0}},
        // (2 - 1) / ((1 / 86400) * 1440) = 60.
        {"two pulses 1 s apart", {1, 1, 0}, {0, 1, 2}, 0, {60}, {2}},
        // Three pulses over 4 s: 2 / (4 / 60) = 30.
        {"three pulses over 4 s", {1, 0, 1, 0, 1}, {0, 1, 2, 3, 4}, 0, {30}, {3}},
        // Blocks of two: (1, 0) one pulse, (1, 1) 1 s apart, (0) none.
        {"blocks", {1, 0, 1, 1, 0}, {0, 1, 2, 3, 4}, 2, {60, 60, 0}, {1, 2, 0}},
        {"empty", {}, {}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> times;
        for (double s : c.seconds) times.push_back(Day0 + s * Second);
        const std::vector<TBlockBeats> got = BeatsPerMinute(c.values, times, c.block);
        ASSERT_EQ(got.size(), c.rates.size()) << c.what;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].Rate, c.rates[k], 1e-9) << c.what << " block " << k;
            EXPECT_EQ(static_cast<double>(got[k].Pulses), c.pulses[k]) << c.what << " block " << k;
        }
    }
}

TEST(BeatsPerMinute, PulsesAtOneTimeAreRefusedNamingTheBlock) {
    const std::vector<double> values = {1, 0, 1, 1};
    const std::vector<double> times = {Day0, Day0 + Second, Day0 + 2 * Second, Day0 + 2 * Second + 1e-9};
    try {
        BeatsPerMinute(values, times, 2);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Block 2 (points 3 to 4)"), std::string::npos) << e.what();
    }
    // The first block alone is fine.
    EXPECT_EQ(BeatsPerMinute(std::span(values).first(2), std::span(times).first(2), 2).size(), 1u);
}

TEST(FindBursts, RunsOfEqualNumbers) {
    const std::vector<int32_t> numbers = {7, 7, 7, 8, 8, 7};
    const std::vector<TBurstRange> b = FindBursts(numbers);
    ASSERT_EQ(b.size(), 3u);  // a number that comes back starts a new burst
    EXPECT_EQ(b[0].First, 0);
    EXPECT_EQ(b[0].End, 3);
    EXPECT_EQ(b[1].First, 3);
    EXPECT_EQ(b[1].End, 5);
    EXPECT_EQ(b[2].First, 5);
    EXPECT_EQ(b[2].End, 6);
    EXPECT_TRUE(FindBursts({}).empty());
}

TEST(OverlayBursts, BurstsStartAtTheFirstTime) {
    auto source = Chart({1, 2, 3, 4, 5}, 5, {7, 7, 7, 8, 8}, {0, 1, 2, 10, 11});
    const TActionSignal input = TakeActionSignal(*source, 0);
    const DataSeriesListPtr list = OverlayBursts(input, 250);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetKind(), 250);
    const DataSeriesPtr a = list->GetItem(0), b = list->GetItem(1);
    EXPECT_EQ(a->GetName(), "Burst 7");
    EXPECT_EQ(b->GetName(), "Burst 8");
    ASSERT_EQ(a->GetCount(), 3);
    ASSERT_EQ(b->GetCount(), 2);
    EXPECT_DOUBLE_EQ(a->GetTime(0), Day0);
    EXPECT_DOUBLE_EQ(b->GetTime(0), Day0);
    EXPECT_NEAR(b->GetTime(1), Day0 + Second, 1e-12);
    EXPECT_EQ(b->GetValue(1), 5);
    EXPECT_EQ(b->GetNumber(0), 1);
    EXPECT_EQ(b->GetNumber(1), 2);
    EXPECT_EQ(a->GetTag1(), 5);
    EXPECT_EQ(a->GetDecimals(), 2);
    EXPECT_EQ(a->GetUnit(), source->Definition(0)->Unit);
}

TEST(OverlayBursts, OneSampleNumberGivesTheInputBack) {
    auto source = Chart({4, 5, 6}, 0, {3, 3, 3});
    const TActionSignal input = TakeActionSignal(*source, 0);
    const DataSeriesListPtr list = OverlayBursts(input, 0);
    ASSERT_EQ(list->GetCount(), 1);
    const DataSeriesPtr s = list->GetItem(0);
    EXPECT_EQ(s->GetName(), "Burst 3");
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s->GetValue(i), input.Values[i]);
        EXPECT_DOUBLE_EQ(s->GetTime(i), input.Times[i]);
    }
}

TEST(HeartCharts, PulseDetectionChartHasCountsDiffTagsAndHistory) {
    auto source = Chart({0, 0, 10, 10, 10, 0}, 6);
    const TActionSignal input = TakeActionSignal(*source, 0);
    auto chart = PulseDetectionChart(input, 70);
    ASSERT_EQ(chart->ArrayCount(), 2);
    EXPECT_EQ(chart->Definition(0)->Description, "Pulse Detection");
    EXPECT_EQ(chart->Definition(0)->UnitName(), "Point count");
    EXPECT_EQ(chart->Definition(0)->Decimals, 0);
    EXPECT_EQ(chart->Definition(1)->Description, "Diff");
    EXPECT_EQ(SignalValues(*chart, 0), (std::vector<double>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(SignalValues(*chart, 1), (std::vector<double>{0, 0, -10, -9, -10, 0}));
    EXPECT_EQ(chart->Header0()->HeaderNumber34, 6);
    EXPECT_EQ(chart->Header0()->HeaderNumber33, 6);
    const THistoryList& h = chart->OperationHistory();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[1].Text, "Pulse Detection: pulse limit 70 %, block length 6 points");
    EXPECT_THROW(PulseDetectionChart(input, 101), Error);
    EXPECT_THROW(PulseDetectionChart(input, 70, -2), Error);
}

TEST(HeartCharts, OverlayChartsOfBeatsAndBursts) {
    auto source = Chart({1, 0, 1, 1, 0, 0}, 3, {1, 1, 1, 2, 2, 2});
    const TActionSignal input = TakeActionSignal(*source, 0);
    auto bpm = BeatsPerMinuteChart(input);
    EXPECT_EQ(bpm->Kind(), TFileKind::ODX);
    ASSERT_EQ(bpm->ArrayCount(), 2);
    EXPECT_EQ(bpm->Definition(0)->Description, "Beat Per Minute");
    EXPECT_EQ(bpm->Definition(0)->UnitName(), "Beats Per Minute");
    EXPECT_EQ(bpm->Definition(1)->Description, "Pulses");
    // Block 0..2: pulses at 0 s and 2 s, 1 / (2 / 60) = 30; block 3..5: one pulse.
    const std::vector<double> rates = SignalValues(*bpm, 0);
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_NEAR(rates[0], 30, 1e-9);
    EXPECT_EQ(rates[1], 60);
    EXPECT_EQ(SignalValues(*bpm, 1), (std::vector<double>{2, 1}));
    EXPECT_EQ(bpm->Point(0, 1).Number, 2);  // the sample number of the block's first point
    EXPECT_EQ(bpm->OperationHistory()[1].Text, "Beat Per Minute: block length 3 points");

    auto bursts = BurstOverlayChart(input);
    ASSERT_EQ(bursts->ArrayCount(), 2);
    EXPECT_EQ(bursts->Definition(1)->Description, "Burst 2");
    EXPECT_EQ(bursts->OperationHistory().size(), 2u);
    EXPECT_EQ(bursts->OperationHistory()[0].Text, "Created a Signal Chart");

    auto empty = Chart({});
    const TActionSignal none = TakeActionSignal(*empty, 0);
    EXPECT_THROW(BurstOverlayChart(none), Error);
    EXPECT_THROW(BeatsPerMinuteChart(none), Error);
    EXPECT_THROW(PulseDetectionChart(none, 70), Error);
}

} // namespace
