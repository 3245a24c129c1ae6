#pragma once
// Moving averages by running sums: O(n) per pass whatever the window length.
#include <cstdint>
#include <span>
#include <vector>

namespace ws {

// Central moving average, repeated: point p becomes the mean of the points p - b ... p + f that exist,
// b = W / 2 back and f = W - b - 1 ahead (for even W one more behind than ahead); W is reduced to
// 2m - 1 for m points. Each pass works on the previous pass's result. ws::Error for W < 1 or
// repeats < 0. scratch is resized to m once; x and y may be the same storage.
void CentralMovingAverage(std::span<const double> x, std::span<double> y, int64_t window, int64_t repeats,
                          std::vector<double>& scratch);

// Trailing moving average per block (blockSize <= 0: one block): the mean of the last L points of the
// block up to and including the point (fewer at the block's start). ws::Error for L < 1. x and y must
// not overlap.
void TrailingMovingAverage(std::span<const double> x, std::span<double> y, int64_t length, int64_t blockSize);

} // namespace ws
