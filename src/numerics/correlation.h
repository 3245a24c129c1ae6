#pragma once
// Correlation of paired values: covariance, Pearson's r, Spearman's rho and Kendall's tau-b. A
// coefficient that is not defined (fewer than two pairs, a constant side) is NaN.
#include <cstdint>
#include <span>

namespace ws {

struct TCorrelationCoefficients {
    int64_t Pairs = 0;
    double Covariance = 0;   // sample covariance (divisor n - 1)
    double Pearson = 0;
    double Spearman = 0;     // Pearson's r of the ranks, ties given their mean rank
    double KendallTau = 0;   // tau-b: corrected for ties on either side
};

double SampleCovariance(std::span<const double> x, std::span<const double> y);
double PearsonR(std::span<const double> x, std::span<const double> y);
double SpearmanRho(std::span<const double> x, std::span<const double> y);
// O(n log n) (Knight's method: one sort by x then y, a merge sort of y counting exchanges).
double KendallTauB(std::span<const double> x, std::span<const double> y);

TCorrelationCoefficients Correlate(std::span<const double> x, std::span<const double> y);

} // namespace ws
