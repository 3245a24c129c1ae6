#pragma once
// Conversions of computed values to 64-bit integers that never turn a NaN or an out-of-range value
// into undefined behaviour: NaN gives 0, values beyond the range its nearest end.
#include <cmath>
#include <cstdint>
#include <limits>

namespace ws {

namespace detail {
template <class Convert>
int64_t GuardedInt64(long double x, Convert convert) {
    if (std::isnan(x)) return 0;
    if (x >= 9.2e18L) return std::numeric_limits<int64_t>::max();
    if (x <= -9.2e18L) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(convert(x));
}
} // namespace detail

// Truncation toward zero.
inline int64_t SafeTrunc(long double x) {
    return detail::GuardedInt64(x, [](long double v) { return std::trunc(v); });
}

// Nearest integer, halves to even (the default rounding mode).
inline int64_t SafeRound(long double x) {
    return detail::GuardedInt64(x, [](long double v) { return std::nearbyint(v); });
}

} // namespace ws
