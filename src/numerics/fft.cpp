#include "numerics/fft.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <new>

namespace ws {

namespace {

// FFTW's planner is not thread-safe; executing a plan is. Plans are made once per kind and size and
// kept for the life of the process. FFTW_ESTIMATE picks the algorithm from the size alone, so every
// run computes the same digits.
std::mutex& PlannerMutex() {
    static std::mutex m;
    return m;
}

struct RealPlans {
    fftw_plan Forward = nullptr;   // L reals to L/2 + 1 complex values
    fftw_plan Backward = nullptr;  // and back (unscaled)
};

// Buffers from fftw_malloc, so that the plans' alignment holds for every buffer of the same kind.
template <typename T>
struct FftwBuffer {
    explicit FftwBuffer(size_t n) : p(static_cast<T*>(fftw_malloc(sizeof(T) * std::max<size_t>(n, 1)))) {
        if (!p) throw std::bad_alloc();
    }
    ~FftwBuffer() { fftw_free(p); }
    FftwBuffer(const FftwBuffer&) = delete;
    FftwBuffer& operator=(const FftwBuffer&) = delete;
    T* p;
};

// Every plan made, destroyed at exit with FFTW's own state, so that nothing is left allocated.
struct PlanCache {
    std::map<int, RealPlans> Real;
    std::map<int, fftw_plan> Split;
    PlanCache() = default;
    PlanCache(const PlanCache&) = delete;
    PlanCache& operator=(const PlanCache&) = delete;
    ~PlanCache() {
        for (auto& entry : Real) {
            if (entry.second.Forward) fftw_destroy_plan(entry.second.Forward);
            if (entry.second.Backward) fftw_destroy_plan(entry.second.Backward);
        }
        for (auto& entry : Split)
            if (entry.second) fftw_destroy_plan(entry.second);
        fftw_cleanup();
    }
};

// Called with the planner lock held.
PlanCache& Plans() {
    static PlanCache cache;
    return cache;
}

const RealPlans& RealPlansFor(int log2n) {
    std::lock_guard lock(PlannerMutex());
    RealPlans& r = Plans().Real[log2n];
    if (!r.Forward) {
        const int n = 1 << log2n;
        FftwBuffer<double> real(static_cast<size_t>(n));
        FftwBuffer<fftw_complex> spectrum(static_cast<size_t>(n / 2 + 1));
        r.Forward = fftw_plan_dft_r2c_1d(n, real.p, spectrum.p, FFTW_ESTIMATE);
        r.Backward = fftw_plan_dft_c2r_1d(n, spectrum.p, real.p, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
        if (!r.Forward || !r.Backward) throw std::bad_alloc();
    }
    return r;
}

fftw_plan SplitPlanFor(int log2n) {
    std::lock_guard lock(PlannerMutex());
    fftw_plan& p = Plans().Split[log2n];
    if (!p) {
        const int n = 1 << log2n;
        FftwBuffer<double> re(static_cast<size_t>(n)), im(static_cast<size_t>(n));
        fftw_iodim dim{n, 1, 1};
        // Callers' arrays have any alignment.
        p = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, re.p, im.p, re.p, im.p, FFTW_ESTIMATE | FFTW_UNALIGNED);
        if (!p) throw std::bad_alloc();
    }
    return p;
}

} // namespace

TFft::TFft(int log2n) : n_(1 << log2n), plan_(SplitPlanFor(log2n)) {}

void TFft::Transform(double* re, double* im, bool inverse) const {
    // The inverse transform conjugates: swapping the roles of re and im does that without a sign.
    if (inverse) fftw_execute_split_dft(static_cast<fftw_plan>(plan_), im, re, im, re);
    else fftw_execute_split_dft(static_cast<fftw_plan>(plan_), re, im, re, im);
}

void SlidingDotProductBlocks(std::span<const double> signal, double offset, std::span<const double> kernel,
                             const SlidingBlockFn& block) {
    const size_t n = kernel.size(), total = signal.size();
    if (n == 0 || n > total) return;
    const size_t count = total - n + 1;

    // Blocks of L = 2^k >= 4n points give L - n + 1 results each (overlap-save with real transforms).
    int log2L = 12;
    while ((size_t{1} << log2L) < 4 * n) ++log2L;
    const RealPlans& plans = RealPlansFor(log2L);
    const size_t L = size_t{1} << log2L;
    const size_t bins = L / 2 + 1;
    const size_t step = L - n + 1;

    // The kernel reversed, transformed once, with the 1/L of the inverse folded in.
    FftwBuffer<double> x(L);
    FftwBuffer<fftw_complex> h(bins), z(bins);
    long double kernelSquares = 0;
    std::fill(x.p, x.p + L, 0.0);
    for (size_t k = 0; k < n; ++k) {
        x.p[n - 1 - k] = kernel[k];
        kernelSquares += static_cast<long double>(kernel[k]) * kernel[k];
    }
    fftw_execute_dft_r2c(plans.Forward, x.p, h.p);
    const double scale = 1.0 / static_cast<double>(L);
    for (size_t j = 0; j < bins; ++j) {
        h.p[j][0] *= scale;
        h.p[j][1] *= scale;
    }
    const double kernelNorm = std::sqrt(static_cast<double>(kernelSquares));
    // Rounding of a transform-based convolution stays below a small multiple of
    // eps x log2(L) x |block| x |kernel|; the factor 16 leaves a wide margin.
    const double boundFactor = 16.0 * 1.1102230246251565e-16 * log2L * kernelNorm;

    for (size_t first = 0; first < count; first += step) {
        const size_t have = std::min(L, total - first);
        // The block's squares in four running sums (any order serves the bound), without branches.
        double norms[4] = {0, 0, 0, 0};
        size_t j = 0;
        for (; j + 4 <= have; j += 4)
            for (size_t l = 0; l < 4; ++l) {
                const double v = signal[first + j + l];
                const double d = v == v ? v - offset : 0.0;
                x.p[j + l] = d;
                norms[l] += d * d;
            }
        for (; j < have; ++j) {
            const double v = signal[first + j];
            const double d = v == v ? v - offset : 0.0;
            x.p[j] = d;
            norms[0] += d * d;
        }
        const double norm = (norms[0] + norms[1]) + (norms[2] + norms[3]);
        std::fill(x.p + have, x.p + L, 0.0);
        fftw_execute_dft_r2c(plans.Forward, x.p, z.p);
        for (size_t j = 0; j < bins; ++j) {
            const double zr = z.p[j][0], zi = z.p[j][1], hr = h.p[j][0], hi = h.p[j][1];
            z.p[j][0] = zr * hr - zi * hi;
            z.p[j][1] = zr * hi + zi * hr;
        }
        fftw_execute_dft_c2r(plans.Backward, z.p, x.p);
        const double bound = boundFactor * std::sqrt(norm * (1 + 1e-12)) + 1e-300;
        block(first, x.p + (n - 1), std::min(step, count - first), bound);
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
