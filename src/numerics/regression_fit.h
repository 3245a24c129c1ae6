#pragma once
// Least-squares fits of one series on another: linear, power (on ln x, ln y), exponential (base 10 on
// one side) and second-order polynomial. Sums are taken about the means (and the quadratic on a
// centred, scaled regressor), so time-like regressors far from zero lose no digits to cancellation.
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace ws {

// y = Intercept() + Slope·x, kept about the means so that values far from x = 0 keep their digits.
struct TFitLine {
    double MeanX = 0, MeanY = 0, Slope = 0;
    double Intercept() const { return MeanY - Slope * MeanX; }
    double At(double x) const { return MeanY + Slope * (x - MeanX); }
};

// Both directions of a straight-line fit and their common r². A direction whose regressor does not
// vary has no line.
struct TLinePair {
    std::optional<TFitLine> YOnX, XOnY;
    double R2 = std::numeric_limits<double>::quiet_NaN();  // NaN: not defined
};

// Straight lines through (x, y). With a regressor that does not vary (one point, or all equal) that
// direction is the horizontal line at the mean; r² is 0 when either series does not vary.
TLinePair FitLinear(std::span<const double> x, std::span<const double> y);

// ln y = c + k·ln x and ln x = c + k·ln y. Empty (both directions missing, r² NaN) when a value is not
// positive; a direction whose regressor does not vary has no line; r² only with both directions.
TLinePair FitPower(std::span<const double> x, std::span<const double> y);
// y = e^c·x^k from a power line.
inline double PowerAt(const TFitLine& line, double x) { return std::exp(line.At(std::log(x))); }

// log10 y = c + k·x (the y model) and log10 x = c + k·y (the x model); each with the squared
// correlation of its own pair. A model needing the logarithm of a value that is not positive, or whose
// regressor does not vary, is missing and its r² NaN.
struct TExponentialPair {
    std::optional<TFitLine> YModel, XModel;
    double R2Y = std::numeric_limits<double>::quiet_NaN();
    double R2X = std::numeric_limits<double>::quiet_NaN();
    bool YNotPositive = false, XNotPositive = false;  // the model was skipped for a value <= 0
};
TExponentialPair FitExponential(std::span<const double> x, std::span<const double> y);
// y = 10^(c + k·x) from an exponential line.
inline double ExponentialAt(const TFitLine& line, double x) { return std::pow(10.0, line.At(x)); }

// y = C0 + C1·x + C2·x², solved on u = (x − MeanX) / Scale; At evaluates in u.
struct TFitQuadratic {
    double MeanX = 0, Scale = 1;
    double U0 = 0, U1 = 0, U2 = 0;
    double C0 = 0, C1 = 0, C2 = 0;
    double R2 = std::numeric_limits<double>::quiet_NaN();  // NaN when y does not vary
    double At(double x) const {
        const double u = (x - MeanX) / Scale;
        return U0 + u * (U1 + u * U2);
    }
};
// Empty with fewer than three distinct x values (the normal equations are singular).
std::optional<TFitQuadratic> FitQuadratic(std::span<const double> x, std::span<const double> y);

// All of the above for one pair at once (three passes over the data), as the regression of long
// signals needs it: YOnX / YModel / QuadraticYOnX model y from x, the others x from y. lnX and lnY are
// working buffers, reused from call to call.
struct TPairFits {
    TLinePair Linear, Power;
    TExponentialPair Exponential;
    std::optional<TFitQuadratic> QuadraticYOnX, QuadraticXOnY;
};
TPairFits FitAllModels(std::span<const double> x, std::span<const double> y, std::vector<double>& lnX,
                       std::vector<double>& lnY);

} // namespace ws
