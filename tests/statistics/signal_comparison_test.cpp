// Signal comparison: the other value at each source point, the three measures, the larger value as
// denominator, the relations and the zero rules, against hand-computed values.
#include <gtest/gtest.h>

#include <vector>

#include "core/errors.h"
#include "statistics/signal_comparison.h"

using namespace ws;

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace signal_comparison_test_file {

namespace {

constexpr double T0 = 45000, Min = 1.0 / 1440;

std::vector<SignalPoint> Points(std::vector<double> values, double offset = 0) {
    std::vector<SignalPoint> out;
    for (size_t i = 0; i < values.size(); ++i)
        out.push_back(MakePoint(static_cast<int32_t>(i + 1), values[i], T0 + offset + static_cast<double>(i) * Min));
    return out;
}

TComparisonParameters Params(TComparisonMeasure m, const std::string& relation, double level, bool larger = true) {
    TComparisonParameters p;
    p.Measure = m;
    SetRelation(p, relation);
    p.Level = level;
    p.LargerAsDenominator = larger;
    return p;
}

TEST(SignalComparison, RatioWithTheLargerValueAsDenominatorIsSymmetric) {
    // 5 against 10 and 10 against 5: 5 / 10 · 100 = 50 either way.
    const auto p = Params(TComparisonMeasure::Ratio, "=", 50);
    const auto a = CompareSignalValues(Points({5}), Points({10}), p);
    const auto b = CompareSignalValues(Points({10}), Points({5}), p);
    EXPECT_DOUBLE_EQ(a.Measure[0], 50);
    EXPECT_DOUBLE_EQ(b.Measure[0], 50);
    EXPECT_EQ(a.Ones + b.Ones, 2);
    // Without the swap: 10 against 5 is 5 / 10 = 50 %, 5 against 10 is 200 %.
    const auto c = CompareSignalValues(Points({5}), Points({10}), Params(TComparisonMeasure::Ratio, "=", 50, false));
    EXPECT_DOUBLE_EQ(c.Measure[0], 200);
}

TEST(SignalComparison, MeasuresAndRelations) {
    // Source 4 against 5: absolute 1, relative |(5 − 4) / 5| · 100 = 20 (larger 5 as s), ratio 80.
    struct Case {
        TComparisonMeasure m;
        const char* relation;
        double level, measure, outcome;
    } cases[] = {
        {TComparisonMeasure::Absolute, "<", 1.5, 1, 1},  {TComparisonMeasure::Absolute, ">", 1.5, 1, 0},
        {TComparisonMeasure::Absolute, "=", 1, 1, 1},    {TComparisonMeasure::Absolute, "<=", 1, 1, 1},
        {TComparisonMeasure::Absolute, ">=", 1, 1, 1},   {TComparisonMeasure::Absolute, ">=", 1.01, 1, 0},
        {TComparisonMeasure::Relative, ">", 19, 20, 1},  {TComparisonMeasure::Relative, "<", 19, 20, 0},
        {TComparisonMeasure::Ratio, "<=", 80, 80, 1},    {TComparisonMeasure::Ratio, ">", 80, 80, 0},
    };
    for (const Case& c : cases) {
        const auto r = CompareSignalValues(Points({4}), Points({5}), Params(c.m, c.relation, c.level));
        EXPECT_NEAR(r.Measure[0], c.measure, 1e-12) << MeasureName(c.m) << c.relation;
        EXPECT_EQ(r.Outcome[0], c.outcome) << MeasureName(c.m) << c.relation << c.level;
    }
}

TEST(SignalComparison, OtherValueIsTheLastNotLater) {
    // Other at minutes 0.5, 1.5, 2.5 (10, 20, 30); source at 0, 1, 2, 3: 10 (first, none earlier), 10,
    // 20, 30.
    const auto r = CompareSignalValues(Points({0, 0, 0, 0}), Points({10, 20, 30}, 0.5 * Min),
                                       Params(TComparisonMeasure::Absolute, ">", 0));
    EXPECT_EQ(r.Measure, (std::vector<double>{10, 10, 20, 30}));
}

TEST(SignalComparison, ZeroRules) {
    // Relative with a zero denominator: m = 0 and the test is whether the other is 0 too.
    auto p = Params(TComparisonMeasure::Relative, ">", 50, false);
    auto r = CompareSignalValues(Points({0, 0}), Points({0, 0}), p);
    EXPECT_EQ(r.Outcome, (std::vector<double>{1, 1}));
    r = CompareSignalValues(Points({0}), Points({3}), p);
    EXPECT_EQ(r.Outcome[0], 0);
    EXPECT_EQ(r.Measure[0], 0);
    // Discard zeroes: a holding test with a zero value gives 0.
    p = Params(TComparisonMeasure::Absolute, ">", 1);
    p.DiscardZeroes = true;
    r = CompareSignalValues(Points({0, 2}), Points({5, 5}), p);
    EXPECT_EQ(r.Outcome, (std::vector<double>{0, 1}));
    EXPECT_EQ(r.Ones, 1);
}

TEST(SignalComparison, RefusesUnknownTextsAndAnEmptyOther) {
    TComparisonParameters p;
    EXPECT_THROW(SetRelation(p, "=<"), Error);
    EXPECT_THROW(ParseMeasure("difference"), Error);
    EXPECT_EQ(ParseMeasure("RATIO"), TComparisonMeasure::Ratio);
    EXPECT_THROW(CompareSignalValues(Points({1}), {}, p), Error);
    for (const char* s : {"<", ">", "=", "<=", ">="}) {
        SetRelation(p, s);
        EXPECT_EQ(RelationSign(p), s);
    }
}

} // namespace
}  // namespace signal_comparison_test_file
