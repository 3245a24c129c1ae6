// Signal arithmetic, transforms and correlation as actions: the worked edge cases, result units,
// zero denominators, the refused scale, block results without "Diff", and the correlation chart.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/action_signal.h"
#include "actions/signal_arithmetic.h"
#include "actions/signal_correlation.h"
#include "actions/signal_transform.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "files/file_kind.h"
#include "model/signal_definition_manager.h"
#include "operations/operation_history.h"
#include "support/signal_values.h"

using wstest::SignalValues;
using namespace ws;

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace signal_arithmetic_test_file {

namespace {

// Day number that every test time counts from; times are kept in days, so each test adds seconds
// as multiples of Second (1/86400 of a day).
const double Day0 = EncodeDate(2021, 3, 14);
const double Second = 1.0 / 86400;

// One signal with the given values at the given second offsets (default 0, 1, 2 ...), numbered from 1.
std::unique_ptr<TSignalChartData> Chart(const std::vector<double>& values, const char* unit = "Celsius",
                                        std::vector<double> seconds = {}, int32_t firstTag = 0) {
    // Builds a chart holding one signal. The signal has its unit found or created by name, the
    // description "Sea", one decimal, point numbers from 1 and times at Day0 plus the given
    // seconds. A seconds list that is given must have at least as many entries as values, because
    // it is indexed by point. firstTag goes into HeaderNumber34, which the Average test uses as
    // the block size.
    auto c = std::make_unique<TSignalChartData>();
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("", std::string(unit), false, std::nullopt, std::nullopt));
    d->Description = "Sea";
    d->SetDecimals(1);
    c->AddSignal(std::move(d));
    // A fresh chart may have no first header yet, so one is made before the recorder and tag are
    // set.
    TChartFileHeader* h = c->Header0() ? c->Header0() : c->Headers().NewHeader();
    h->Recorder = "LOGGER 7";
    h->HeaderNumber34 = firstTag;
    // No offsets given: the points fall one second apart, starting at Day0.
    if (seconds.empty())
        for (size_t k = 0; k < values.size(); ++k) seconds.push_back(static_cast<double>(k));
    for (size_t k = 0; k < values.size(); ++k)
        c->AppendPoint(0, static_cast<int32_t>(k + 1), Day0 + seconds[k] * Second, values[k]);
    // Results copy this entry as their first history line, which the tests check before the entry
    // each action appends.
    AppendHistory(*c, "Trip.SDX", "SGNL", "Created a Signal Chart");
    return c;
}

// Only the operation and alignment are set; every other arithmetic option keeps its default, and
// the alignment defaults to Last Value.
TArithmeticParameters Op(TArithmeticOp op, TAlignMode align = TAlignMode::LastValue) {
    TArithmeticParameters p;
    p.Op = op;
    p.Align = align;
    return p;
}

// The three modes differ only when times do not match; here both sides share every time, so each
// point is a − a = 0. The mode is printed as a number if a check fails.
TEST(SignalArithmetic, SubtractingItselfGivesZeros) {
    auto a = Chart({1.5, -2, 7, 7});
    const TActionSignal s = TakeActionSignal(*a, 0);
    for (TAlignMode m : {TAlignMode::MatchTime, TAlignMode::LastValue, TAlignMode::Interpolate}) {
        const TArithmeticOutcome out = ArithmeticChart(s, s, Op(TArithmeticOp::Subtract, m));
        EXPECT_EQ(SignalValues(*out.Chart, 0), (std::vector<double>{0, 0, 0, 0})) << static_cast<int>(m);
    }
}

TEST(SignalArithmetic, AddingASignalThatStartsLater) {
    // B starts at A's third second: before it "Interpolate" adds 0 and "Last Value" B's first value.
    auto a = Chart({1, 2, 3, 4, 5});
    auto b = Chart({10, 20, 30}, "Celsius", {2, 3, 4});
    const TActionSignal sa = TakeActionSignal(*a, 0), sb = TakeActionSignal(*b, 0);
    // Interpolate: at 0 s and 1 s B has no value and 0 is added (1, 2); from 2 s on, 10, 20 and 30
    // are added (13, 24, 35).
    TArithmeticOutcome out = ArithmeticChart(sa, sb, Op(TArithmeticOp::Add, TAlignMode::Interpolate));
    EXPECT_EQ(SignalValues(*out.Chart, 0), (std::vector<double>{1, 2, 13, 24, 35}));
    // Last Value: before B starts, its first value 10 is used, giving 11 and 12; after that it is
    // the same as Interpolate.
    out = ArithmeticChart(sa, sb, Op(TArithmeticOp::Add, TAlignMode::LastValue));
    EXPECT_EQ(SignalValues(*out.Chart, 0), (std::vector<double>{11, 12, 13, 24, 35}));
    EXPECT_EQ(out.Chart->Definition(0)->Description, "Add Signals");
    // "Diff": result minus input.
    EXPECT_EQ(SignalValues(*out.Chart, 1), (std::vector<double>{10, 10, 10, 20, 30}));
    const THistoryList& h = out.Chart->OperationHistory();
    // The result keeps A's history and appends one entry, naming the operation, both descriptions
    // and the alignment of this call.
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].Text, "Created a Signal Chart");
    EXPECT_EQ(h[1].Text, "Add Signals: \"Sea\" plus \"Sea\", alignment Last Value");
}

