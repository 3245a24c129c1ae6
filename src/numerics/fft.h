#pragma once
// Sliding dot products of a long signal with a short kernel through FFTW's real transforms
// (overlap-save), with a bound on the rounding error of each result so that callers
// can tell which results are certain and which need the direct sum.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ws {

// In-place complex FFT of size 2^log2n on split arrays (inverse: unscaled conjugate transform),
// through an FFTW plan made once per size.
class TFft {
public:
    explicit TFft(int log2n);
    int Size() const { return n_; }
    void Transform(double* re, double* im, bool inverse) const;

private:
    int n_;
    void* plan_;  // fftw_plan, owned by the process-wide plan cache
};

// Calls block(first, results, count, bound) for consecutive runs of window positions in increasing
// order: results[j] = sum over k of (signal[first + j + k] - offset) * kernel[k], with values that
// are not numbers taken as `offset`, and bound limiting the rounding error of every result of the run.
// Nothing when the kernel is empty or longer than the signal.
using SlidingBlockFn = std::function<void(size_t first, const double* results, size_t count, double bound)>;
void SlidingDotProductBlocks(std::span<const double> signal, double offset, std::span<const double> kernel,
                             const SlidingBlockFn& block);

// out[i] = sum over k of signal[i + k] * kernel[k], i = 0 .. signal.size() - kernel.size(); error[i]
// bounds |out[i] - exact| from above (rounding of the transforms). Both are resized. Nothing when the
// kernel is empty or longer than the signal.
void SlidingDotProducts(std::span<const double> signal, std::span<const double> kernel, std::vector<double>& out,
                        std::vector<double>& error);

} // namespace ws
