#pragma once
// Regression of two aligned signals, period by period: each modelled from the other by linear, power,
// exponential and second-order polynomial least squares; the regression chart (REA) and the
// coefficient file text.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "numerics/regression_fit.h"
#include "statistics/fit_periods.h"
#include "statistics/signal_alignment.h"

namespace ws {

class TOverlayChartData;
class TSignalDefinition;

struct TRegressionPeriod {
    TIndexPeriod Range;
    TLinePair Linear;               // YOnX: B from A; XOnY: A from B
    TLinePair Power;                // ln B on ln A, ln A on ln B
    TExponentialPair Exponential;   // YModel: log10 B on A; XModel: log10 A on B
    std::optional<TFitQuadratic> QuadraticBOnA, QuadraticAOnB;
};

// Models left out of a period because a logarithm met a value that is not positive, or because the
// model's values would not be finite numbers.
struct TRegressionSkips {
    int32_t Power = 0, ExponentialA = 0, ExponentialB = 0, Overflow = 0;
    int32_t Total() const { return Power + ExponentialA + ExponentialB + Overflow; }
};

struct TRegressionAnalysis {
    std::vector<TRegressionPeriod> Periods;
    TRegressionSkips Skips;
};

// progress, when given, gets the fraction done after each period and may throw to stop.
TRegressionAnalysis RegressPeriods(const TAlignedSeries& data, std::span<const TIndexPeriod> periods,
                                   const std::function<void(double)>& progress = {});

// What the chart of n aligned points takes: sixteen series, twelve of them full length, and the
// aligned arrays themselves.
uint64_t RegressionMemoryNeed(uint64_t alignedPoints);

struct TRegressionChartSource {
    const TSignalDefinition* A = nullptr;
    const TSignalDefinition* B = nullptr;
    std::string RecorderA, RecorderB;
    TTimePeriod Period;
};

// The REA chart: "Signal A", "Signal B", then per model the A model (A from B), the B model (B from
// A) and the r² rows, one point per period at its start. Model values that are not finite are never
// written (RegressPeriods drops such models).
std::unique_ptr<TOverlayChartData> MakeRegressionChart(const TAlignedSeries& data, const TRegressionAnalysis& analysis,
                                                       const TRegressionChartSource& source);

// Four lines per period: "Linear Regression" (intercept and slope of B on A, then of A on B),
// "Exponential Regression" (10^c and k·ln 10 of the B model, then of the A model), "Polynomial
// Regression" c0, c1, c2 of A from B, and "Polynomial Regression" of B from A; tab-separated, 17
// significant digits, "." decimals, NaN for a model the period does not have.
std::string RegressionCoefficientText(const TRegressionAnalysis& analysis);

// A coefficient in the file's notation.
std::string CoefficientText(double value);

} // namespace ws
