/*
 * Builds FIR taps and applies them: fixed five-tap integer filters divided by their divisor, and
 * windowed designs whose taps are applied unscaled by FirFilterHeld. Both filters check that input
 * and output lengths match, throwing ws::Error otherwise. KaiserHighPassTaps derives from
 * KaiserLowPassTaps, which uses BesselI0 for the window.
 */
#include "numerics/fir_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/errors.h"

namespace ws {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Ripple = 0.1;
constexpr double TransitionWidth = 0.231;

void CheckLengths(std::span<const double> x, std::span<double> y) {
    if (x.size() != y.size()) throw Error("Filter input and output differ in length");
}

} // namespace

TFixedTaps FixedLowPassTaps() { return {{2, 19, 28, 19, 2}, 70}; }
TFixedTaps FixedHighPassTaps() { return {{-2, -19, 32, -19, -2}, 66}; }

void FixedFirBlocks(const TFixedTaps& taps, std::span<const double> x, std::span<double> y, int64_t blockSize) {
    CheckLengths(x, y);
    const size_t total = x.size(), k = taps.Taps.size();
    // Without a block size the whole signal is one block; the max with 1 keeps the step positive
    // when it is empty.
    const size_t block = blockSize > 0 ? static_cast<size_t>(blockSize) : std::max<size_t>(total, 1);
    const double* t = taps.Taps.data();
    for (size_t start = 0; start < total; start += block) {
        const size_t end = std::min(total, start + block);
        for (size_t n = start; n < end; ++n) {
            // At a block's first point only t[0] * x[n] is summed, at the next two terms, and from
            // the fifth point on all five taps.
            const size_t reach = std::min(k, n - start + 1);  // terms inside the block
            double sum = 0;
            for (size_t i = 0; i < reach; ++i) sum += t[i] * x[n - i];
            // For the low pass a constant input c gives (2 + 19 + 28 + 19 + 2) c / 70 = c.
            y[n] = sum / taps.Divisor;
        }
    }
}

double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k <= 20; ++k) {
        // term becomes (x/2)^k / k! and its square is the k-th series term.
        term *= (x / 2) / k;
        sum += term * term;
    }
    return sum;
}

std::vector<double> KaiserLowPassTaps(double cutoffHz, double samplingHz) {
    if (!(samplingHz > 0)) throw Error("The sampling frequency must be above 0 Hz");
    if (!(cutoffHz > 0)) throw Error("The cut-off frequency must be above 0 Hz");
    // The normalized cut-off w is at most 0.5 cycles per sample.
    const double fc = std::min(cutoffHz, samplingHz / 2);
    const double w = fc / samplingHz;
    const double attenuation = -20 * std::log10(Ripple);
    const double delta = 2 * Pi * TransitionWidth;
    // Ripple 0.1 gives 20 dB, not above 21, so the order is ceil(5.79 / (2 pi 0.231)) = ceil(3.99)
    // = 4, five taps; below 22 dB beta stays 0 and the window step is skipped.
    const int order = attenuation > 21 ? static_cast<int>(std::ceil((attenuation - 7.95) / (2.285 * delta)))
                                       : static_cast<int>(std::ceil(5.79 / delta));
    double beta = 0;
    if (attenuation >= 51) beta = 0.1102 * (attenuation - 8.7);
    else if (attenuation >= 22) beta = 0.5842 * std::pow(attenuation - 21, 0.4) + 0.07886 * (attenuation - 21);
    std::vector<double> h(static_cast<size_t>(order) + 1);
    const double middle = order / 2.0;
    for (int k = 0; k <= order; ++k) {
        const double m = k - middle;
        // The middle tap takes the limit of sin(2 pi w m) / (pi m) as m goes to 0, which is 2w;
        // with order 4, m runs over -2 .. 2.
        h[static_cast<size_t>(k)] = m == 0 ? 2 * w : std::sin(2 * Pi * w * m) / (Pi * m);
    }
    if (beta != 0) {
        const double i0 = BesselI0(beta);
        for (int k = 0; k <= order; ++k) {
            // r runs from -1 at the first tap to 1 at the last, so the end taps are scaled by
            // I0(0) / I0(beta).
            const double r = 2.0 * k / order - 1;
            h[static_cast<size_t>(k)] *= BesselI0(beta * std::sqrt(1 - r * r)) / i0;
        }
    }
    return h;
}

std::vector<double> KaiserHighPassTaps(double cutoffHz, double samplingHz) {
    std::vector<double> h = KaiserLowPassTaps(cutoffHz, samplingHz);
    if (h.size() % 2 == 0) throw Error("Filter order must be even, i.e. Filter length must be odd!");
    const size_t middle = h.size() / 2;
    const double lowMiddle = h[middle];
    for (double& v : h) v = -v;
    // With five taps the middle is index 2; negating every tap and then setting it to 1 minus the
    // low-pass value turns the low pass into its complement.
    h[middle] = 1 - lowMiddle;
    return h;
}

void FirFilterHeld(std::span<const double> taps, std::span<const double> x, std::span<double> y) {
    CheckLengths(x, y);
    const size_t total = x.size(), k = taps.size();
    if (total == 0) return;
    // The first points reach back before the start: those samples are x[0].
    const size_t head = std::min(total, k > 0 ? k - 1 : 0);
    for (size_t n = 0; n < head; ++n) {
        double sum = 0;
        // With five taps and n = 1, taps 0 and 1 use x[1] and x[0], and taps 2 to 4 reuse x[0].
        for (size_t i = 0; i < k; ++i) sum += taps[i] * (i <= n ? x[n - i] : x[0]);
        y[n] = sum;
    }
    for (size_t n = head; n < total; ++n) {
        double sum = 0;
        for (size_t i = 0; i < k; ++i) sum += taps[i] * x[n - i];
        y[n] = sum;
    }
}

} // namespace ws
