/*
 * Cleans a sampled series without moving its points: a finest-step measure, an iterative smoothing
 * that replaces inner points by the rounded mean of close neighbours, and an in-place filter that
 * replaces isolated outliers by their neighbours' mean, judged against the time between points.
 */
#include "numerics/smoothing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/errors.h"
#include "model/signal_point.h"

namespace ws {

double SignalResolution(std::span<const double> values) {
    if (values.size() < 2) return 0;
    // -1 marks that no positive difference has been seen yet; equal neighbours are skipped.
    double smallest = -1;
    for (size_t i = 1; i < values.size(); ++i) {
        const double d = std::fabs(values[i] - values[i - 1]);
        if (d > 0 && (smallest < 0 || d < smallest)) smallest = d;
    }
    return smallest < 0 ? -1 : RoundToDecimals(4, smallest);
}

int32_t SmoothByResolution(std::span<const double> x, std::span<double> y, double threshold, int32_t decimals,
                           int32_t maxIterations, std::vector<double>& scratch) {
    if (x.size() != y.size()) throw Error("Filter input and output differ in length");
    const size_t count = x.size();
    if (count < 3) {
        // Too short to have inner points: the raw values are copied, not rounded.
        std::copy(x.begin(), x.end(), y.begin());
        return 0;
    }
    const int32_t limit = std::clamp(maxIterations, 1, 100);
    for (size_t i = 0; i < count; ++i) y[i] = RoundToStep(decimals, 1, x[i]);
    scratch.resize(count);
    int32_t iterations = 0;
    for (; iterations < limit;) {
        // scratch keeps this pass's starting values, while y[j-1] below is already updated in this
        // pass. Example, threshold 0.5: for 1.0, 1.4, 1.2, both |1.0-1.2| and |1.0-1.4| are under
        // 0.5, so 1.4 becomes 1.1.
        std::copy(y.begin(), y.end(), scratch.begin());
        ++iterations;
        bool changed = false;
        for (size_t j = 1; j + 1 < count; ++j) {
            const double m = y[j - 1], o = scratch[j], t = scratch[j + 1];
            if (std::fabs(m - t) < threshold && (std::fabs(m - o) < threshold || std::fabs(t - o) < threshold)) {
                y[j] = RoundToStep(decimals, 1, (m + t) / 2);
                if (y[j] != o) changed = true;
            }
        }
        // The pass that changes nothing is still counted.
        if (!changed) break;
    }
    return iterations;
}

int64_t RemoveSingleSpikes(std::span<double> values, std::span<const int64_t> seconds, double amplitude,
                           double timeSeconds, bool relative) {
    if (values.size() != seconds.size()) throw Error("Spike filter: values and times differ in length");
    // Example, relative with A 2, T 60 and neighbours 60 s away: across is 4, left and right are
    // 2; 10, 20, 11 is a spike and 20 becomes 10.5.
    const double t = timeSeconds == 0 ? 1 : timeSeconds;
    int64_t spikes = 0;
    for (size_t k = 1; k + 1 < values.size(); ++k) {
        const double u = values[k - 1], w = values[k], c = values[k + 1];
        const double d1 = static_cast<double>(seconds[k] - seconds[k - 1]);
        const double d2 = static_cast<double>(seconds[k + 1] - seconds[k]);
        const double d = static_cast<double>(seconds[k + 1] - seconds[k - 1]);
        bool spike;
        if (relative) {
            const double across = amplitude * d / t, left = amplitude * d1 / t, right = amplitude * d2 / t;
            spike = u - across <= c && c <= u + across && (w < u - left || w > u + left) &&
                    (w < c - right || w > c + right);
        } else {
            spike = std::fabs(u - w) >= amplitude && std::fabs(w - c) >= amplitude &&
                    std::fabs(u - c) <= amplitude / 2 && std::fabs(d) <= 2 * t;
        }
        if (spike) {
            values[k] = (u + c) / 2;
            ++spikes;
        }
    }
    return spikes;
}

} // namespace ws
