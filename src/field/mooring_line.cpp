/*
 * Computes the mooring-line quantities and the drawn line shape for loggers ordered by position.
 * The TMooringLine statics take parallel depth and position spans: looseness per logger from the
 * depth spread over the rope between neighbours, the rope floating at the surface, the slack, and
 * the slackest inner logger. MooringShape chains cubic Bézier segments whose end points sit at
 * each logger's depth, searching a horizontal offset so each arc approaches the rope length, then
 * fills its quantities by calling those same statics on the loggers' depths and positions.
 */
#include "field/mooring_line.h"

#include <algorithm>
#include <cmath>

namespace ws {

namespace {
constexpr double RadiansPerDegree = 0.017453292519943295769;
} // namespace

// Ends use their single neighbour, inner loggers the depth range of three loggers over the rope
// between the outer two: depths 5, 8, 6 at positions 0, 10, 20 give 1 - (8 - 5) / 20 = 0.85 for
// the middle one. Positions are expected to increase strictly, as their differences are divisors.
void TMooringLine::LoggerLooseness(std::span<const double> d, std::span<const double> p, std::span<double> out) {
    const size_t n = d.size();
    if (n == 0) return;
    if (n == 1) {
        out[0] = 1;
        return;
    }
    out[0] = 1 - std::fabs(d[0] - d[1]) / (p[1] - p[0]);
    out[n - 1] = 1 - std::fabs(d[n - 2] - d[n - 1]) / (p[n - 1] - p[n - 2]);
    for (size_t i = 1; i + 1 < n; ++i) {
        const double hi = std::max({d[i - 1], d[i], d[i + 1]});
        const double lo = std::min({d[i - 1], d[i], d[i + 1]});
        out[i] = 1 - (hi - lo) / (p[i + 1] - p[i - 1]);
    }
}

std::vector<double> TMooringLine::LoggerLooseness(std::span<const double> d, std::span<const double> p) {
    std::vector<double> out(d.size());
    LoggerLooseness(d, p, out);
    return out;
}

// Counts a rope piece only when both its loggers are shallower than 1: depths 0.5, 0.8, 3 at
// positions 0, 4, 9 give 4.
double TMooringLine::FloatingLength(std::span<const double> d, std::span<const double> p) {
    double f = 0;
    for (size_t i = 1; i < d.size(); ++i)
        if (d[i - 1] < 1 && d[i] < 1) f += p[i] - p[i - 1];
    return f;
}

// Total rope from first to last position minus the floating part and the depth range: depths 2 and
// 10 at positions 0 and 12 with nothing floating give 12 - 0 - 8 = 4.
double TMooringLine::Slack(std::span<const double> d, std::span<const double> p, double floating) {
    if (d.empty()) return 0;
    const auto [lo, hi] = std::minmax_element(d.begin(), d.end());
    return (p.back() - p.front()) - floating - (*hi - *lo);
}

int32_t TMooringLine::SlackestLogger(std::span<const double> looseness) {
    const auto n = static_cast<int32_t>(looseness.size());
    if (n == 0) return -1;
    if (n == 1) return 0;
    if (n == 2) return 1;
    int32_t best = 1;
    for (int32_t i = 2; i < n - 1; ++i)
        if (looseness[static_cast<size_t>(i)] > looseness[static_cast<size_t>(best)]) best = i;
    return best;
}

// Mirrors through the vertical when tilt-Z is negative: tilt-X 30 gives 150, tilt-X -30 gives
// -(-30) - 180 = -150.
double MooringInclination(double tiltX, double tiltZ) {
    if (tiltZ >= 0) return tiltX;
    return tiltX >= 0 ? 180 - tiltX : -tiltX - 180;
}

// Clearing first means an empty input leaves a fully reset shape with Slackest -1.
void MooringShape(std::span<const TMooringLoggerState> loggers, double f, TMooringShape& shape) {
    shape.Line.clear();
    shape.Loggers.clear();
    shape.LoggerIndex.clear();
    shape.Looseness.clear();
    shape.Floating = shape.Slack = shape.CenterDepth = 0;
    shape.Slackest = -1;
    if (loggers.empty()) return;

    // The first logger sits at x = 0; every later one is placed relative to the previous end
    // point.
    TPlanePoint prev{0, loggers[0].Depth};
    double prevTheta = MooringInclination(loggers[0].TiltX, loggers[0].TiltZ);
    shape.Line.push_back(prev);
    shape.Loggers.push_back(prev);
    shape.LoggerIndex.push_back(loggers[0].Logger);
    for (size_t i = 1; i < loggers.size(); ++i) {
        const TMooringLoggerState& s = loggers[i];
        const double theta = MooringInclination(s.TiltX, s.TiltZ);
        const double rope = std::fabs(s.Position - loggers[i - 1].Position);
        // Inclinations beyond 90 degrees in magnitude make the offset positive, the others
        // negative.
        const double signedRope = std::fabs(theta) > 90 ? rope : -rope;
        const double ct = std::cos(theta * RadiansPerDegree), st = std::sin(theta * RadiansPerDegree);
        // Each control point lies f along the inclination at its end, so f sets how far the curve
        // bows away from the straight chord.
        const TPlanePoint c1{prev.X - f * std::cos(prevTheta * RadiansPerDegree),
                             prev.Y + f * std::sin(prevTheta * RadiansPerDegree)};
        auto arcAt = [&](double offset) {
            const TPlanePoint end{prev.X + offset, s.Depth};
            return BezierArcLength(prev, c1, {end.X + f * ct, end.Y - f * st}, end);
        };
        double offset = signedRope;
        double prevArc = 0;
        // Tries offsets from the full signed rope length through zero to its negative in tenths,
        // stopping at the first arc shorter than the rope (then stepping back half a tenth), at an
        // exact match, or once the arc grows again, keeping the previous tenth; without any stop
        // the last tenth tried is kept.
        for (int k = 10; k >= -10; --k) {
            const double candidate = k / 10.0 * signedRope;
            const double arc = arcAt(candidate);
            if (arc < rope) {
                offset = candidate + 0.05 * signedRope;  // half a tenth back towards the longer one
                break;
            }
            if (arc == rope) {
                offset = candidate;
                break;
            }
            if (k < 10 && arc > prevArc) {
                offset = (k + 1) / 10.0 * signedRope;  // the curve started to grow again
                break;
            }
            offset = candidate;
            prevArc = arc;
        }
        const TPlanePoint end{prev.X + offset, s.Depth};
        shape.Line.push_back(c1);
        shape.Line.push_back({end.X + f * ct, end.Y - f * st});
        shape.Line.push_back(end);
        shape.Loggers.push_back(end);
        shape.LoggerIndex.push_back(s.Logger);
        prev = end;
        prevTheta = theta;
    }

    // Quantities over the drawn loggers; the depth and position buffers reuse the shape's vectors' room.
    const size_t n = loggers.size();
    // thread_local buffers keep their capacity between calls on the same thread, so repeated
    // drawing does not allocate them again.
    thread_local std::vector<double> depths, positions;
    depths.resize(n);
    positions.resize(n);
    for (size_t i = 0; i < n; ++i) depths[i] = loggers[i].Depth, positions[i] = loggers[i].Position;
    shape.Looseness.resize(n);
    TMooringLine::LoggerLooseness(depths, positions, shape.Looseness);
    shape.Floating = TMooringLine::FloatingLength(depths, positions);
    shape.Slack = TMooringLine::Slack(depths, positions, shape.Floating);
    shape.Slackest = TMooringLine::SlackestLogger(shape.Looseness);
    // Slackest is at least 0 here because loggers is not empty.
    shape.CenterDepth = depths[static_cast<size_t>(shape.Slackest)];
}

} // namespace ws
