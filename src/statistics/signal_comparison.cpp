/*
 * Parses and names the comparison settings and runs the pointwise test. CompareSignalValues walks
 * the other signal with one forward index and takes a measure from each source value and its
 * partner. It tests that measure against the level through CompareWithTolerance, matches the
 * three-way result against Relation and flips it by Negate.
 */
#include "statistics/signal_comparison.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/regional_settings.h"

namespace ws {

void SetRelation(TComparisonParameters& p, const std::string& sign) {
    // "<=" is stored as not greater and ">=" as not less, so every relation reduces to one
    // three-way result and a flag.
    if (sign == "<") p.Relation = -1, p.Negate = false;
    else if (sign == ">") p.Relation = 1, p.Negate = false;
    else if (sign == "=") p.Relation = 0, p.Negate = false;
    else if (sign == "<=") p.Relation = 1, p.Negate = true;
    else if (sign == ">=") p.Relation = -1, p.Negate = true;
    else throw Error("Unknown relation '" + sign + "': use <, >, =, <= or >=");
}

std::string RelationSign(const TComparisonParameters& p) {
    // A negated equality gives "<>", though SetRelation never sets it.
    if (p.Negate) return p.Relation == 1 ? "<=" : p.Relation == -1 ? ">=" : "<>";
    return p.Relation == -1 ? "<" : p.Relation == 1 ? ">" : "=";
}

TComparisonMeasure ParseMeasure(const std::string& name) {
    const std::string n = LowerCase(name);
    if (n == "absolute") return TComparisonMeasure::Absolute;
    if (n == "relative") return TComparisonMeasure::Relative;
    if (n == "ratio") return TComparisonMeasure::Ratio;
    throw Error("Unknown measure '" + name + "': use absolute, relative or ratio");
}

std::string MeasureName(TComparisonMeasure m) {
    switch (m) {
    case TComparisonMeasure::Absolute: return "Absolute";
    case TComparisonMeasure::Relative: return "Relative";
    case TComparisonMeasure::Ratio: return "Ratio";
    }
    return "";
}

std::string MeasureSignalName(TComparisonMeasure m) {
    return m == TComparisonMeasure::Absolute ? "Absolute" : MeasureName(m) + " (%)";
}

int CompareWithTolerance(double a, double b) {
    // The tolerance scales with the smaller magnitude: 1e6 against 1e6 + 1e-7 has a tolerance of
    // 1e-6 and compares as equal.
    const double tolerance = std::max(std::min(std::abs(a), std::abs(b)) * 1e-12, 1e-15);
    if (std::abs(a - b) <= tolerance) return 0;
    return a < b ? -1 : 1;
}

TComparisonOutcome CompareSignalValues(std::span<const SignalPoint> source, std::span<const SignalPoint> other,
                                       const TComparisonParameters& p) {
    TComparisonOutcome out;
    if (other.empty()) throw Error("The signal to compare to has no points");
    out.Outcome.resize(source.size());
    out.Measure.resize(source.size());
    size_t j = 0;  // the other's last point not later than the source point
    for (size_t i = 0; i < source.size(); ++i) {
        const double t = source[i].Time;
        while (j + 1 < other.size() && (other[j + 1].Time <= t || SameTime(other[j + 1].Time, t))) ++j;
        double s = source[i].Value, o = other[j].Value;
        const double sourceValue = s, otherValue = o;
        // Swapping makes the larger value the denominator: s = 50, o = 100 becomes s = 100, o =
        // 50, giving a relative 50 % and a ratio 50 %.
        if (p.LargerAsDenominator && p.Measure != TComparisonMeasure::Absolute && s < o) std::swap(s, o);
        double m = 0;
        bool holds;
        if (p.Measure == TComparisonMeasure::Absolute) {
            m = std::abs(s - o);
            holds = (CompareWithTolerance(m, p.Level) == p.Relation) != p.Negate;
        } else if (s == 0) {
            holds = o == 0;
        } else {
            m = p.Measure == TComparisonMeasure::Relative ? std::abs((s - o) / s) * 100 : std::abs(o / s) * 100;
            holds = (CompareWithTolerance(m, p.Level) == p.Relation) != p.Negate;
        }
        // Uses the values from before the swap, so a zero on either side discards the point.
        if (holds && p.DiscardZeroes && (sourceValue == 0 || otherValue == 0)) holds = false;
        out.Outcome[i] = holds ? 1 : 0;
        out.Measure[i] = m;
        out.Ones += holds ? 1 : 0;
    }
    return out;
}

} // namespace ws
