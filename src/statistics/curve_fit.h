#pragma once
// Regression curve fit: one signal modelled against elapsed time within each period (linear, power,
// exponential, quadratic), with the residuals against the period mean and each model, as a curve fit
// chart (FIT).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/signal_point.h"
#include "numerics/regression_fit.h"
#include "statistics/fit_periods.h"

namespace ws {

class TOverlayChartData;
class TSignalDefinition;

// The fits of one period; the regressor is x = t − t(first point of the period) + 1, in days.
struct TCurveFitPeriod {
    TIndexPeriod Range;
    double Mean = 0;
    TLinePair Linear;                 // YOnX: value on x
    TLinePair Power;                  // YOnX: ln value on ln x
    TExponentialPair Exponential;     // YModel: log10 value on x
    std::optional<TFitQuadratic> Quadratic;
};

struct TCurveFitAnalysis {
    std::vector<TCurveFitPeriod> Periods;
    int32_t SkippedNotPositive = 0;   // power and exponential models of periods with values <= 0
    int32_t SkippedNotFinite = 0;     // models whose values would leave the number range
};

// What the chart of n points takes: twenty full-length series and the working arrays.
uint64_t CurveFitMemoryNeed(uint64_t points);

struct TCurveFitSource {
    const TSignalDefinition* Definition = nullptr;
    std::string Recorder;
    TTimePeriod Period;
};

// Points in time order. Fills analysis and returns the FIT chart: "Signal", "Mean", each model with its
// r², then the residual series D, D+ and Sn of the mean and of each model.
std::unique_ptr<TOverlayChartData> CurveFitChart(std::span<const SignalPoint> points, const TCurveFitSource& source,
                                                 TCurveFitAnalysis& analysis);

} // namespace ws
