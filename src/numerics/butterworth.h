#pragma once
// Butterworth low, high and band pass design (bilinear, cut-offs as fractions of the Nyquist
// frequency) and the recursive filter that applies a design block by block.
#include <cstdint>
#include <span>
#include <vector>

namespace ws {

// Numerator B and denominator A (A[0] = 1) of a recursive filter.
struct TIirCoefficients {
    std::vector<double> B, A;
};

inline constexpr int ButterworthMaxOrder = 8;

// ws::Error for an order outside 1 ... 8, a cut-off outside 0 < fc < 1, f1 >= f2, or a design whose
// poles do not all lie inside the unit circle. With scale the numerator is multiplied by the factor that
// makes the pass-band gain 1 (kept as real numbers: rounded, a small cut-off would give a zero filter).
TIirCoefficients ButterworthLowPass(int order, double cutoff, bool scale);
TIirCoefficients ButterworthHighPass(int order, double cutoff, bool scale);
TIirCoefficients ButterworthBandPass(int order, double lower, double upper, bool scale);

// The largest pole magnitude of the denominator (roots of A as a polynomial in z).
double LargestPoleMagnitude(std::span<const double> a);

// y = the filter applied to x from rest, restarted at every blockSize-th point (blockSize <= 0: one
// block). x and y have the same length and may be the same storage. O(n), no allocation per point.
void FilterBlocks(const TIirCoefficients& c, std::span<const double> x, std::span<double> y, int64_t blockSize);

} // namespace ws
