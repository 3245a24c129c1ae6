#pragma once
// Signal comparison: each point of a signal against the other signal's value at that time, by
// absolute difference, relative difference or ratio, tested against a level.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/signal_point.h"

namespace ws {

enum class TComparisonMeasure { Absolute, Relative, Ratio };

struct TComparisonParameters {
    double Level = 1;
    int Relation = -1;          // the wanted three-way result of measure against level
    bool Negate = false;        // the test is that the result is not Relation
    TComparisonMeasure Measure = TComparisonMeasure::Absolute;
    bool LargerAsDenominator = true;  // "Larger value defines denominator" (Relative and Ratio)
    bool DiscardZeroes = false;
};

// "<" (-1), ">" (1), "=" (0), "<=" (1, negated), ">=" (-1, negated); ws::Error for another text.
void SetRelation(TComparisonParameters& p, const std::string& sign);
std::string RelationSign(const TComparisonParameters& p);
// "Absolute", "Relative", "Ratio"; ws::Error for another text (any case).
TComparisonMeasure ParseMeasure(const std::string& name);
std::string MeasureName(TComparisonMeasure m);
// The measure signal's name: "Absolute", "Relative (%)", "Ratio (%)".
std::string MeasureSignalName(TComparisonMeasure m);

// -1, 0 or 1; equal within a relative 1e-12 (at least 1e-15 absolute).
int CompareWithTolerance(double a, double b);

struct TComparisonOutcome {
    std::vector<double> Outcome;  // 1 where the test holds, else 0
    std::vector<double> Measure;
    int64_t Ones = 0;
};

// For every source point the other value is that of the other's last point not later than it (its
// first point when none is that early). other must not be empty; both in time order.
TComparisonOutcome CompareSignalValues(std::span<const SignalPoint> source, std::span<const SignalPoint> other,
                                       const TComparisonParameters& p);

} // namespace ws
