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

namespace {

// The parabola from sums about the means: p[k] = Σ dx^k (k = 1..4), t[k] = Σ dy·dx^k (k = 0..2), with
// dx = x − mean x, dy = y − mean y. Solved on u = dx / s (s the standard deviation of x), where the
// normal equations are well conditioned; empty when they are singular (fewer than three distinct x).
std::optional<TFitQuadratic> QuadraticFromSums(double n, double meanX, double meanY, double syy,
                                               const std::array<double, 5>& p, const std::array<double, 3>& t) {
    if (n < 3 || !(p[2] > 0)) return std::nullopt;
    TFitQuadratic q;
    q.MeanX = meanX;
    q.Scale = std::sqrt(p[2] / n);
    const double s = q.Scale;
    const double s1 = p[1] / s, s2 = p[2] / (s * s), s3 = p[3] / (s * s * s), s4 = p[4] / (s * s * s * s);
    const double t0 = t[0], t1 = t[1] / s, t2 = t[2] / (s * s);
    std::array<std::array<double, 4>, 3> a = {{{n, s1, s2, t0}, {s1, s2, s3, t1}, {s2, s3, s4, t2}}};
    const double scale = std::max({n, s2, s4});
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
        double sum = a[r][3];
        for (int c = r + 1; c < 3; ++c) sum -= a[r][c] * coef[static_cast<size_t>(c)];
        coef[static_cast<size_t>(r)] = sum / a[r][r];
    }
    q.U0 = coef[0] + meanY;
    q.U1 = coef[1];
    q.U2 = coef[2];
    if (!std::isfinite(q.U0) || !std::isfinite(q.U1) || !std::isfinite(q.U2)) return std::nullopt;
    // The same parabola in powers of x.
    const double mx = q.MeanX;
    q.C2 = q.U2 / (s * s);
    q.C1 = q.U1 / s - 2 * q.U2 * mx / (s * s);
    q.C0 = q.U0 - q.U1 * mx / s + q.U2 * mx * mx / (s * s);
    // Residuals are orthogonal to 1, u and u², so Σ(fit − mean)² = Σ(fit − mean)(y − mean).
    if (syy > 0) q.R2 = std::clamp((coef[0] * t0 + coef[1] * t1 + coef[2] * t2) / syy, 0.0, 1.0);
    return q;
}

} // namespace

std::optional<TFitQuadratic> FitQuadratic(std::span<const double> x, std::span<const double> y) {
    const size_t count = std::min(x.size(), y.size());
    if (count < 3) return std::nullopt;
    const Moments m = CentredMoments(x, y);
    std::array<double, 5> p{};
    std::array<double, 3> t{};
    for (size_t i = 0; i < count; ++i) {
        const double dx = x[i] - m.meanX, dy = y[i] - m.meanY, dx2 = dx * dx;
        p[1] += dx;
        p[2] += dx2;
        p[3] += dx2 * dx;
        p[4] += dx2 * dx2;
        t[0] += dy;
        t[1] += dy * dx;
        t[2] += dy * dx2;
    }
    return QuadraticFromSums(m.n, m.meanX, m.meanY, m.syy, p, t);
}

TPairFits FitAllModels(std::span<const double> x, std::span<const double> y, std::vector<double>& lnX,
                       std::vector<double>& lnY) {
    TPairFits out;
    const size_t count = std::min(x.size(), y.size());
    if (count == 0) return out;
    const double n = static_cast<double>(count);
    // Pass 1: means and smallest values.
    double sx = 0, sy = 0, minX = x[0], minY = y[0];
    for (size_t i = 0; i < count; ++i) {
        sx += x[i];
        sy += y[i];
        minX = std::min(minX, x[i]);
        minY = std::min(minY, y[i]);
    }
    const double mx = sx / n, my = sy / n;
    // Pass 2: the logarithms, once, for the values that allow them.
    const bool logX = minX > 0, logY = minY > 0;
    double slx = 0, sly = 0;
    if (logX) {
        lnX.resize(count);
        for (size_t i = 0; i < count; ++i) slx += lnX[i] = std::log(x[i]);
    }
    if (logY) {
        lnY.resize(count);
        for (size_t i = 0; i < count; ++i) sly += lnY[i] = std::log(y[i]);
    }
    const double mlx = slx / n, mly = sly / n;
    // Pass 3: every sum about the means.
    std::array<double, 5> px{}, py{};
    std::array<double, 3> tx{}, ty{};
    double sxy = 0, sLxLx = 0, sLyLy = 0, sLxLy = 0, sxLy = 0, syLx = 0;
    for (size_t i = 0; i < count; ++i) {
        const double dx = x[i] - mx, dy = y[i] - my, dx2 = dx * dx, dy2 = dy * dy;
        px[1] += dx, px[2] += dx2, px[3] += dx2 * dx, px[4] += dx2 * dx2;
        py[1] += dy, py[2] += dy2, py[3] += dy2 * dy, py[4] += dy2 * dy2;
        sxy += dx * dy;
        tx[2] += dy * dx2;
        ty[2] += dx * dy2;
        if (logX) {
            const double dl = lnX[i] - mlx;
            sLxLx += dl * dl;
            syLx += dy * dl;
            if (logY) sLxLy += dl * (lnY[i] - mly);
        }
        if (logY) {
            const double dl = lnY[i] - mly;
            sLyLy += dl * dl;
            sxLy += dx * dl;
        }
    }
    tx[0] = py[1];
    tx[1] = sxy;
    ty[0] = px[1];
    ty[1] = sxy;
    out.Linear = LinesOf({n, mx, my, px[2], py[2], sxy}, true);
    if (logX && logY) {
        out.Power = LinesOf({n, mlx, mly, sLxLx, sLyLy, sLxLy}, false);
        if (!out.Power.YOnX || !out.Power.XOnY) out.Power.R2 = std::numeric_limits<double>::quiet_NaN();
    }
    out.Exponential.YNotPositive = !logY;
    out.Exponential.XNotPositive = !logX;
    if (logY && px[2] > 0) {
        const Moments m{n, mx, mly, px[2], sLyLy, sxLy};
        out.Exponential.YModel = ToLog10Response(TFitLine{mx, mly, sxLy / px[2]});
        out.Exponential.R2Y = SquaredCorrelation(m);
    }
    if (logX && py[2] > 0) {
        const Moments m{n, my, mlx, py[2], sLxLx, syLx};
        out.Exponential.XModel = ToLog10Response(TFitLine{my, mlx, syLx / py[2]});
        out.Exponential.R2X = SquaredCorrelation(m);
    }
    out.QuadraticYOnX = QuadraticFromSums(n, mx, my, py[2], px, tx);
    out.QuadraticXOnY = QuadraticFromSums(n, my, mx, px[2], py, ty);
    return out;
}

} // namespace ws
