#pragma once
// Finite impulse response filters: the two fixed five-tap filters and the five-tap windowed design
// (Kaiser window, whose shape is 1 at the fixed ripple and transition width).
#include <cstdint>
#include <span>
#include <vector>

namespace ws {

// Taps and the divisor the tap sum is divided by: y[n] = sum(taps[k] x[n - k]) / divisor.
struct TFixedTaps {
    std::vector<double> Taps;
    double Divisor = 1;
};

// 2, 19, 28, 19, 2 over 70: gain 1 at zero frequency (the tap sum).
TFixedTaps FixedLowPassTaps();
// -2, -19, 32, -19, -2 over 66: gain 1 at the Nyquist frequency (the alternating tap sum).
TFixedTaps FixedHighPassTaps();

// The fixed taps per block (blockSize <= 0: one block); inside a block, samples before its start are
// left out of the sum. x and y have the same length and must not overlap.
void FixedFirBlocks(const TFixedTaps& taps, std::span<const double> x, std::span<double> y, int64_t blockSize);

// Windowed design with a cut-off in hertz at a sampling frequency in hertz: the cut-off is limited to
// fs / 2. ws::Error for fs <= 0 or a cut-off <= 0. Five taps for the fixed ripple 0.1 and transition
// width 0.231; a high pass is the low pass negated with 1 minus its middle tap in the middle.
std::vector<double> KaiserLowPassTaps(double cutoffHz, double samplingHz);
std::vector<double> KaiserHighPassTaps(double cutoffHz, double samplingHz);
// The modified Bessel function of the first kind, order 0, by its first 20 series terms.
double BesselI0(double x);

// y[n] = sum(taps[k] x[n - k]) over the whole signal, samples before the start counting as x[0].
// x and y must not overlap.
void FirFilterHeld(std::span<const double> taps, std::span<const double> x, std::span<double> y);

} // namespace ws
