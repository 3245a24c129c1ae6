/*
 * Designs Butterworth low, high and band pass filters and runs them. Each design checks its inputs
 * and builds the numerator from binomial coefficients. It builds the denominator by multiplying
 * out first- or second-order pole factors and may scale the numerator for unit pass-band gain.
 * Finish then rejects any design whose largest pole, found by LargestPoleMagnitude, is not inside
 * the unit circle. FilterBlocks normalises a design by A[0] and applies it in transposed direct
 * form II, restarting from rest at each block, with fixed-length kernels for the common
 * coefficient counts.
 */
#include "numerics/butterworth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "core/errors.h"

namespace ws {

namespace {

using Complex = std::complex<double>;
constexpr double Pi = std::numbers::pi;

void CheckOrder(int order) {
    if (order < 1 || order > ButterworthMaxOrder)
        throw Error("Filter order must lie between 1 and " + std::to_string(ButterworthMaxOrder) + ": " +
                    std::to_string(order));
}

void CheckCutoff(double f, const char* what) {
    // The test is a negated conjunction so that a NaN cut-off is rejected as well.
    if (!(f > 0 && f < 1))
        throw Error(std::string(what) + " must lie between 0 and 1 (a fraction of the Nyquist frequency)");
}

// Binomial coefficients C(n, k), k = 0 ... n.
std::vector<double> Binomials(int n) {
    std::vector<double> b(static_cast<size_t>(n) + 1, 0.0);
    b[0] = 1;
    // Pascal's rule in place, with k running downward so that b[k-1] still holds the previous
    // row's value; n = 2 gives 1, 2, 1.
    for (int i = 1; i <= n; ++i)
        for (int k = i; k >= 1; --k) b[static_cast<size_t>(k)] += b[static_cast<size_t>(k - 1)];
    return b;
}

std::vector<double> HighPassNumerator(int n) {
    std::vector<double> b = Binomials(n);
    // Alternating signs turn the low-pass numerator into the high-pass one: n = 2 gives 1, -2, 1.
    for (size_t k = 1; k < b.size(); k += 2) b[k] = -b[k];
    return b;
}

// Low- and high-pass denominator: the product of the first-order factors (1 + R(k) z^-1).
std::vector<double> LowHighDenominator(int n, double cutoff) {
    const double phi = Pi * cutoff, s = std::sin(phi), c = std::cos(phi);
    std::vector<Complex> x(static_cast<size_t>(n), Complex(0, 0));
    for (int k = 0; k < n; ++k) {
        // Poles k and n-1-k share sin(p) and have cos(p) of opposite sign, so their factors are
        // complex conjugates.
        const double p = Pi * (2 * k + 1) / (2.0 * n);
        const double d = 1 + s * std::sin(p);
        const Complex r(-c / d, -s * std::cos(p) / d);
        // Multiplies the running polynomial by (1 + r z^-1). x[j] holds the coefficient of
        // z^-(j+1), and j runs downward so each term uses the lower coefficient before it is
        // updated.
        for (int j = k; j >= 1; --j) x[static_cast<size_t>(j)] += r * x[static_cast<size_t>(j - 1)];
        x[0] += r;
    }
    std::vector<double> a(static_cast<size_t>(n) + 1);
    a[0] = 1;
    // Only real parts are kept: the conjugate pairs cancel the imaginary parts up to rounding, and
    // for odd n the middle factor has p = pi/2 and is real.
    for (int k = 1; k <= n; ++k) a[static_cast<size_t>(k)] = x[static_cast<size_t>(k - 1)].real();
    return a;
}

// Band-pass denominator: the product of the second-order factors (1 + T(k) z^-1 + R(k) z^-2).
std::vector<double> BandDenominator(int n, double f1, double f2) {
    const double q = std::cos(Pi * (f2 + f1) / 2), theta = Pi * (f2 - f1) / 2;
    const double s = std::sin(theta), c = std::cos(theta), s2 = 2 * s * c, c2 = 2 * c * c - 1;
    std::vector<Complex> r(static_cast<size_t>(n)), t(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double p = Pi * (2 * k + 1) / (2.0 * n);
        const double d = 1 + s2 * std::sin(p);
        r[static_cast<size_t>(k)] = Complex(c2 / d, s2 * std::cos(p) / d);
        t[static_cast<size_t>(k)] = Complex(-2 * q * (c + s * std::sin(p)) / d, -2 * q * s * std::cos(p) / d);
    }
    std::vector<Complex> x(2 * static_cast<size_t>(n), Complex(0, 0));
    // The first quadratic factor seeds the coefficients of z^-1 and z^-2.
    x[0] = t[0];
    x[1] = r[0];
    for (size_t k = 1; k < static_cast<size_t>(n); ++k) {
        // Each further factor raises the degree by two, and the new top coefficient comes only
        // from r times the old top one.
        x[2 * k + 1] += r[k] * x[2 * k - 1];
        for (size_t j = 2 * k; j >= 2; --j) x[j] += t[k] * x[j - 1] + r[k] * x[j - 2];
        // The two lowest coefficients also pick up the factor's own t and r, multiplied by the
        // polynomial's implicit leading 1.
        x[1] += t[k] * x[0] + r[k];
        x[0] += t[k];
    }
    std::vector<double> a(2 * static_cast<size_t>(n) + 1);
    a[0] = 1;
    for (size_t k = 1; k < a.size(); ++k) a[k] = x[k - 1].real();
    return a;
}

double LowPassScale(int n, double cutoff) {
    const double phi = Pi * cutoff;
    double product = 1;
    for (int k = 0; k < n / 2; ++k) product *= 1 + std::sin(phi) * std::sin(Pi * (2 * k + 1) / (2.0 * n));
    // Odd orders have one real pole, which adds a first-order factor. For order 1 at cut-off 0.5
    // the product is sqrt 2 and sin(pi/4) is sqrt 2 / 2, so the scale is 0.5. That turns numerator
    // 1, 1 over denominator 1, 0 into a gain of 1 at zero frequency.
    if (n % 2 == 1) product *= std::sin(phi / 2) + std::cos(phi / 2);
    return std::pow(std::sin(phi / 2), n) / product;
}

double HighPassScale(int n, double cutoff) {
    const double phi = Pi * cutoff;
    double product = 1;
    for (int k = 0; k < n / 2; ++k) product *= 1 + std::sin(phi) * std::sin(Pi * (2 * k + 1) / (2.0 * n));
    // Same pair product as the low pass; only the power of cos(phi/2) in place of sin(phi/2)
    // differs.
    if (n % 2 == 1) product *= std::cos(phi / 2) + std::sin(phi / 2);
    return std::pow(std::cos(phi / 2), n) / product;
}

double BandPassScale(int n, double f1, double f2) {
    const double ct = 1 / std::tan(Pi * (f2 - f1) / 2);
    double sr = 1, si = 0;
    for (int k = 0; k < n; ++k) {
        const double p = Pi * (2 * k + 1) / (2.0 * n);
        const double sp = ct + std::sin(p), cp = std::cos(p);
        // Multiplies the running complex value by (cot + sin p) - i cos p using three real
        // multiplications; the scale is the reciprocal of the final real part.
        const double u = (sr + si) * (sp - cp), v = sr * sp, w = -si * cp;
        sr = v - w;
        si = u - v - w;
    }
    return 1 / sr;
}

TIirCoefficients Finish(std::vector<double> b, std::vector<double> a, bool scale, double factor) {
    if (scale)
        for (double& v : b) v *= factor;
    const double largest = LargestPoleMagnitude(a);
    // Negated so that a NaN from the root search also counts as unstable.
    if (!(largest < 1))
        throw Error("The filter design is unstable (a pole of magnitude " + std::to_string(largest) +
                    "): choose a lower order or a larger cut-off");
    return {std::move(b), std::move(a)};
}

} // namespace

double LargestPoleMagnitude(std::span<const double> a) {
    // Roots of z^n + a1 z^(n-1) + ... + an by simultaneous (Durand-Kerner) iteration in extended
    // precision: degrees here are at most 16, and the poles of narrow designs crowd near z = 1.
    using Wide = std::complex<long double>;
    // n is the polynomial degree; an empty list, a constant, or a zero leading coefficient reports
    // 0.
    const size_t n = a.size() > 0 ? a.size() - 1 : 0;
    if (n == 0 || a[0] == 0) return 0;
    auto poly = [&](Wide z) {
        Wide v(1, 0);
        // Horner evaluation of the polynomial made monic by dividing through by a[0].
        for (size_t i = 1; i <= n; ++i) v = v * z + static_cast<long double>(a[i]) / a[0];
        return v;
    };
    long double bound = 0;
    for (size_t i = 1; i <= n; ++i) bound = std::max(bound, std::fabs(static_cast<long double>(a[i]) / a[0]));
    // Every root lies within 1 plus the largest normalised coefficient magnitude, so the seeds
    // start from that radius.
    bound += 1;
    std::vector<Wide> roots(n);
    const Wide seed(0.4L, 0.9L);
    Wide power(1, 0);
    // Seeds are the bound times successive powers of 0.4 + 0.9i: distinct, non-real points
    // spiralling inward, since equal seeds would zero the update's denominator.
    for (size_t i = 0; i < n; ++i, power *= seed) roots[i] = bound * power;
    for (int iteration = 0; iteration < 5000; ++iteration) {
        long double change = 0;
        for (size_t i = 0; i < n; ++i) {
            Wide denominator(1, 0);
            for (size_t j = 0; j < n; ++j)
                if (j != i) denominator *= roots[i] - roots[j];
            // Two coinciding estimates would divide by zero; a tiny denominator pushes them apart
            // instead.
            if (std::abs(denominator) == 0) denominator = Wide(1e-18L, 0);
            const Wide step = poly(roots[i]) / denominator;
            roots[i] -= step;
            change = std::max(change, std::abs(step));
        }
        // Stops once no estimate moved by 1e-18 or more in a sweep, or after 5000 sweeps.
        if (change < 1e-18L) break;
    }
    long double largest = 0;
    for (const Wide& r : roots) largest = std::max(largest, std::abs(r));
    return static_cast<double>(largest);
}

TIirCoefficients ButterworthLowPass(int order, double cutoff, bool scale) {
    CheckOrder(order);
    CheckCutoff(cutoff, "The cut-off frequency");
    return Finish(Binomials(order), LowHighDenominator(order, cutoff), scale, LowPassScale(order, cutoff));
}

TIirCoefficients ButterworthHighPass(int order, double cutoff, bool scale) {
    CheckOrder(order);
    CheckCutoff(cutoff, "The cut-off frequency");
    return Finish(HighPassNumerator(order), LowHighDenominator(order, cutoff), scale, HighPassScale(order, cutoff));
}

TIirCoefficients ButterworthBandPass(int order, double lower, double upper, bool scale) {
    CheckOrder(order);
    CheckCutoff(lower, "The lower cut-off");
    CheckCutoff(upper, "The upper cut-off");
    if (!(lower < upper)) throw Error("The lower cut-off must lie below the upper cut-off");
    const std::vector<double> high = HighPassNumerator(order);
    std::vector<double> b(2 * static_cast<size_t>(order) + 1, 0.0);
    // The band-pass numerator places the high-pass binomials on even powers only; order 1 gives 1,
    // 0, -1.
    for (size_t k = 0; k < high.size(); ++k) b[2 * k] = high[k];
    return Finish(std::move(b), BandDenominator(order, lower, upper), scale, BandPassScale(order, lower, upper));
}

namespace {

// Transposed direct form II from rest over one block, N coefficients each (the last state slot stays
// 0). Templated on the length so the state stays in registers.
template <size_t N>
void FilterBlockFixed(const double* b, const double* a, const double* x, double* y, size_t count) {
    // State starts at zero on every call, so each block begins from rest.
    double z[N] = {};
    for (size_t n = 0; n < count; ++n) {
        const double in = x[n];
        // The output is formed before the state shift, and x[n] is read before y[n] is written,
        // which lets x and y share storage.
        const double out = z[0] + b[0] * in;
        for (size_t i = 1; i < N; ++i) z[i - 1] = z[i] + in * b[i] - out * a[i];
        y[n] = out;
    }
}

void FilterBlockAny(const double* b, const double* a, size_t taps, double* z, const double* x, double* y,
                    size_t count) {
    // Clearing the shared state restarts each block from rest, as the fixed kernel does.
    std::fill(z, z + taps, 0.0);
    for (size_t n = 0; n < count; ++n) {
        const double in = x[n];
        const double out = z[0] + b[0] * in;
        for (size_t i = 1; i < taps; ++i) z[i - 1] = z[i] + in * b[i] - out * a[i];
        y[n] = out;
    }
}

} // namespace

void FilterBlocks(const TIirCoefficients& c, std::span<const double> x, std::span<double> y, int64_t blockSize) {
    if (x.size() != y.size()) throw Error("Filter input and output differ in length");
    // Without a usable design the output is filled with zeros rather than raising an error.
    if (c.B.empty() || c.A.empty() || c.A[0] == 0) {
        std::fill(y.begin(), y.end(), 0.0);
        return;
    }
    // Both lists padded to one length and normalised by A[0].
    const size_t taps = std::max(c.B.size(), c.A.size());
    std::vector<double> b(taps, 0.0), a(taps, 0.0), z(taps, 0.0);
    for (size_t i = 0; i < c.B.size(); ++i) b[i] = c.B[i] / c.A[0];
    for (size_t i = 0; i < c.A.size(); ++i) a[i] = c.A[i] / c.A[0];
    const size_t total = x.size();
    // A blockSize of zero or less means one block covering everything; the max keeps the step
    // positive for empty input.
    const size_t block = blockSize > 0 ? static_cast<size_t>(blockSize) : std::max<size_t>(total, 1);
    for (size_t start = 0; start < total; start += block) {
        const size_t count = std::min(block, total - start);
        const double* in = x.data() + start;
        double* out = y.data() + start;
        // Coefficient counts 2, 3, 5 and 9 match low and high pass orders 1, 2, 4 and 8, and band
        // pass orders 1, 2 and 4 (2n + 1 coefficients); other counts use the general loop with the
        // heap state z.
        switch (taps) {
        case 2: FilterBlockFixed<2>(b.data(), a.data(), in, out, count); break;
        case 3: FilterBlockFixed<3>(b.data(), a.data(), in, out, count); break;
        case 5: FilterBlockFixed<5>(b.data(), a.data(), in, out, count); break;
        case 9: FilterBlockFixed<9>(b.data(), a.data(), in, out, count); break;
        default: FilterBlockAny(b.data(), a.data(), taps, z.data(), in, out, count); break;
        }
    }
}

} // namespace ws
