#include "numerics/fft.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ws {

TFft::TFft(int log2n) : n_(1 << log2n), log2n_(log2n) {
    cos_.assign(static_cast<size_t>(n_), 1.0);
    sin_.assign(static_cast<size_t>(n_), 0.0);
    for (int len = 2; len <= n_; len <<= 1)
        for (int j = 0; j < len / 2; ++j) {
            const long double angle = -2.0L * std::numbers::pi_v<long double> * j / len;
            cos_[static_cast<size_t>(len / 2 - 1 + j)] = static_cast<double>(std::cos(angle));
            sin_[static_cast<size_t>(len / 2 - 1 + j)] = static_cast<double>(std::sin(angle));
        }
    reversed_.resize(static_cast<size_t>(n_));
    for (int i = 0; i < n_; ++i) {
        uint32_t r = 0;
        for (int b = 0; b < log2n; ++b)
            if (i & (1 << b)) r |= 1u << (log2n - 1 - b);
        reversed_[static_cast<size_t>(i)] = r;
    }
}

void TFft::Transform(double* re, double* im, bool inverse) const {
    for (int i = 0; i < n_; ++i) {
        const int r = static_cast<int>(reversed_[static_cast<size_t>(i)]);
        if (i < r) {
            std::swap(re[i], re[r]);
            std::swap(im[i], im[r]);
        }
    }
    // First stage: trivial twiddles.
    for (int i = 0; i < n_; i += 2) {
        const double ur = re[i], ui = im[i], vr = re[i + 1], vi = im[i + 1];
        re[i] = ur + vr;
        im[i] = ui + vi;
        re[i + 1] = ur - vr;
        im[i + 1] = ui - vi;
    }
    // The inverse transform conjugates: swapping the roles of re and im does that without a sign.
    double* const xr = inverse ? im : re;
    double* const xi = inverse ? re : im;
    for (int len = 4; len <= n_; len <<= 1) {
        const int half = len >> 1;
        const double* wr = cos_.data() + (half - 1);
        const double* wi = sin_.data() + (half - 1);
        for (int i = 0; i < n_; i += len) {
            double* ar = xr + i;
            double* ai = xi + i;
            double* br = xr + i + half;
            double* bi = xi + i + half;
            for (int j = 0; j < half; ++j) {
                const double vr = br[j] * wr[j] - bi[j] * wi[j];
                const double vi = br[j] * wi[j] + bi[j] * wr[j];
                const double ur = ar[j], ui = ai[j];
                ar[j] = ur + vr;
                ai[j] = ui + vi;
                br[j] = ur - vr;
                bi[j] = ui - vi;
            }
        }
    }
}

void SlidingDotProductBlocks(std::span<const double> signal, double offset, std::span<const double> kernel,
                             const SlidingBlockFn& block) {
    const size_t n = kernel.size(), total = signal.size();
    if (n == 0 || n > total) return;
    const size_t count = total - n + 1;

    // Blocks of L = 2^k >= 4n points give L - n + 1 results each; two blocks share one complex
    // transform (real and imaginary part), the kernel being real.
    int log2L = 12;
    while ((size_t{1} << log2L) < 4 * n) ++log2L;
    const TFft fft(log2L);
    const size_t L = size_t{1} << log2L;
    const size_t step = L - n + 1;

    // The kernel reversed, transformed once.
    std::vector<double> hr(L, 0.0), hi(L, 0.0);
    long double kernelSquares = 0;
    for (size_t k = 0; k < n; ++k) {
        hr[n - 1 - k] = kernel[k];
        kernelSquares += static_cast<long double>(kernel[k]) * kernel[k];
    }
    fft.Transform(hr.data(), hi.data(), false);
    const double kernelNorm = std::sqrt(static_cast<double>(kernelSquares));
    // Rounding of a transform-based convolution stays below a small multiple of
    // eps x log2(L) x |block| x |kernel|; the factor 16 leaves a wide margin.
    const double boundFactor = 16.0 * 1.1102230246251565e-16 * log2L * kernelNorm;

    std::vector<double> zr(L), zi(L);
    const double scale = 1.0 / static_cast<double>(L);
    auto value = [&](size_t i) {
        const double x = signal[i];
        return std::isnan(x) ? 0.0 : x - offset;
    };
    for (size_t first = 0; first < count; first += 2 * step) {
        const size_t second = first + step;
        const bool two = second < count;
        double norm = 0;
        for (size_t j = 0; j < L; ++j) {
            const size_t a = first + j, b = second + j;
            zr[j] = a < total ? value(a) : 0.0;
            zi[j] = (two && b < total) ? value(b) : 0.0;
            norm += zr[j] * zr[j] + zi[j] * zi[j];
        }
        fft.Transform(zr.data(), zi.data(), false);
        for (size_t j = 0; j < L; ++j) {
            const double r = (zr[j] * hr[j] - zi[j] * hi[j]) * scale;
            const double i = (zr[j] * hi[j] + zi[j] * hr[j]) * scale;
            zr[j] = r;
            zi[j] = i;
        }
        fft.Transform(zr.data(), zi.data(), true);
        const double bound = boundFactor * std::sqrt(norm * (1 + 1e-12)) + 1e-300;
        block(first, zr.data() + (n - 1), std::min(step, count - first), bound);
        if (two) block(second, zi.data() + (n - 1), std::min(step, count - second), bound);
    }
}

void SlidingDotProducts(std::span<const double> signal, std::span<const double> kernel, std::vector<double>& out,
                        std::vector<double>& error) {
    out.clear();
    error.clear();
    if (kernel.empty() || kernel.size() > signal.size()) return;
    const size_t count = signal.size() - kernel.size() + 1;
    out.resize(count);
    error.resize(count);
    SlidingDotProductBlocks(signal, 0.0, kernel, [&](size_t first, const double* r, size_t c, double bound) {
        std::copy(r, r + c, out.begin() + static_cast<std::ptrdiff_t>(first));
        std::fill(error.begin() + static_cast<std::ptrdiff_t>(first), error.begin() + static_cast<std::ptrdiff_t>(first + c), bound);
    });
}

} // namespace ws
