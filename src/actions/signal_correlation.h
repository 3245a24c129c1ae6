#pragma once
// "Signal Correlation": two signals side by side in an overlay chart with the coefficients of their
// values at the times both have.
#include <memory>
#include <string>

#include "charts/signal_document.h"
#include "numerics/correlation.h"

namespace ws {

struct TActionSignal;

struct TCorrelationOutcome {
    std::unique_ptr<TSignalDocument> Chart;  // overlay chart (ODX), unsaved
    TCorrelationCoefficients Coefficients;
};

// Seven series: "Signal A" and "Signal B" (each signal's unit and decimals, its values and times,
// sample numbers 0), then "Covariance", "Pearson's r", "Spearman's rho", "Kendall tau" ("No unit", 4
// decimals) and "Number of points" ("Point count", 0 decimals), which carry no points. The coefficients
// are computed on the values at the times both signals have (several points at one time: their mean)
// and written into the chart's description and history (the history of A copied first). The project is
// A's when B shares it, else the current project.
TCorrelationOutcome CorrelationChart(const TActionSignal& a, const TActionSignal& b);

// "covariance 1.5, Pearson's r 0.9, ..." (a coefficient that is not defined reads "undefined").
std::string CorrelationText(const TCorrelationCoefficients& c);

} // namespace ws
