// The actions on a chart: the result chart's signals, tags and history, logger data giving only the
// signal used, the Kaiser filter's sampling frequency, and the smoothing family's edge cases.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/action_signal.h"
#include "actions/digital_filter.h"
#include "actions/smoothing_filter.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "operations/operation_history.h"

using namespace ws;

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace signal_actions_test_file {

namespace {

const double Day0 = EncodeDate(2021, 3, 14);

// One signal "Sea" (Celsius, 1 decimal) with the given values one second apart, numbered from 1, a
// first tag and one history entry of its own.
std::unique_ptr<TSignalChartData> Chart(const std::vector<double>& values, int32_t firstTag = 0) {
    auto c = std::make_unique<TSignalChartData>();
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = "Sea";
    d->SetDecimals(1);
    c->AddSignal(std::move(d));
    TChartFileHeader* h = c->Header0() ? c->Header0() : c->Headers().NewHeader();
    h->Recorder = "LOGGER 7";
    h->HeaderNumber34 = firstTag;
    for (size_t k = 0; k < values.size(); ++k)
        c->AppendPoint(0, static_cast<int32_t>(k + 1), Day0 + static_cast<double>(k) / 86400, values[k]);
    AppendHistory(*c, "Trip.SDX", "SGNL", "Created a Signal Chart");
    return c;
}

std::vector<double> Values(const TSignalChartData& c, int32_t signal) {
    std::vector<double> v;
    for (const SignalPoint& p : c.PointArray(signal).Points()) v.push_back(p.Value);
    return v;
}

TEST(ActionResultChart, HoldsResultDiffTagsAndHistory) {
    auto source = Chart({1, 2, 3, 4, 5}, 0);
    const TActionSignal input = TakeActionSignal(*source, 0);
    auto result = CentralMovingAverageChart(input, 3, 1);
    ASSERT_EQ(result->ArrayCount(), 2);
    EXPECT_EQ(result->Definition(0)->Description, "Moving Average Filter");
    EXPECT_EQ(result->Definition(1)->Description, "Diff");
    EXPECT_EQ(result->Definition(0)->Decimals, 1);
    EXPECT_EQ(result->Definition(0)->UnitName(), source->Definition(0)->UnitName());
    EXPECT_EQ(Values(*result, 0), (std::vector<double>{1.5, 2, 3, 4, 4.5}));
    EXPECT_EQ(Values(*result, 1), (std::vector<double>{0.5, 0, 0, 0, -0.5}));
    EXPECT_EQ(result->Point(0, 4).Number, 5);
    EXPECT_DOUBLE_EQ(result->Point(0, 4).Time, source->Point(0, 4).Time);
    EXPECT_EQ(result->Header0()->Recorder, "LOGGER 7");
    const THistoryList& h = result->OperationHistory();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].Text, "Created a Signal Chart");
    EXPECT_EQ(h[1].Code, "FILTER");
    EXPECT_EQ(h[1].Text, "Moving Average Filter: window length 3, 1 repetition(s)");
    EXPECT_EQ(h[1].Source, "Trip.SDX\\UnSaved");
}

TEST(ActionSignal, RefusesSignalsThatDoNotExist) {
    auto source = Chart({1, 2});
    try {
        TakeActionSignal(*source, 1);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Signal index 1 is out of range: the chart has 1 signal(s)");
    }
}

TEST(DigitalFilterAction, ButterworthRestartsAtTheFirstTag) {
    // First tag 3: blocks of three points, the first point of each block is b[0] x.
    auto source = Chart({1, 2, 3, 4, 5, 6, 7}, 3);
    const TActionSignal input = TakeActionSignal(*source, 0);
    TFilterParameters p;
    p.Type = TFilterType::ButterLow;
    p.Order = 2;
    p.Cutoff = 0.2;
    const TFilterOutcome out = FilterSignal(input, p);
    for (int i : {0, 3, 6}) EXPECT_DOUBLE_EQ(out.Chart->Point(0, i).Value, out.Design.B[0] * (i + 1)) << i;
    EXPECT_EQ(out.Chart->Header0()->HeaderNumber33, 3);
    EXPECT_EQ(out.Chart->Header0()->HeaderNumber34, 3);
    EXPECT_EQ(out.Chart->OperationHistory().back().Text,
              "Low Pass Filter: Butterworth, order 2, cut-off 0.2, scaled c coefficients");
}

