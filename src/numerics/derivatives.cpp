/*
 * Three stateless passes over one signal: BlockMeans fills two vectors it clears first, while
 * RateOfChange and Derivative8 write into a caller's span, which must hold at least as many values
 * as x (and times, for the rate).
 */
#include "numerics/derivatives.h"

#include <algorithm>
#include <cmath>

namespace ws {

void BlockMeans(std::span<const double> x, int64_t blockSize, std::vector<int64_t>& starts, std::vector<double>& means) {
    starts.clear();
    means.clear();
    const auto n = static_cast<int64_t>(x.size());
    if (n == 0) return;
    const int64_t size = blockSize <= 0 ? n : blockSize;
    // Reserves ceil(n / size) entries: n = 10 with size 4 gives blocks starting at 0, 4 and 8,
    // averaging 4, 4 and 2 points.
    starts.reserve(static_cast<size_t>((n + size - 1) / size));
    means.reserve(starts.capacity());
    for (int64_t a = 0; a < n; a += size) {
        const int64_t e = std::min(n, a + size);
        double sum = 0;
        for (int64_t i = a; i < e; ++i) sum += x[static_cast<size_t>(i)];
        starts.push_back(a);
        means.push_back(sum / static_cast<double>(e - a));
    }
}

void RateOfChange(std::span<const double> times, std::span<const double> x, std::span<double> y,
                  double sameTimeTolerance) {
    if (x.empty()) return;
    y[0] = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        const double dt = times[i] - times[i - 1];
        // Times are in days, so dt * 1440 is minutes; a gap inside the tolerance divides by
        // 100,000,000 instead, which keeps y[i] finite and close to 0.
        const double minutes = std::fabs(dt) < sameTimeTolerance ? 100'000'000.0 : dt * 1440;
        y[i] = (x[i] - x[i - 1]) / minutes;
    }
}

void Derivative8(std::span<const double> x, std::span<double> y, int64_t blockSize) {
    const auto n = static_cast<int64_t>(x.size());
    // The max with 1 keeps the step positive for an empty input; with a block size, the window
    // restarts at every multiple of it.
    const int64_t size = blockSize <= 0 ? std::max<int64_t>(n, 1) : blockSize;
    for (int64_t a = 0; a < n; a += size) {
        const int64_t e = std::min(n, a + size);
        const double* v = x.data();
        for (int64_t i = a; i < e; ++i) {
            double s = 2 * v[i];
            if (i - 1 >= a) s += v[i - 1];
            if (i - 3 >= a) s -= v[i - 3];
            if (i - 4 >= a) s -= 2 * v[i - 4];
            y[static_cast<size_t>(i)] = s / 8;
        }
    }
}

} // namespace ws