TEST(SignalArithmetic, AbsoluteDifferenceAndProductUnit) {
    auto a = Chart({1, 5});
    auto b = Chart({3, 2}, "Meter");
    const TActionSignal sa = TakeActionSignal(*a, 0), sb = TakeActionSignal(*b, 0);
    TArithmeticParameters p = Op(TArithmeticOp::Subtract);
    p.AbsoluteDifference = true;
    // Absolute difference: |1 − 3| = 2 and |5 − 2| = 3.
    EXPECT_EQ(SignalValues(*ArithmeticChart(sa, sb, p).Chart, 0), (std::vector<double>{2, 3}));
    const TArithmeticOutcome m = ArithmeticChart(sa, sb, Op(TArithmeticOp::Multiply));
    // Product: 1·3 = 3 and 5·2 = 10. The unit joins both unit names with a middle dot, and the
    // Diff series (index 1) carries the same unit.
    EXPECT_EQ(SignalValues(*m.Chart, 0), (std::vector<double>{3, 10}));
    EXPECT_EQ(m.Chart->Definition(0)->UnitName(), sa.Definition->UnitName() + "\u00b7" + sb.Definition->UnitName());
    EXPECT_EQ(m.Chart->Definition(1)->UnitName(), m.Chart->Definition(0)->UnitName());
}

TEST(SignalArithmetic, DivideModesAndUnits) {
    struct Case {
        TDivideMode mode;
        TRatioUnit unit;
        double expected;
        const char* unitName;
    };
    // a = 5, b = -10, same unit.
    const Case cases[] = {
        {TDivideMode::Normal, TRatioUnit::Percent, -0.5, "No unit"},
        {TDivideMode::Absolute, TRatioUnit::Percent, 0.5, "No unit"},
        {TDivideMode::Ratio, TRatioUnit::Permille, 500, "Promille"},
        {TDivideMode::Ratio, TRatioUnit::Percent, 50, "Percent"},
        {TDivideMode::RelativeRatio, TRatioUnit::PartsPerMillion, 1.5e6, "Part per million"},
    };
    auto a = Chart({5});
    auto b = Chart({-10});
    // 5 / −10 gives −0.5 in Normal mode and 0.5 in Absolute mode. Ratio gives 0.5 as 500 per mille
    // or 50 percent. The relative ratio matches |5 − (−10)| / |−10| = 1.5, written as 1.5e6 parts
    // per million.
    for (const Case& c : cases) {
        TArithmeticParameters p = Op(TArithmeticOp::Divide);
        p.Mode = c.mode;
        p.RatioUnit = c.unit;
        const TArithmeticOutcome out = ArithmeticChart(TakeActionSignal(*a, 0), TakeActionSignal(*b, 0), p);
        EXPECT_DOUBLE_EQ(SignalValues(*out.Chart, 0)[0], c.expected) << c.unitName;
        EXPECT_EQ(out.Chart->Definition(0)->UnitName(), c.unitName);
    }
    // Different units: the normal mode and the chosen unit, whatever mode was asked for.
    auto m = Chart({-10}, "Meter");
    TArithmeticParameters p = Op(TArithmeticOp::Divide);
    p.Mode = TDivideMode::Ratio;
    // With unequal units, the result takes this chosen unit instead of a ratio unit.
    p.ResultUnit = SignalDefinitionManager().BuiltInUnit("Second");
    const TArithmeticOutcome out = ArithmeticChart(TakeActionSignal(*a, 0), TakeActionSignal(*m, 0), p);
    // ModeApplied reports the mode actually used, here Normal although Ratio was asked for: 5 /
    // −10 = −0.5.
    EXPECT_EQ(out.ModeApplied, TDivideMode::Normal);
    EXPECT_DOUBLE_EQ(SignalValues(*out.Chart, 0)[0], -0.5);
    EXPECT_EQ(out.Chart->Definition(0)->UnitName(), "Second");
}