TEST(DigitalFilterAction, KaiserTakesItsSamplingFrequency) {
    // First tag 10 as the sampling frequency; fc 140 is limited to 5: a delay of two samples.
    auto source = Chart({5, 1, 2, 3, 4, 6}, 10);
    TFilterParameters p;
    p.Type = TFilterType::KaiserLow;
    p.Cutoff = 140;
    const TFilterOutcome out = FilterSignal(TakeActionSignal(*source, 0), p);
    EXPECT_EQ(out.Design.SamplingHz, 10);
    EXPECT_EQ(out.Chart->Definition(0)->Decimals, 2);
    const std::vector<double> expected = {5, 5, 5, 1, 2, 3};
    const std::vector<double> got = Values(*out.Chart, 0);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-12) << i;
    // Without a first tag or a given frequency the filter is refused.
    auto untagged = Chart({1, 2, 3}, 0);
    EXPECT_THROW(FilterSignal(TakeActionSignal(*untagged, 0), p), Error);
    p.SamplingHz = 10;
    EXPECT_NO_THROW(FilterSignal(TakeActionSignal(*untagged, 0), p));
}

TEST(SmoothingActions, RoundOffSpikeAndSmoothing) {
    auto source = Chart({2.25, 2.3, 0, 5, 0}, 0);
    const TActionSignal input = TakeActionSignal(*source, 0);
    // Steps of 0.5: 2.25 -> 2 (4.5 steps, half to even), 2.3 -> 2.5.
    TRoundOffParameters r;
    r.FloatingPoint = true;
    r.DecimalPlace = 1;
    r.BaseNumber = 5;
    auto rounded = RoundOffChart(input, r);
    EXPECT_EQ(Values(*rounded, 0), (std::vector<double>{2, 2.5, 0, 5, 0}));
    EXPECT_EQ(rounded->Definition(0)->Description, "Sea");
    EXPECT_EQ(rounded->Definition(0)->Decimals, 1);
    r.BaseNumber = 6;
    EXPECT_THROW(RoundOffChart(input, r), Error);
    // The largest value 5 has no fractional part: the dialog starts with "Integer".
    EXPECT_FALSE(RoundOffStartsFloating(input));
    auto fractional = Chart({1, 2.5});
    EXPECT_TRUE(RoundOffStartsFloating(TakeActionSignal(*fractional, 0)));

    TSpikeParameters s;
    s.Amplitude = 1;
    s.Time = 1;
    s.RelativeToDuration = false;
    int64_t spikes = 0;
    auto despiked = SpikeFilterChart(input, s, &spikes);
    EXPECT_EQ(spikes, 1);
    EXPECT_EQ(Values(*despiked, 0)[3], 0);
    EXPECT_EQ(despiked->OperationHistory().back().Code, "SSpF");
    EXPECT_EQ(despiked->OperationHistory().back().Text, "Single Spike Filter (unit/time): 1/1Sec");

    auto smoothed = SmoothingChart(input, {});
    const THistoryList& h = smoothed->OperationHistory();
    ASSERT_GE(h.size(), 16u);
    EXPECT_EQ(h[1].Code, "SGNL");
    EXPECT_EQ(h[h.size() - 2].Text, "Operation: Smoothing Filter applied, with stepsize: 1.1 x Resolution");
    EXPECT_EQ(h.back().Text, std::string(66, '-'));
}

TEST(SmoothingActions, WindowsAndRepeatsAreBounded) {
    auto source = Chart({1, 2, 3});
    const TActionSignal input = TakeActionSignal(*source, 0);
    EXPECT_THROW(CentralMovingAverageChart(input, 0, 1), Error);
    EXPECT_THROW(CentralMovingAverageChart(input, 3, 0), Error);
    EXPECT_THROW(CentralMovingAverageChart(input, 3, 1001), Error);
    EXPECT_THROW(TrailingMovingAverageChart(input, 0), Error);
    // W = 10 on three points is reduced to 5.
    EXPECT_EQ(Values(*CentralMovingAverageChart(input, 10, 1), 0), (std::vector<double>{2, 2, 2}));
}

} // namespace
}  // namespace signal_actions_test_file
