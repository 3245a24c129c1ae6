/*
 * Splits the values in one pass into maximal strictly rising or falling runs. A significant run is
 * appended directly; other runs, equal steps and NaN steps extend an open flat stretch, which is
 * appended just before the next significant run, so neighbouring events share their boundary
 * point.
 */
#include "numerics/slope_runs.h"

#include <cmath>
#include <limits>

#include "core/errors.h"

namespace ws {

int32_t SlopeLevel(double x, std::span<const double> lower) {
    const int32_t n = static_cast<int32_t>(lower.size());
    // A linear scan over the bounds; an empty table returns 0.
    for (int32_t p = 1; p <= n - 1; ++p)
        if (lower[static_cast<size_t>(p - 1)] <= x && x < lower[static_cast<size_t>(p)]) return p;
    return n;
}

void DetectSlopeRuns(std::span<const double> values, std::span<const double> lower, int32_t minPoints,
                     long double threshold, std::vector<TSlopeRun>& out) {
    // Point indices are int32, so longer inputs are rejected before any cast.
    if (values.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw Error("Too many points");
    const int32_t N = static_cast<int32_t>(values.size());
    const double* V = values.data();
    const long double A = std::fabs(threshold);
    bool flatOpen = false;
    int32_t flatStart = 0;
    int32_t i = 1;
    while (i < N) {
        const long double d = static_cast<long double>(V[i]) - static_cast<long double>(V[i - 1]);
        if (d > 0 || d < 0) {
            const bool rising = d > 0;
            const int32_t runStart = i - 1;
            int64_t points = 2;
            // At the last step there is nothing to extend; otherwise i becomes the run's last
            // point, which after ++i is the start of the next step.
            if (i < N - 1) {
                int32_t j = i + 1;
                if (rising) {
                    while (j < N && static_cast<long double>(V[j]) - static_cast<long double>(V[j - 1]) > 0) ++j, ++points;
                } else {
                    while (j < N && static_cast<long double>(V[j]) - static_cast<long double>(V[j - 1]) < 0) ++j, ++points;
                }
                i = j - 1;
            }
            const long double amplitude =
                std::fabs(static_cast<long double>(V[i]) - static_cast<long double>(V[runStart]));
            // Example: values 1, 2, 3, 3, 2 with minPoints 2 and threshold 1 give Rising 0..2
            // (amplitude 2), then a flat opened at point 2, then Flat 2..3 and Falling 3..4
            // (amplitude 1).
            const bool significant = points >= minPoints && A <= amplitude;
            if (!significant) {
                if (!flatOpen) {
                    flatOpen = true;
                    flatStart = runStart;
                }
            } else {
                if (flatOpen) {
                    out.push_back({TSlopeRunKind::Flat, flatStart, runStart, SlopeLevel(V[flatStart], lower), 0.0L});
                    flatOpen = false;
                }
                out.push_back({rising ? TSlopeRunKind::Rising : TSlopeRunKind::Falling, runStart, i,
                               SlopeLevel(V[runStart], lower), amplitude});
            }
        } else if (!flatOpen) {
            // Equal values, or a difference that is not a number.
            flatOpen = true;
            flatStart = i - 1;
        }
        ++i;
    }
}

} // namespace ws