TEST(SignalArithmetic, ZeroDenominatorsKeepThePreviousResult) {
    // b = 0 at the first point gives 0; later the previous result is repeated; never inf or NaN.
    auto a = Chart({4, 6, 9, 1, 8});
    auto b = Chart({0, 2, 0, 0, 4});
    // Match Time on equal times, traced point by point: 4/0 → 0 (first point), 6/2 = 3, 9/0 → 3,
    // 1/0 → 3, 8/4 = 2. That is three zero denominators.
    const TArithmeticOutcome out =
        ArithmeticChart(TakeActionSignal(*a, 0), TakeActionSignal(*b, 0), Op(TArithmeticOp::Divide, TAlignMode::MatchTime));
    EXPECT_EQ(SignalValues(*out.Chart, 0), (std::vector<double>{0, 3, 3, 3, 2}));
    EXPECT_EQ(out.ZeroDenominators, 3);
    // The count of zero denominators also appears in the appended history text.
    EXPECT_NE(out.Chart->OperationHistory().back().Text.find("3 point(s) with a zero denominator kept the previous value"),
              std::string::npos);
    // Match in time with no match aligns 0: the same rule.
    auto late = Chart({2}, "Celsius", {100});
    const TArithmeticOutcome none = ArithmeticChart(TakeActionSignal(*a, 0), TakeActionSignal(*late, 0),
                                                    Op(TArithmeticOp::Divide, TAlignMode::MatchTime));
    for (double v : SignalValues(*none.Chart, 0)) EXPECT_EQ(v, 0);
}

TEST(SignalArithmetic, EmptySecondSignalLeavesTheValues) {
    auto a = Chart({1, 2});
    auto b = Chart({});
    // An empty B leaves A's values unchanged, and the unit stays A's own instead of a product
    // unit.
    const TArithmeticOutcome out =
        ArithmeticChart(TakeActionSignal(*a, 0), TakeActionSignal(*b, 0), Op(TArithmeticOp::Multiply));
    EXPECT_EQ(SignalValues(*out.Chart, 0), (std::vector<double>{1, 2}));
    EXPECT_EQ(out.Chart->Definition(0)->UnitName(), "Celsius");
}

TEST(SignalTransform, ScaleSquareAndRefusals) {
    auto a = Chart({-1, 2, 4});
    const TActionSignal s = TakeActionSignal(*a, 0);
    TTransformParameters p;
    p.Scale.Offset = 1;
    p.Scale.Factor = -2;
    // Offset first, then factor: (−1 + 1)·−2 = 0, (2 + 1)·−2 = −6 and (4 + 1)·−2 = −10.
    EXPECT_EQ(SignalValues(*TransformChart(s, p), 0), (std::vector<double>{0, -6, -10}));
    p.Scale.Divide = true;
    p.Scale.Absolute = true;
    p.Scale.Unit = SignalDefinitionManager().BuiltInUnit("Meter");
    p.Scale.Decimals = 3;
    // Dividing with absolute values gives |(v + 1) / −2|, which is 0, 1.5 and 2.5. The unit,
    // decimals and description are replaced, and the history text lists each option.
    auto scaled = TransformChart(s, p);
    EXPECT_EQ(SignalValues(*scaled, 0), (std::vector<double>{0, 1.5, 2.5}));
    EXPECT_EQ(scaled->Definition(0)->UnitName(), "Meter");
    EXPECT_EQ(scaled->Definition(0)->Decimals, 3);
    EXPECT_EQ(scaled->Definition(0)->Description, "Scale Filter");
    EXPECT_EQ(scaled->OperationHistory().back().Text, "Scale Filter: (value + 1) / -2, absolute, unit Meter, 3 decimal(s)");
    // Dividing by 0 would write no numbers: refused.
    p.Scale.Factor = 0;
    // A factor of 0 throws Error only when dividing; multiplying by 0 goes through. A NaN offset
    // is refused even when multiplying.
    EXPECT_THROW(TransformChart(s, p), Error);
    p.Scale.Divide = false;
    EXPECT_NO_THROW(TransformChart(s, p));
    p.Scale.Offset = std::nan("");
    EXPECT_THROW(TransformChart(s, p), Error);

    TTransformParameters sq;
    sq.Op = TTransformOp::Square;
    // Squaring gives 1, 4 and 16, and the unit is joined with itself: Celsius·Celsius.
    auto squared = TransformChart(s, sq);
    EXPECT_EQ(SignalValues(*squared, 0), (std::vector<double>{1, 4, 16}));
    EXPECT_EQ(squared->Definition(0)->UnitName(), "Celsius\u00b7Celsius");
}

