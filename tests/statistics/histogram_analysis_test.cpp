/*
 * Tests the histogram analysis. One test builds value sources from signal points within a closed
 * time window, another builds per-type duration and amplitude sources from events clipped to a
 * window, and a third counts values into user bins and turns the histogram into table rows. Points
 * places points ten seconds apart from day 40000, and Event builds one event, so windows and clips
 * can be stated in seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/signal_definition.h"
#include "statistics/histogram_analysis.h"

using namespace ws;

namespace {

// One second as a fraction of a day, the unit of the point times.
constexpr double Sec = 1.0 / 86400;

std::vector<SignalPoint> Points(const std::vector<double>& values) {
    std::vector<SignalPoint> p;
    for (size_t i = 0; i < values.size(); ++i)
        p.push_back(MakePoint(static_cast<int32_t>(i + 1), values[i], 40000 + static_cast<double>(i) * 10 * Sec));
    return p;
}

TEventData Event(int32_t type, double start, double end, double amplitude) {
    TEventData e;
    e.Type = type;
    e.Start = start;
    e.End = end;
    e.SetAmplitude(amplitude);
    return e;
}

} // namespace

TEST(HistogramAnalysis, SignalSourceTakesEveryPointOfTheClosedWindowButNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto points = Points({1, 2, nan, 4, 5, 6});
    TSignalDefinition def(nullptr);
    def.Decimals = 1;
    THistogramWindow window;
    window.From = points[1].Time; // both ends inclusive: 2, NaN, 4, 5
    window.To = points[4].Time;
    const THistogramSource s = SignalHistogramSource(points, def, "T", window);
    EXPECT_EQ(s.Values, (std::vector<double>{2, 4, 5}));
    // The NaN inside the window is counted as excluded instead of as a value.
    EXPECT_EQ(s.Excluded, 1);
    // FirstIndex and LastIndex are the numbers of the first and last points in the window, 2 and
    // 5.
    EXPECT_EQ(s.FirstIndex, 2);
    EXPECT_EQ(s.LastIndex, 5);
    EXPECT_EQ(s.FirstTime, points[1].Time);
    EXPECT_EQ(s.LastTime, points[4].Time);
    EXPECT_EQ(s.Decimals, 2); // below 3 decimals shows 2
    def.Decimals = 4;
    // An empty window takes every point: 5 values, since the NaN is still excluded.
    EXPECT_EQ(SignalHistogramSource(points, def, "T", {}).Decimals, 4);
    EXPECT_EQ(SignalHistogramSource(points, def, "T", {}).Values.size(), 5u);
}

TEST(HistogramAnalysis, EventSourcesClipToTheWindowAtMilliseconds) {
    TEventDefinition a, b;
    a.Id = 0;
    a.Name = "Dive";
    b.Id = 1;
    b.Name = "Rest";
    const double t0 = 40000;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TEventData> events = {
        Event(0, t0 - 100 * Sec, t0 - 50 * Sec, 9),      // ends before the window: not counted
        Event(0, t0 - 10 * Sec, t0 + 20 * Sec, 3),       // clipped to 20 s
        Event(1, t0 + 30 * Sec, t0 + 30.3 * Sec, 1.5),   // 0.3 s: whole seconds would drop it
        Event(0, t0 + 40 * Sec, t0 + 45 * Sec, nan),     // duration counts, amplitude does not
        Event(0, t0 + 90 * Sec, t0 + 200 * Sec, 7),      // clipped to 10 s
        Event(5, t0 + 40 * Sec, t0 + 45 * Sec, 1),       // unknown type
    };
    std::vector<const TData*> occurrences;
    for (const auto& e : events) occurrences.push_back(&e);
    const std::vector<const TDefinition*> types = {&a, &b};
    THistogramWindow window;
    window.From = t0;
    window.To = t0 + 100 * Sec;
    // One source per definition, in the order of types; the event of type 5 matches none and is
    // left out.
    const auto sources = EventHistogramSources(occurrences, types, window);
    ASSERT_EQ(sources.size(), 2u);
    // For type 0, the event that ended before the window gives nothing; 20, 5 and 10 s remain.
    ASSERT_EQ(sources[0].Durations.Values.size(), 3u);
    EXPECT_NEAR(sources[0].Durations.Values[0], 20, 1e-9);
    EXPECT_NEAR(sources[0].Durations.Values[1], 5, 1e-9);
    EXPECT_NEAR(sources[0].Durations.Values[2], 10, 1e-9);
    // The NaN amplitude is excluded, yet its 5 s duration still counts.
    EXPECT_EQ(sources[0].Amplitudes.Values, (std::vector<double>{3, 7}));
    EXPECT_EQ(sources[0].Amplitudes.Excluded, 1);
    // The first and last counted type-0 events are the 2nd and 5th in the list.
    EXPECT_EQ(sources[0].Durations.FirstIndex, 2);
    EXPECT_EQ(sources[0].Durations.LastIndex, 5);
    ASSERT_EQ(sources[1].Durations.Values.size(), 1u);
    EXPECT_NEAR(sources[1].Durations.Values[0], 0.3, 1e-9);
    EXPECT_EQ(sources[1].Durations.Title, "Rest");
    EXPECT_EQ(sources[1].Durations.Decimals, 2);
}

TEST(HistogramAnalysis, TableRowsAndEmptySources) {
    THistogramSource s;
    s.Values = {1, 2, 2, 3, 10};
    THistogram h = ComputeHistogram(s, UserBinSetup({{0, 2, "[MID]"}, {2, 4, "low"}, {20, 30, "[MAX]"}}));
    // Hand counts: 1, 2, 2 -> first; 3 -> second; 10 in no bin.
    EXPECT_EQ(h.Counts.Counts, (std::vector<int64_t>{3, 1, 0}));
    EXPECT_EQ(h.Counts.NotCounted, 1);
    // Points includes the uncounted 10; Range is 10 − 1 = 9.
    EXPECT_EQ(h.Statistics.Points, 5);
    EXPECT_EQ(h.Statistics.Range, 9);
    const auto rows = HistogramTableRows(h, 2);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"From", "To", "Name", "%", "Value"}));
    // The "[MID]" name shows the bin's middle, 1.00, and 3 of the 4 counted values make 75 %, so
    // the uncounted value doesn't enter the percentage.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0.00", "2.00", "1.00", "75.00", "3"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2.00", "4.00", "low", "25.00", "1"}));
    // The "[MAX]" name shows the bin's upper limit, 30.00.
    EXPECT_EQ(rows[3], (std::vector<std::string>{"20.00", "30.00", "30.00", "0.00", "0"}));

    const THistogramSource empty;
    const THistogram e = ComputeHistogram(empty, DefaultBinSetup(empty));
    EXPECT_EQ(e.Statistics.Points, 0);
    EXPECT_EQ(e.Statistics.Max, 0);
    EXPECT_EQ(e.Counts.Counted, 0);
    EXPECT_EQ(HistogramTableRows(e, 2)[1][3], "0"); // nothing counted: "0"
    // Asking for 250 equal bins gives 100 for these values.
    EXPECT_EQ(EqualWidthBinSetup(s, 250).Count, 100);
    EXPECT_TRUE(EqualWidthBinSetup(s, 4).User);
    EXPECT_FALSE(EqualWidthBinSetup(s, 4).NotAutomatic);
}
