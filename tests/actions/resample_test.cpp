// "Set Sampling Rate": the grid walk in whole milliseconds, interpolated points with negated numbers,
// dropped points between grid times, and the re-timed chart with its history.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/action_signal.h"
#include "actions/resample.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "operations/operation_history.h"

using namespace ws;

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace resample_test_file {

namespace {

const double Day0 = EncodeDate(2021, 3, 14);
constexpr double Second = 1.0 / 86400;

std::vector<double> Times(const std::vector<double>& seconds, double origin = Day0) {
    std::vector<double> t;
    for (double s : seconds) t.push_back(origin + s * Second);
    return t;
}

std::vector<int32_t> Numbers(size_t n) {
    std::vector<int32_t> v;
    for (size_t k = 0; k < n; ++k) v.push_back(static_cast<int32_t>(k + 1));
    return v;
}

// Seconds of the re-timed points after the new start, rounded to the millisecond.
std::vector<double> SecondsAfter(const TResampledPoints& p, double start) {
    std::vector<double> s;
    for (double t : p.Times) s.push_back(static_cast<double>(DateTimeMs(t) - DateTimeMs(start)) / 1000);
    return s;
}

TEST(ResamplePoints, FiveSecondGridOverTenSecondPoints) {
    // Points at 0, 10, 20 s valued 0, 10, 40 re-timed every 5 s from a start a day later: S, S + 5
    // (interpolated 5, number -2), S + 10, S + 15 (interpolated 25, number -3), S + 20.
    const std::vector<double> values = {0, 10, 40};
    const double start = Day0 + 1;
    const TResampledPoints p = ResamplePoints(values, Times({0, 10, 20}), Numbers(3), start, 5000);
    EXPECT_EQ(SecondsAfter(p, start), (std::vector<double>{0, 5, 10, 15, 20}));
    EXPECT_EQ(p.Values, (std::vector<double>{0, 5, 10, 25, 40}));
    EXPECT_EQ(p.Numbers, (std::vector<int32_t>{1, -2, 2, -3, 3}));
}

TEST(ResamplePoints, GridCases) {
    struct Case {
        const char* what;
        std::vector<double> seconds;
        int64_t intervalMs;
        std::vector<double> expectedSeconds;
        std::vector<int32_t> expectedNumbers;
    };
    const Case cases[] = {
        // Every second point falls between grid times and is dropped.
        {"20 s over 10 s", {0, 10, 20, 30, 40}, 20000, {0, 20, 40}, {1, 3, 5}},
        {"equal interval keeps every point", {0, 10, 20}, 10000, {0, 10, 20}, {1, 2, 3}},
        // 15 s: the point at 10 s is dropped, 15 s is interpolated between 10 and 20 s (number -3).
        {"15 s over 10 s", {0, 10, 20}, 15000, {0, 15}, {1, -3}},
        {"one point", {7}, 1000, {0}, {1}},
        // A repeated time meets no grid time and is dropped.
        {"repeated time", {0, 10, 10, 20}, 10000, {0, 10, 20}, {1, 2, 4}},
        // Times read as whole milliseconds: 9.9999999 s is 10 s.
        {"times to the millisecond", {0, 9.9999999, 20}, 10000, {0, 10, 20}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        const std::vector<double> values(c.seconds.size(), 1.0);
        const TResampledPoints p = ResamplePoints(values, Times(c.seconds), Numbers(c.seconds.size()), Day0, c.intervalMs);
        EXPECT_EQ(SecondsAfter(p, Day0), c.expectedSeconds) << c.what;
        EXPECT_EQ(p.Numbers, c.expectedNumbers) << c.what;
    }
    EXPECT_TRUE(ResamplePoints({}, {}, {}, Day0, 1000).Values.empty());
}

TEST(ResamplePoints, RefusesIntervalsThatAreTooShort) {
    const std::vector<double> values = {1, 2};
    const std::vector<int32_t> numbers = {1, 2};
    EXPECT_THROW(ResamplePoints(values, Times({0, 1}), numbers, Day0, 0), Error);
    // A year at 1 ms: 3.15e10 points.
    const std::vector<double> year = {Day0, Day0 + 365};
    try {
        ResamplePoints(values, year, numbers, Day0, 1);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("The interval is too short"), std::string::npos) << e.what();
    }
}

TEST(ResampleChart, KeepsDefinitionProjectAndHistory) {
    TSignalChartData source;
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = "Sea";
    d->SetDecimals(1);
    source.AddSignal(std::move(d));
    TChartFileHeader* h = source.Header0() ? source.Header0() : source.Headers().NewHeader();
    h->Recorder = "LOGGER 7";
    h->HeaderNumber34 = 4;
    const std::vector<double> seconds = {0, 10, 20};
    const std::vector<double> values = {0, 10, 40};
    for (size_t k = 0; k < 3; ++k) source.AppendPoint(0, static_cast<int32_t>(k + 1), Day0 + seconds[k] * Second, values[k]);
    AppendHistory(source, "Trip.SDX", "SGNL", "Created a Signal Chart");
    const TActionSignal input = TakeActionSignal(source, 0);
    const double start = EncodeDate(2022, 1, 1) + EncodeTime(6, 0, 0, 0);
    auto chart = ResampleChart(input, start, 5, TIntervalUnit::Seconds);
    ASSERT_EQ(chart->ArrayCount(), 1);
    EXPECT_EQ(chart->Definition(0)->Description, "Sea");
    EXPECT_EQ(chart->Definition(0)->Decimals, 1);
    EXPECT_EQ(chart->PointCount(0), 5);
    EXPECT_EQ(DateTimeMs(chart->Point(0, 0).Time), DateTimeMs(start));
    EXPECT_EQ(DateTimeMs(chart->Point(0, 4).Time), DateTimeMs(start) + 20000);
    EXPECT_EQ(chart->Header0()->Recorder, "LOGGER 7");
    EXPECT_EQ(chart->Header0()->HeaderNumber34, 4);
    const THistoryList& history = chart->OperationHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1].Text, "Set Sampling Rate: start 2022-01-01T06:00:00.000, interval 5 s");
    EXPECT_THROW(ResampleChart(input, start, 0, TIntervalUnit::Seconds), Error);
}

TEST(IntervalUnits, Milliseconds) {
    EXPECT_EQ(IntervalUnitMs(TIntervalUnit::Milliseconds), 1);
    EXPECT_EQ(IntervalUnitMs(TIntervalUnit::Seconds), 1000);
    EXPECT_EQ(IntervalUnitMs(TIntervalUnit::Minutes), 60000);
    EXPECT_EQ(IntervalUnitMs(TIntervalUnit::Hours), 3600000);
    EXPECT_EQ(IntervalUnitMs(TIntervalUnit::Days), 86400000);
}

} // namespace
}  // namespace resample_test_file
