#pragma once
// Point-wise transforms of one signal: block means, the two-point rate of change and the eight-point
// derivative, on plain arrays.
#include <cstdint>
#include <span>
#include <vector>

namespace ws {

// Consecutive blocks of blockSize points (<= 0: one block, the last one shorter): the index of each
// block's first point and the mean of its values.
void BlockMeans(std::span<const double> x, int64_t blockSize, std::vector<int64_t>& starts, std::vector<double>& means);

// Value change per minute between neighbours (times in days): y[0] = 0, y[i] = (x[i] - x[i-1]) / d with
// d the minutes between the points, 100,000,000 for points at the same time (within the tolerance).
void RateOfChange(std::span<const double> times, std::span<const double> x, std::span<double> y,
                  double sameTimeTolerance);

// y[n] = (2 x[n] + x[n-1] - x[n-3] - 2 x[n-4]) / 8 within each block (<= 0: one block), terms before the
// block's first point left out. x and y must not overlap.
void Derivative8(std::span<const double> x, std::span<double> y, int64_t blockSize);

} // namespace ws
