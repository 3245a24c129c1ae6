/*
 * Merges two time-ordered signals into one table of common stamps. Each signal is read through a
 * GroupCursor, which folds the points at one time into their mean. AlignSignals steps both cursors
 * like a merge: it pairs equal stamps directly, and where only one signal has a stamp it
 * interpolates the partner's value.
 */
#include "statistics/signal_alignment.h"

#include <cmath>

namespace ws {

namespace {

// Walks one signal group by group: the points at one time (sameness rule) give one value, their mean.
class GroupCursor {
public:
    explicit GroupCursor(std::span<const SignalPoint> points) : points_(points) { Advance(); }

    bool Has() const { return has_; }
    bool HasPrevious() const { return hasPrevious_; }
    double Time() const { return time_; }
    double Value() const { return value_; }

    // The value at t, between the previous group and this one.
    double InterpolateAt(double t) const {
        // Guards against a zero-width step by taking the mean of the two values instead of
        // dividing by zero.
        if (time_ == previousTime_) return (value_ + previousValue_) / 2;
        // Draws a straight line between the groups: previous (0, 2) and current (10, 6) give 4 at
        // t = 5.
        return previousValue_ + (value_ - previousValue_) * (t - previousTime_) / (time_ - previousTime_);
    }

    void Advance() {
        if (has_) {
            hasPrevious_ = true;
            previousTime_ = time_;
            previousValue_ = value_;
        }
        while (next_ < points_.size() && !std::isfinite(points_[next_].Value)) ++next_;
        if (next_ >= points_.size()) {
            has_ = false;
            return;
        }
        time_ = points_[next_].Time;
        double sum = points_[next_].Value;
        int64_t count = 1;
        // Later points join while they share the time of the group's first point; non-finite ones
        // are passed over but still consumed.
        for (++next_; next_ < points_.size() && SameTime(points_[next_].Time, time_); ++next_) {
            if (!std::isfinite(points_[next_].Value)) continue;
            sum += points_[next_].Value;
            ++count;
        }
        value_ = count == 1 ? sum : sum / static_cast<double>(count);
        has_ = true;
    }

private:
    std::span<const SignalPoint> points_;
    size_t next_ = 0;
    bool has_ = false, hasPrevious_ = false;
    double time_ = 0, value_ = 0, previousTime_ = 0, previousValue_ = 0;
};

} // namespace

TAlignedSeries AlignSignals(std::span<const SignalPoint> a, std::span<const SignalPoint> b) {
    TAlignedSeries out;
    const size_t room = a.size() + b.size();
    out.Times.reserve(room);
    out.A.reserve(room);
    out.B.reserve(room);
    auto push = [&](double t, double va, double vb) {
        out.Times.push_back(t);
        out.A.push_back(va);
        out.B.push_back(vb);
    };
    GroupCursor ca(a), cb(b);
    while (ca.Has() && cb.Has()) {
        if (SameTime(ca.Time(), cb.Time())) {
            push(ca.Time(), ca.Value(), cb.Value());
            ca.Advance();
            cb.Advance();
        } else if (ca.Time() < cb.Time()) {
            // A stamp of A counts only once B has a group before it, which drops A's stamps before
            // B starts. Because the loop ends when either cursor runs out, stamps after the
            // partner's end are dropped too.
            if (cb.HasPrevious()) push(ca.Time(), ca.Value(), cb.InterpolateAt(ca.Time()));
            ca.Advance();
        } else {
            if (ca.HasPrevious()) push(cb.Time(), ca.InterpolateAt(cb.Time()), cb.Value());
            cb.Advance();
        }
    }
    return out;
}

} // namespace ws
