#pragma once
// Add, subtract, multiply and divide: a second signal B, aligned to the input A's times, combined with
// A point by point into a signal chart on A's time base.
#include <cstdint>
#include <memory>
#include <string>

#include "charts/signal_chart_data.h"
#include "model/signal_unit.h"
#include "numerics/series_alignment.h"

namespace ws {

struct TActionSignal;

enum class TArithmeticOp { Add, Subtract, Multiply, Divide };
enum class TDivideMode { Normal, Absolute, Ratio, RelativeRatio };
enum class TRatioUnit { Percent, Permille, PartsPerMillion };

struct TArithmeticParameters {
    TArithmeticOp Op = TArithmeticOp::Subtract;
    TAlignMode Align = TAlignMode::LastValue;
    bool AbsoluteDifference = false;       // subtracting: |a - b|
    TDivideMode Mode = TDivideMode::Normal;  // dividing
    TRatioUnit RatioUnit = TRatioUnit::Percent;
    // Dividing signals of different units: the result's unit (nullptr: A's).
    SignalUnitPtr ResultUnit;
};

struct TArithmeticOutcome {
    std::unique_ptr<TSignalChartData> Chart;
    // Dividing: points whose denominator was 0 (or gave no finite quotient) and kept the previous
    // result (0 for the first point).
    int64_t ZeroDenominators = 0;
    // Dividing: the mode applied ("Normal" when the units differ).
    TDivideMode ModeApplied = TDivideMode::Normal;
};

// "Add Signals", "Subtract Signals", "Multiply Signals", "Divide Signals".
std::string ArithmeticResultName(TArithmeticOp op);
// "add", "subtract", ... and back (false for another text); likewise the alignments ("last",
// "interpolate", "match"), the division modes ("normal", "absolute", "ratio", "relative") and the ratio
// units ("%", "permille", "ppm").
std::string ArithmeticOpKey(TArithmeticOp op);
bool ParseArithmeticOp(const std::string& key, TArithmeticOp& op);
std::string AlignModeKey(TAlignMode mode);
bool ParseAlignMode(const std::string& key, TAlignMode& mode);
std::string DivideModeKey(TDivideMode mode);
bool ParseDivideMode(const std::string& key, TDivideMode& mode);
std::string RatioUnitKey(TRatioUnit unit);
bool ParseRatioUnit(const std::string& key, TRatioUnit& unit);
// "Last Value", "Interpolate", "Match in Time"; "%", "‰", "PPM".
std::string AlignModeText(TAlignMode mode);
std::string RatioUnitText(TRatioUnit unit);
// 100, 1000, 1,000,000.
double RatioFactor(TRatioUnit unit);

// A (op) B with B aligned to A's times. An empty B leaves A's values as they are. Multiplying gives
// the product unit of A's and B's; dividing signals of the same unit gives "No unit" (normal, absolute)
// or the ratio unit, of different units the chosen unit in the normal mode. The history line names the
// operation, B and the alignment.
TArithmeticOutcome ArithmeticChart(const TActionSignal& a, const TActionSignal& b, const TArithmeticParameters& p);

} // namespace ws
