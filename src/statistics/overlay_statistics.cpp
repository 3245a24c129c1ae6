#include "statistics/overlay_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/statistics_util.h"

namespace ws {

namespace {

// Where t lies between a and b, from the millisecond offsets: logger times are whole milliseconds, and
// day fractions near 45000 would carry their rounding noise into the interpolated values.
double Weight(double a, double t, double b) {
    const long long span = std::llround((b - a) * 86400000.0);
    if (span <= 0) return (t - a) / (b - a);
    return static_cast<double>(std::llround((t - a) * 86400000.0)) / static_cast<double>(span);
}

} // namespace

std::span<const SignalPoint> OverlayWindow(std::span<const SignalPoint> p, double from, double to) {
    const auto a = std::lower_bound(p.begin(), p.end(), from, [](const SignalPoint& x, double t) { return x.Time < t; });
    const auto b = std::upper_bound(a, p.end(), to, [](double t, const SignalPoint& x) { return t < x.Time; });
    return {a, b};
}

void MergeOverlayStatistics(std::span<const std::span<const SignalPoint>> signals, double from, double to,
                            bool interpolate, const std::function<void(const TOverlayStatisticsRow&)>& row) {
    std::vector<std::span<const SignalPoint>> s;
    for (const auto& p : signals) s.push_back(OverlayWindow(p, from, to));
    std::vector<size_t> cursor(s.size(), 0);
    TStatisticsUtil kernel;
    std::vector<double> values;
    TOverlayStatisticsRow out;
    constexpr double none = std::numeric_limits<double>::infinity();
    for (;;) {
        // The earliest current time among the signals with points left.
        double t = none;
        for (size_t k = 0; k < s.size(); ++k)
            if (cursor[k] < s[k].size()) t = std::min(t, s[k][cursor[k]].Time);
        if (t == none) break;
        values.clear();
        for (size_t k = 0; k < s.size(); ++k) {
            const size_t c = cursor[k];
            if (c < s[k].size() && s[k][c].Time == t) {
                values.push_back(s[k][c].Value);
                ++cursor[k];
            } else if (interpolate && c > 0 && c < s[k].size()) {
                // Between this signal's previous and next point.
                const SignalPoint& a = s[k][c - 1];
                const SignalPoint& b = s[k][c];
                values.push_back(a.Value + (b.Value - a.Value) * Weight(a.Time, t, b.Time));
            }
        }
        kernel.ComputePlainStatistics(values);
        out.Time = t;
        TStatisticsUtil::LayoutValues(&kernel, OverlayStatisticsLayout, out.Values);
        row(out);
    }
}

} // namespace ws
