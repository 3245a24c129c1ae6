/*
 * Combines two action signals point by point. B is aligned onto A's times by AlignSeries, then
 * added to, subtracted from, multiplied with or divided into A in one result buffer. The result
 * chart gets a unit chosen from the operation and the two units, and a history line describing it.
 * Text keys map to the enums in both directions through small tables. Division uses the requested
 * mode only when both signals have the same kind of unit, and counts the points whose denominator
 * was zero.
 */
#include "actions/signal_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "actions/action_result_chart.h"
#include "actions/action_signal.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "model/signal_definition.h"
#include "model/signal_definition_manager.h"

namespace ws {

namespace {

// A text key with the enumerator's integer value.
struct KeyText {
    const char* Key;
    int Value;
};

// Exact, case-sensitive match; out is left untouched when no row matches.
template <class E, size_t N>
bool ParseKey(const KeyText (&table)[N], const std::string& key, E& out) {
    for (const KeyText& k : table)
        if (key == k.Key) {
            out = static_cast<E>(k.Value);
            return true;
        }
    return false;
}

// An empty string for a value with no row.
template <class E, size_t N>
std::string KeyOf(const KeyText (&table)[N], E value) {
    for (const KeyText& k : table)
        if (k.Value == static_cast<int>(value)) return k.Key;
    return {};
}

// The numbers are cast straight to the enums, so each must equal its enumerator's value.
const KeyText OpKeys[] = {{"add", 0}, {"subtract", 1}, {"multiply", 2}, {"divide", 3}};
const KeyText AlignKeys[] = {{"last", 0}, {"interpolate", 1}, {"match", 2}};
const KeyText ModeKeys[] = {{"normal", 0}, {"absolute", 1}, {"ratio", 2}, {"relative", 3}};
const KeyText RatioKeys[] = {{"%", 0}, {"permille", 1}, {"ppm", 2}};

// False when either signal has no definition.
bool SameUnit(const TActionSignal& a, const TActionSignal& b) {
    return a.Definition && b.Definition && a.Definition->SameKind(*b.Definition);
}

// nullptr for a value outside the enum.
SignalUnitPtr RatioUnitOf(TRatioUnit unit) {
    switch (unit) {
    case TRatioUnit::Percent: return SignalDefinitionManager().BuiltInUnit("Percent");
    case TRatioUnit::Permille: return SignalDefinitionManager().BuiltInUnit("Promille");
    case TRatioUnit::PartsPerMillion: return SignalDefinitionManager().BuiltInUnit("Part per million");
    }
    return nullptr;
}

const char* ModeText(TDivideMode mode) {
    switch (mode) {
    case TDivideMode::Normal: return "Normal";
    case TDivideMode::Absolute: return "Absolute";
    case TDivideMode::Ratio: return "Ratio";
    case TDivideMode::RelativeRatio: return "Relative ratio";
    }
    return "";
}

// Divides with the rule for zero denominators: the previous result (0 at the start) is kept. out may
// be b.
template <class F>
int64_t DivideInto(std::span<const double> a, std::span<const double> b, std::span<double> out, F quotient) {
    int64_t kept = 0;
    double previous = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // A zero denominator never calls the quotient. An infinite or NaN quotient is treated the
        // same way: it keeps the previous value and is counted. Example: a = {4, 6, 8}, b = {2, 0,
        // 4} give {2, 2, 2}, with 1 kept.
        const double q = b[i] != 0 ? quotient(a[i], b[i]) : previous;
        if (b[i] == 0 || !std::isfinite(q)) {
            out[i] = previous;
            ++kept;
        } else {
            out[i] = q;
            previous = q;
        }
    }
    return kept;
}

} // namespace

std::string ArithmeticResultName(TArithmeticOp op) {
    switch (op) {
    case TArithmeticOp::Add: return "Add Signals";
    case TArithmeticOp::Subtract: return "Subtract Signals";
    case TArithmeticOp::Multiply: return "Multiply Signals";
    case TArithmeticOp::Divide: return "Divide Signals";
    }
    return {};
}

std::string ArithmeticOpKey(TArithmeticOp op) { return KeyOf(OpKeys, op); }
bool ParseArithmeticOp(const std::string& key, TArithmeticOp& op) { return ParseKey(OpKeys, key, op); }
std::string AlignModeKey(TAlignMode mode) { return KeyOf(AlignKeys, mode); }
bool ParseAlignMode(const std::string& key, TAlignMode& mode) { return ParseKey(AlignKeys, key, mode); }
std::string DivideModeKey(TDivideMode mode) { return KeyOf(ModeKeys, mode); }
bool ParseDivideMode(const std::string& key, TDivideMode& mode) { return ParseKey(ModeKeys, key, mode); }
std::string RatioUnitKey(TRatioUnit unit) { return KeyOf(RatioKeys, unit); }
bool ParseRatioUnit(const std::string& key, TRatioUnit& unit) { return ParseKey(RatioKeys, key, unit); }

std::string AlignModeText(TAlignMode mode) {
    switch (mode) {
    case TAlignMode::LastValue: return "Last Value";
    case TAlignMode::Interpolate: return "Interpolate";
    case TAlignMode::MatchTime: return "Match in Time";
    }
    return {};
}

std::string RatioUnitText(TRatioUnit unit) {
    switch (unit) {
    case TRatioUnit::Percent: return "%";
    case TRatioUnit::Permille: return "\u2030";
    case TRatioUnit::PartsPerMillion: return "PPM";
    }
    return {};
}

double RatioFactor(TRatioUnit unit) {
    switch (unit) {
    case TRatioUnit::Percent: return 100;
    case TRatioUnit::Permille: return 1000;
    case TRatioUnit::PartsPerMillion: return 1'000'000;
    }
    return 1;
}

