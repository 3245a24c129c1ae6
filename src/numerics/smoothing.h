#pragma once
// Value clean-up that keeps the time base: resolution-based smoothing and the single-spike filter.
#include <cstdint>
#include <span>
#include <vector>

namespace ws {

// The smallest positive absolute difference of consecutive values, rounded to 4 decimals (halves away
// from zero); 0 for fewer than two values, -1 when no difference is positive.
double SignalResolution(std::span<const double> values);

// Iterative smoothing: values first rounded to `decimals` (halves to even); then, up to maxIterations
// times (limited to 1 ... 100) and until nothing changes, every inner point whose neighbours (the new
// left one, the old right one) lie closer than threshold to each other and one of them closer than
// threshold to the point, becomes their mean rounded to `decimals`. Fewer than three values are copied
// unchanged. Returns the number of iterations run. scratch holds the previous copy.
int32_t SmoothByResolution(std::span<const double> x, std::span<double> y, double threshold, int32_t decimals,
                           int32_t maxIterations, std::vector<double>& scratch);

// Spike filter in place, left to right (a repaired point is the left neighbour of the next test).
// seconds[i] are whole seconds of each point's time from any fixed origin. amplitude A, time T in
// seconds (0 taken as 1). relative: a spike sticks out by more than A per T of its distances while its
// neighbours agree within A per T; else it differs by at least A from both neighbours, which agree within
// A / 2 and lie at most 2T apart. A spike becomes the mean of its neighbours. Returns the spike count.
int64_t RemoveSingleSpikes(std::span<double> values, std::span<const int64_t> seconds, double amplitude,
                           double timeSeconds, bool relative);

} // namespace ws