TEST(SignalTransform, AverageBlocksMakeOneSignal) {
    // Ten points, block size 4 (the first tag): means of 0-3, 4-7 and 8-9 at the times of 0, 4 and 8.
    auto a = Chart({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "Celsius", {}, 4);
    const TActionSignal s = TakeActionSignal(*a, 0);
    TTransformParameters p;
    p.Op = TTransformOp::Average;
    // The result holds one signal only, with no Diff series beside it.
    auto avg = TransformChart(s, p);
    ASSERT_EQ(avg->ArrayCount(), 1);
    EXPECT_EQ(avg->Definition(0)->Description, "Average");
    // Means: (1+2+3+4)/4 = 2.5, (5+6+7+8)/4 = 6.5 and (9+10)/2 = 9.5. The short last block is
    // averaged over its own two points.
    EXPECT_EQ(SignalValues(*avg, 0), (std::vector<double>{2.5, 6.5, 9.5}));
    // The second mean carries the number of the block's first point: index 4, numbered 5.
    EXPECT_EQ(avg->Point(0, 1).Number, 5);
    EXPECT_DOUBLE_EQ(avg->Point(0, 2).Time, s.Times[8]);
    // The block size used is written to HeaderNumber33 of the result.
    EXPECT_EQ(avg->Header0()->HeaderNumber33, 4);
    EXPECT_EQ(avg->OperationHistory().front().Text, "Created a Signal Chart");
    EXPECT_EQ(avg->OperationHistory().back().Text, "Average: mean of blocks of 4 points, 3 point(s)");
    // A given block overrides the tag; 0 is the whole signal.
    p.Block = 0;
    // Block 0 means the whole signal: 55/10 = 5.5. A negative block throws Error.
    EXPECT_EQ(SignalValues(*TransformChart(s, p), 0), (std::vector<double>{5.5}));
    p.Block = -1;
    EXPECT_THROW(TransformChart(s, p), Error);
}

TEST(SignalTransform, RateOfChangeAndDerivative) {
    // Points 30 s apart: value change per minute is twice the step.
    auto a = Chart({0, 1, 3, 3, 3, 3}, "Celsius", {0, 30, 60, 60, 90, 120});
    const TActionSignal s = TakeActionSignal(*a, 0);
    TTransformParameters p;
    p.Op = TTransformOp::RateOfChange;
    // Points 30 s (half a minute) apart: (1 − 0)/0.5 = 2 and (3 − 1)/0.5 = 4. The first point has
    // no predecessor and gives 0.
    const std::vector<double> roc = SignalValues(*TransformChart(s, p), 0);
    EXPECT_EQ(roc[0], 0);
    // Day numbers near 44,000 hold times to about 1e-11 day: the minutes between points to 1e-8 relative.
    EXPECT_NEAR(roc[1], 2, 1e-6);
    EXPECT_NEAR(roc[2], 4, 1e-6);
    // The fourth point shares the third's time and value, and 0 is expected.
    EXPECT_EQ(roc[3], 0);  // the same time: 0 / 100,000,000
    p.Op = TTransformOp::Derivative;
    auto c = Chart({8, 8, 8, 8, 8, 8});
    EXPECT_EQ(SignalValues(*TransformChart(TakeActionSignal(*c, 0), p), 0), (std::vector<double>{2, 3, 3, 2, 0, 0}));
}

TEST(SignalCorrelation, SevenSeriesAndCoefficients) {
    auto a = Chart({1, 2, 3, 4, 5});
    auto b = Chart({2, 4, 5, 4, 5, 99}, "Meter", {0, 1, 2, 3, 4, 50});
    // B's extra point at 50 s has no partner in A, so 5 pairs are used.
    const TCorrelationOutcome out = CorrelationChart(TakeActionSignal(*a, 0), TakeActionSignal(*b, 0));
    ASSERT_TRUE(out.Chart);
    // The correlation result is an ODX chart of seven series. A and B are copied with their own
    // point counts, and with no period given the five coefficient series stay empty.
    EXPECT_EQ(out.Chart->Kind(), TFileKind::ODX);
    ASSERT_EQ(out.Chart->DefinitionCount(), 7);
    const char* names[] = {"Signal A", "Signal B", "Covariance", "Pearson's r", "Spearman's rho", "Kendall tau",
                           "Number of points"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out.Chart->Definition(i)->Description, names[i]);
    EXPECT_EQ(out.Chart->PointArray(0).Count(), 5);
    EXPECT_EQ(out.Chart->PointArray(1).Count(), 6);
    // The unpartnered point keeps its place in B's copy but with Number 0.
    EXPECT_EQ(out.Chart->PointArray(1).Points()[5].Number, 0);
    for (int i = 2; i < 7; ++i) EXPECT_EQ(out.Chart->PointArray(i).Count(), 0);
    EXPECT_EQ(out.Chart->Definition(2)->Decimals, 4);
    EXPECT_EQ(out.Chart->Definition(6)->UnitName(), "Point count");
    // The point at 50 s has no partner: the hand-computed case of correlation_test.
    EXPECT_EQ(out.Coefficients.Pairs, 5);
    // With means 3 and 4, the deviations are (−2,−1,0,1,2) and (−2,0,1,0,1). Their product sum is
    // 6 and the squared sums are 10 and 6, so r = 6/√60 ≈ 0.7746 and the covariance is 6/(5 − 1) =
    // 1.5.
    EXPECT_NEAR(out.Coefficients.Pearson, 6 / std::sqrt(60.0), 1e-15);
    const std::string text = out.Chart->OperationHistory().back().Text;
    EXPECT_NE(text.find("5 pair(s) matched in time, covariance 1.5000, Pearson's r 0.7746"), std::string::npos) << text;
    // The chart's description is the same text as its last history entry.
    EXPECT_EQ(out.Chart->Description(), text);
}

// Minute periods: seconds 0-40, 60-100 and 120. Hand computation: minute 0 pairs (1,1) (2,2) (3,4): covariance
// 3/2, r 9/sqrt(84), rho 1, tau 1; minute 1 pairs (4,3) (5,0) (6,5): covariance 1, r 6/sqrt(228), rho 1/2,
// tau 1/3; minute 2 has one pair: only its count.
TEST(SignalCorrelation, CoefficientsPerPeriod) {
    const std::vector<double> seconds{0, 20, 40, 60, 80, 100, 120};
    auto a = Chart({1, 2, 3, 4, 5, 6, 7}, "Celsius", seconds);
    auto b = Chart({1, 2, 4, 3, 0, 5, 7}, "Meter", seconds);
    // One-minute periods: each coefficient series gets one point per period, timed at the period
    // start.
    const TCorrelationOutcome out = CorrelationChart(TakeActionSignal(*a, 0), TakeActionSignal(*b, 0),
                                                     TTimePeriod{TTimePeriodType::tpMin, 1});
    struct Expected {
        int32_t Series;
        std::vector<double> Values, Seconds;
    };
    const Expected table[] = {
        {2, {1.5, 1}, {0, 60}},
        {3, {9 / std::sqrt(84.0), 6 / std::sqrt(228.0)}, {0, 60}},
        {4, {1, 0.5}, {0, 60}},
        {5, {1, 1.0 / 3}, {0, 60}},
        {6, {3, 3, 1}, {0, 60, 120}},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.Series);
        const auto points = out.Chart->PointArray(e.Series).Points();
        ASSERT_EQ(points.size(), e.Values.size());
        for (size_t k = 0; k < points.size(); ++k) {
            EXPECT_NEAR(points[k].Value, e.Values[k], 1e-12);
            // Times are compared in days; 1e-9 day is under 0.1 ms.
            EXPECT_NEAR(points[k].Time, Day0 + e.Seconds[k] * Second, 1e-9);
        }
    }
    // Pairs counts all 7 matched pairs over the whole span, not one period.
    EXPECT_EQ(out.Coefficients.Pairs, 7);
    const std::string text = out.Chart->OperationHistory().back().Text;
    EXPECT_NE(text.find("per period of Minute: 3 period(s)"), std::string::npos) << text;
    // The whole span as one period: one point each, the overall coefficients.
    const TCorrelationOutcome whole = CorrelationChart(TakeActionSignal(*a, 0), TakeActionSignal(*b, 0),
                                                       TTimePeriod{TTimePeriodType::tpWhole, 1});
    ASSERT_EQ(whole.Chart->PointArray(3).Count(), 1);
    EXPECT_EQ(whole.Chart->PointArray(3).Points()[0].Value, whole.Coefficients.Pearson);
    EXPECT_EQ(whole.Chart->PointArray(6).Points()[0].Value, 7);
}

} // namespace
}  // namespace signal_arithmetic_test_file