TArithmeticOutcome ArithmeticChart(const TActionSignal& a, const TActionSignal& b, const TArithmeticParameters& p) {
    TArithmeticOutcome out;
    // The result has A's length; B is only sampled at A's times.
    const size_t n = a.Values.size();
    // Every element is written below: no zeroing pass over the result.
    const auto block = std::make_unique_for_overwrite<double[]>(n);
    const std::span<double> y(block.get(), n);
    // Without B's points, A is copied unchanged. The unit is then left unset and the history says
    // so.
    if (b.Values.empty()) {
        std::copy(a.Values.begin(), a.Values.end(), y.begin());
    } else {
        // B's aligned values are written into the result and combined with A's in place.
        AlignSeries(a.Times, b.Times, b.Values, p.Align, y);
        const std::vector<double>& x = a.Values;
        switch (p.Op) {
        case TArithmeticOp::Add:
            for (size_t i = 0; i < n; ++i) y[i] = x[i] + y[i];
            break;
        case TArithmeticOp::Subtract:
            if (p.AbsoluteDifference)
                for (size_t i = 0; i < n; ++i) y[i] = std::fabs(x[i] - y[i]);
            else
                for (size_t i = 0; i < n; ++i) y[i] = x[i] - y[i];
            break;
        case TArithmeticOp::Multiply:
            for (size_t i = 0; i < n; ++i) y[i] = x[i] * y[i];
            break;
        case TArithmeticOp::Divide: {
            // Modes apply only to like units. For example, dividing volts by amperes always runs
            // Normal and ignores Ratio or RelativeRatio.
            out.ModeApplied = SameUnit(a, b) ? p.Mode : TDivideMode::Normal;
            // With Percent, Ratio of 3 over 4 gives 75, and RelativeRatio of 5 over 4 gives 100 *
            // |1 / 4| = 25.
            const double f = RatioFactor(p.RatioUnit);
            switch (out.ModeApplied) {
            case TDivideMode::Normal:
                out.ZeroDenominators = DivideInto(x, y, y, [](double u, double v) { return u / v; });
                break;
            case TDivideMode::Absolute:
                out.ZeroDenominators = DivideInto(x, y, y, [](double u, double v) { return std::fabs(u / v); });
                break;
            case TDivideMode::Ratio:
                out.ZeroDenominators = DivideInto(x, y, y, [f](double u, double v) { return f * std::fabs(u / v); });
                break;
            case TDivideMode::RelativeRatio:
                out.ZeroDenominators =
                    DivideInto(x, y, y, [f](double u, double v) { return f * std::fabs((u - v) / v); });
                break;
            }
            break;
        }
        }
    }

    // The result's unit.
    SignalUnitPtr unit;
    // Add and subtract, and any empty B, leave the unit unset, so the chart keeps the unit
    // MakeActionResultChart gave it. Multiplication takes the product unit of both. Division of
    // like units is unit-less for Normal and Absolute and uses the ratio unit otherwise. Division
    // of unlike units takes the caller's ResultUnit.
    if (p.Op == TArithmeticOp::Multiply && !b.Values.empty()) {
        unit = SignalDefinitionManager().ProductUnit(a.Definition ? a.Definition->Unit : nullptr,
                                                     b.Definition ? b.Definition->Unit : nullptr);
    } else if (p.Op == TArithmeticOp::Divide && !b.Values.empty()) {
        if (SameUnit(a, b))
            unit = out.ModeApplied == TDivideMode::Normal || out.ModeApplied == TDivideMode::Absolute
                       ? SignalDefinitionManager().NoUnit()
                       : RatioUnitOf(p.RatioUnit);
        else
            unit = p.ResultUnit;
    }

    // The history names A, the operation, and B with its short file name when it has one. It then
    // adds the alignment, the mode actually applied and the zero-denominator count.
    std::string text = ArithmeticResultName(p.Op) + ": \"" + a.Name() + "\" ";
    switch (p.Op) {
    case TArithmeticOp::Add: text += "plus"; break;
    case TArithmeticOp::Subtract: text += "minus"; break;
    case TArithmeticOp::Multiply: text += "times"; break;
    case TArithmeticOp::Divide: text += "divided by"; break;
    }
    text += " \"" + b.Name() + "\"";
    if (b.Document && b.Document->HasFileName()) text += " (" + b.Document->ShortFileName() + ")";
    text += ", alignment " + AlignModeText(p.Align);
    if (p.Op == TArithmeticOp::Subtract && p.AbsoluteDifference) text += ", absolute difference";
    if (p.Op == TArithmeticOp::Divide) {
        text += std::string(", result ") + ModeText(out.ModeApplied);
        if (out.ModeApplied == TDivideMode::Ratio || out.ModeApplied == TDivideMode::RelativeRatio)
            text += " (" + RatioUnitText(p.RatioUnit) + ")";
        if (out.ZeroDenominators > 0)
            text += ", " + std::to_string(out.ZeroDenominators) + " point(s) with a zero denominator kept the previous value";
    }
    if (b.Values.empty()) text += ", the second signal has no points: values unchanged";

    TActionResultLayout layout;
    layout.Name = ArithmeticResultName(p.Op);
    layout.HistoryText = text;
    out.Chart = MakeActionResultChart(a, y, layout);
    // The same unit goes on definitions 0 and 1 of the result chart, which are used without a null
    // check.
    if (unit)
        for (int32_t s = 0; s < 2; ++s) out.Chart->Definition(s)->Unit = unit;
    return out;
}

} // namespace ws
