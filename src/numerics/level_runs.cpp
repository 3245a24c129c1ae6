#include "numerics/level_runs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/errors.h"

namespace ws {

namespace {

// The level table's status text for a table without bounds.
constexpr const char* kTooFewLevels = "Too few levels defined";

bool NonDecreasing(std::span<const double> lower) {
    for (size_t k = 0; k < lower.size(); ++k) {
        if (std::isnan(lower[k])) return false;
        if (k > 0 && lower[k] < lower[k - 1]) return false;
    }
    return true;
}

// Membership test of one band level, equivalent to BandLevel(x) == level when the bounds do not
// descend: level 1 holds everything below L[1] (and NaN), level n everything from L[n-1] up.
struct BandTest {
    double lo = 0, hi = 0;
    bool first = false, last = false;

    BandTest(int32_t level, std::span<const double> lower) {
        const int32_t n = static_cast<int32_t>(lower.size());
        first = level <= 1;
        last = level >= n;
        if (!first) lo = lower[static_cast<size_t>(level - 1)];
        if (!last) hi = lower[static_cast<size_t>(level)];
    }
    bool operator()(double x) const {
        if (last) return first || x >= lo;       // n = 1: every value
        if (first) return !(x >= hi);
        return x >= lo && x < hi;
    }
};

// Gap between two points in seconds, computed in extended precision as the detector always did.
inline long double GapSeconds(double later, double earlier) {
    return (static_cast<long double>(later) - static_cast<long double>(earlier)) * 86400.0L;
}

} // namespace

int32_t BandLevel(double x, std::span<const double> lower) {
    const int32_t n = static_cast<int32_t>(lower.size());
    if (n == 0) return 1;
    int32_t p = 1;
    while (p < n && x >= lower[static_cast<size_t>(p)]) ++p;
    if (x >= lower[static_cast<size_t>(n - 1)]) p = n;
    return p;
}

int64_t DetectLevelRuns(std::span<const double> times, std::span<const double> values, std::span<const double> lower,
                        double cutSeconds, std::vector<TLevelRun>& out) {
    if (lower.empty()) throw Error(kTooFewLevels);
    if (times.size() != values.size()) throw Error("Times and values differ in length");
    if (values.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw Error("Too many points");
    const int32_t N = static_cast<int32_t>(values.size());
    const double* T = times.data();
    const double* V = values.data();
    const bool cut = cutSeconds > 0;
    const long double S = cutSeconds;
    const bool ordered = NonDecreasing(lower);
    // Level of the first point of each stretch by binary search over the ascending bounds: the same
    // count of reached bounds that BandLevel takes, without walking every bound.
    auto levelOf = [&](double x) -> int32_t {
        if (!ordered) return BandLevel(x, lower);
        if (std::isnan(x)) return 1;
        const auto it = std::upper_bound(lower.begin() + 1, lower.end(), x);
        return 1 + static_cast<int32_t>(it - (lower.begin() + 1));
    };
    int64_t count = 0;
    int32_t i = 0;
    while (i < N) {
        const int32_t level = levelOf(V[i]);
        const int32_t start = i >= 1 ? i - 1 : 0;
        if (i < N - 1) {
            int32_t j = i + 1;
            if (ordered) {
                const BandTest in(level, lower);
                if (cut) {
                    while (j < N && in(V[j]) && GapSeconds(T[j], T[j - 1]) <= S) ++j;
                } else {
                    while (j < N && in(V[j])) ++j;
                }
            } else {
                while (j < N && BandLevel(V[j], lower) == level && (!cut || GapSeconds(T[j], T[j - 1]) <= S)) ++j;
            }
            i = j - 1;
        }
        out.push_back({level, start, i});
        ++count;
        ++i;
        // Points after a gap longer than the cut interval are skipped; the last one skipped supplies the
        // next stretch's start time.
        while (cut && i < N && GapSeconds(T[i], T[i - 1]) > S) ++i;
    }
    return count;
}

} // namespace ws
