#include "numerics/regression_fit.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace ws {

namespace {

// Means and sums of squares and products about the means (two passes: the textbook raw sums lose
// most digits when the values sit far from zero, as times in days do).
struct Moments {
    double n = 0, meanX = 0, meanY = 0, sxx = 0, syy = 0, sxy = 0;
};

Moments CentredMoments(std::span<const double> x, std::span<const double> y) {
    Moments m;
    const size_t count = std::min(x.size(), y.size());
    if (count == 0) return m;
    double sx = 0, sy = 0;
    for (size_t i = 0; i < count; ++i) {
        sx += x[i];
        sy += y[i];
    }
    m.n = static_cast<double>(count);
    m.meanX = sx / m.n;
    m.meanY = sy / m.n;
    double sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < count; ++i) {
        const double dx = x[i] - m.meanX, dy = y[i] - m.meanY;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    m.sxx = sxx;
    m.syy = syy;
    m.sxy = sxy;
    return m;
}

// flatWhenConstant: a direction whose regressor does not vary is the horizontal line at the mean
// (linear fits) instead of missing (the logarithmic models).
TLinePair LinesOf(const Moments& m, bool flatWhenConstant) {
    TLinePair out;
    if (m.n == 0) return out;
    if (m.sxx > 0) out.YOnX = TFitLine{m.meanX, m.meanY, m.sxy / m.sxx};
    else if (flatWhenConstant) out.YOnX = TFitLine{m.meanX, m.meanY, 0.0};
    if (m.syy > 0) out.XOnY = TFitLine{m.meanY, m.meanX, m.sxy / m.syy};
    else if (flatWhenConstant) out.XOnY = TFitLine{m.meanY, m.meanX, 0.0};
    const double denominator = m.sxx * m.syy;
    out.R2 = denominator > 0 ? std::min(1.0, m.sxy * m.sxy / denominator) : 0.0;
    return out;
}

bool AllPositive(std::span<const double> v) {
    for (double d : v)
        if (!(d > 0)) return false;
    return true;
}

std::vector<double> Logs(std::span<const double> v) {
    std::vector<double> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) out[i] = std::log(v[i]);
    return out;
}

constexpr double Ln10 = 2.302585092994045684;

// A line fitted on ln y turned into one on log10 y.
TFitLine ToLog10Response(const TFitLine& l) { return {l.MeanX, l.MeanY / Ln10, l.Slope / Ln10}; }
// A line with ln x as regressor turned into one with log10 x.
TFitLine ToLog10Regressor(const TFitLine& l) { return {l.MeanX / Ln10, l.MeanY, l.Slope * Ln10}; }

double SquaredCorrelation(const Moments& m) {
    const double d = m.sxx * m.syy;
    return d > 0 ? std::min(1.0, m.sxy * m.sxy / d) : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

TLinePair FitLinear(std::span<const double> x, std::span<const double> y) {
    return LinesOf(CentredMoments(x, y), true);
}

TLinePair FitPower(std::span<const double> x, std::span<const double> y) {
    if (x.empty() || !AllPositive(x) || !AllPositive(y)) return {};
    const std::vector<double> lx = Logs(x), ly = Logs(y);
    TLinePair out = LinesOf(CentredMoments(lx, ly), false);
    if (!out.YOnX || !out.XOnY) out.R2 = std::numeric_limits<double>::quiet_NaN();
    return out;
}

TExponentialPair FitExponential(std::span<const double> x, std::span<const double> y) {
    TExponentialPair out;
    if (x.empty()) return out;
    out.YNotPositive = !AllPositive(y);
    out.XNotPositive = !AllPositive(x);
    if (!out.YNotPositive) {
        // log10 y on x; ln y is fitted and rescaled, r² is the same either way.
        const Moments m = CentredMoments(x, Logs(y));
        if (m.sxx > 0) {
            out.YModel = ToLog10Response(TFitLine{m.meanX, m.meanY, m.sxy / m.sxx});
            out.R2Y = SquaredCorrelation(m);
        }
    }
    if (!out.XNotPositive) {
        const Moments m = CentredMoments(y, Logs(x));
        if (m.sxx > 0) {
            out.XModel = ToLog10Response(TFitLine{m.meanX, m.meanY, m.sxy / m.sxx});
            out.R2X = SquaredCorrelation(m);
        }
    }
    return out;
}

std::optional<TFitQuadratic> FitQuadratic(std::span<const double> x, std::span<const double> y) {
    const size_t count = std::min(x.size(), y.size());
    if (count < 3) return std::nullopt;
    const Moments m = CentredMoments(x, y);
    if (!(m.sxx > 0)) return std::nullopt;
    TFitQuadratic q;
    q.MeanX = m.meanX;
    q.Scale = std::sqrt(m.sxx / m.n);
    // Normal equations on the centred, scaled regressor and the centred response: well conditioned.
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, t0 = 0, t1 = 0, t2 = 0;
    for (size_t i = 0; i < count; ++i) {
        const double u = (x[i] - q.MeanX) / q.Scale, u2 = u * u, r = y[i] - m.meanY;
        s1 += u;
        s2 += u2;
        s3 += u2 * u;
        s4 += u2 * u2;
        t0 += r;
        t1 += r * u;
        t2 += r * u2;
    }
    std::array<std::array<double, 4>, 3> a = {{{m.n, s1, s2, t0}, {s1, s2, s3, t1}, {s2, s3, s4, t2}}};
    const double scale = std::max({m.n, s2, s4});
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
        // Two distinct x values leave a pivot at rounding level.
        if (!(std::abs(a[pivot][col]) > 1e-10 * scale)) return std::nullopt;
        std::swap(a[col], a[pivot]);
        for (int r = col + 1; r < 3; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int c = col; c < 4; ++c) a[r][c] -= f * a[col][c];
        }
    }
    std::array<double, 3> coef{};
    for (int r = 2; r >= 0; --r) {
        double s = a[r][3];
        for (int c = r + 1; c < 3; ++c) s -= a[r][c] * coef[static_cast<size_t>(c)];
        coef[static_cast<size_t>(r)] = s / a[r][r];
    }
    q.U0 = coef[0] + m.meanY;
    q.U1 = coef[1];
    q.U2 = coef[2];
    if (!std::isfinite(q.U0) || !std::isfinite(q.U1) || !std::isfinite(q.U2)) return std::nullopt;
    // The same parabola in powers of x.
    const double s = q.Scale, mx = q.MeanX;
    q.C2 = q.U2 / (s * s);
    q.C1 = q.U1 / s - 2 * q.U2 * mx / (s * s);
    q.C0 = q.U0 - q.U1 * mx / s + q.U2 * mx * mx / (s * s);
    if (m.syy > 0) {
        double explained = 0;
        for (size_t i = 0; i < count; ++i) {
            const double d = q.At(x[i]) - m.meanY;
            explained += d * d;
        }
        q.R2 = explained / m.syy;
    }
    return q;
}

} // namespace ws
