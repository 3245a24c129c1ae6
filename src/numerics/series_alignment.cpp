/*
 * Both functions walk sorted time arrays forward once. AlignSeries keeps one B index that only
 * advances as A's times grow; PairByTime merges two series like sorted lists, collapsing each
 * group of equal times through GroupMean before skipping or pairing it.
 */
#include "numerics/series_alignment.h"

#include <cstddef>

namespace ws {

namespace {

// Equal times would divide by zero, so the two values are averaged instead.
inline double Interpolate(double t0, double v0, double t1, double v1, double t) {
    const double dt = t1 - t0;
    return dt != 0 ? v0 + (v1 - v0) / dt * (t - t0) : (v0 + v1) / 2;
}

// Groups the points at one time: [first, end) share the time of `first`; returns the mean value.
inline double GroupMean(std::span<const double> times, std::span<const double> values, size_t first, size_t& end) {
    // The first point always joins, so end is at least first + 1 and callers always advance.
    double sum = values[first];
    end = first + 1;
    while (end < times.size() && times[end] - times[first] < SameTimeTolerance) sum += values[end++];
    return sum / static_cast<double>(end - first);
}

} // namespace

void AlignSeries(std::span<const double> aTimes, std::span<const double> bTimes, std::span<const double> bValues,
                 TAlignMode mode, std::span<double> out) {
    const size_t n = aTimes.size(), m = bTimes.size();
    if (m == 0) {
        for (size_t i = 0; i < n; ++i) out[i] = 0;
        return;
    }
    // Starting at 1 keeps bTimes[j - 1] a valid point; a t before B's start therefore reads B's
    // first point.
    size_t j = 1;
    switch (mode) {
    case TAlignMode::LastValue:
        for (size_t i = 0; i < n; ++i) {
            const double t = aTimes[i];
            while (j < m && bTimes[j] - t < SameTimeTolerance) ++j;
            out[i] = bValues[j - 1];
        }
        break;
    case TAlignMode::Interpolate:
        for (size_t i = 0; i < n; ++i) {
            const double t = aTimes[i];
            while (j < m && bTimes[j] - t < SameTimeTolerance) ++j;
            const double t0 = bTimes[j - 1];
            // Example: B times 1, 2, 3 with values 10, 20, 30 and t = 2.5: the walk stops at j =
            // 2, t0 = 2, and interpolation gives 25. A t before B's start or past its end gives 0.
            if (t - t0 < SameTimeTolerance && t0 - t < SameTimeTolerance)
                out[i] = bValues[j - 1];
            else if (j < m && t0 < t)  // t < bTimes[j] holds after the walk
                out[i] = Interpolate(t0, bValues[j - 1], bTimes[j], bValues[j], t);
            else
                out[i] = 0;
        }
        break;
    case TAlignMode::MatchTime:
        for (size_t i = 0; i < n; ++i) {
            const double t = aTimes[i];
            while (j < m && bTimes[j] - t < SameTimeTolerance) ++j;
            const double t0 = bTimes[j - 1];
            out[i] = (t - t0 < SameTimeTolerance && t0 - t < SameTimeTolerance) ? bValues[j - 1] : 0;
        }
        break;
    }
}

void PairByTime(std::span<const double> aTimes, std::span<const double> aValues, std::span<const double> bTimes,
                std::span<const double> bValues, TTimePairs& out) {
    out.Times.clear();
    out.X.clear();
    out.Y.clear();
    size_t i = 0, j = 0;
    while (i < aTimes.size() && j < bTimes.size()) {
        const double ta = aTimes[i], tb = bTimes[j];
        // A time only one side has is skipped as a whole group: A times 1, 1, 2 (values 4, 6, 8)
        // and B times 1, 3 (values 5, 7) give one pair, time 1 with X = 5 and Y = 5.
        if (tb - ta >= SameTimeTolerance) {
            size_t end;
            GroupMean(aTimes, aValues, i, end);
            i = end;
        } else if (ta - tb >= SameTimeTolerance) {
            size_t end;
            GroupMean(bTimes, bValues, j, end);
            j = end;
        } else {
            size_t aEnd, bEnd;
            out.Times.push_back(ta);
            out.X.push_back(GroupMean(aTimes, aValues, i, aEnd));
            out.Y.push_back(GroupMean(bTimes, bValues, j, bEnd));
            i = aEnd;
            j = bEnd;
        }
    }
}

} // namespace ws
