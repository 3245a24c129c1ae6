#pragma once
// Walks several time-sorted point arrays together: the instants are the times of the first array
// that every other array also has (the sameness rule of SameTime), so a gap in one logger never
// shifts the others against it.
#include <cstddef>
#include <span>
#include <vector>

#include "model/signal_point.h"

namespace ws {

class TTimePairing {
public:
    explicit TTimePairing(std::vector<std::span<const SignalPoint>> arrays)
        : arrays_(std::move(arrays)), cursor_(arrays_.size(), 0), index_(arrays_.size(), 0) {}

    // Moves to the next instant; false at the end. Index(k) is then the point of array k.
    bool Next() {
        if (arrays_.empty()) return false;
        const auto& first = arrays_[0];
        while (cursor_[0] < first.size()) {
            const size_t i = cursor_[0]++;
            const double t = first[i].Time;
            index_[0] = i;
            bool all = true;
            for (size_t k = 1; k < arrays_.size() && all; ++k) {
                const auto& a = arrays_[k];
                size_t& c = cursor_[k];
                while (c < a.size() && a[c].Time < t && !SameTime(a[c].Time, t)) ++c;
                if (c < a.size() && SameTime(a[c].Time, t)) {
                    index_[k] = c;
                } else {
                    all = false;
                }
            }
            if (all) {
                // A matched point is used once, so repeated times pair one to one.
                for (size_t k = 1; k < arrays_.size(); ++k) ++cursor_[k];
                return true;
            }
        }
        return false;
    }
    size_t Index(size_t array) const { return index_[array]; }
    const SignalPoint& Point(size_t array) const { return arrays_[array][index_[array]]; }

private:
    std::vector<std::span<const SignalPoint>> arrays_;
    std::vector<size_t> cursor_;
    std::vector<size_t> index_;
};

// Index of the point of a time-sorted array whose time is the same as t; -1 when there is none.
inline ptrdiff_t PointAtTime(std::span<const SignalPoint> points, double t) {
    size_t lo = 0, hi = points.size();
    const double low = t - 1e-8;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (points[mid].Time <= low) lo = mid + 1;
        else hi = mid;
    }
    if (lo < points.size() && SameTime(points[lo].Time, t)) return static_cast<ptrdiff_t>(lo);
    return -1;
}

} // namespace ws
