#pragma once
// "Signal Correlation": two signals side by side in an overlay chart with the coefficients of their
// values at the times both have.
#include <memory>
#include <optional>
#include <string>

#include "charts/signal_document.h"
#include "numerics/correlation.h"
#include "operations/time_statistics_filter.h"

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
// With a period the matched pairs are also cut into periods (calendar periods as the periodic statistics
// cut them; tpWhole: one period) and the five coefficient series get one point per period, at its start:
// that period's coefficients (a coefficient not defined in a period gives no point there) and its number
// of pairs.
TCorrelationOutcome CorrelationChart(const TActionSignal& a, const TActionSignal& b,
                                     const std::optional<TTimePeriod>& period = std::nullopt);

// "covariance 1.5, Pearson's r 0.9, ..." (a coefficient that is not defined reads "undefined").
std::string CorrelationText(const TCorrelationCoefficients& c);

} // namespace ws
