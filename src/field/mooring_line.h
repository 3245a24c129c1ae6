#pragma once
// The mooring-line quantities over the loggers of one instant (depths and positions ordered by
// position) and the shape of the line the mooring-line view draws.
#include <cstdint>
#include <span>
#include <vector>

#include "field/bezier_arc.h"

namespace ws {

class TMooringLine {
public:
    // One value per logger into out (same size as depths): 0 where the rope rises vertically around
    // the logger, near 1 where it lies level. A lone logger has nothing to hang from: 1.
    static void LoggerLooseness(std::span<const double> depths, std::span<const double> positions,
                                std::span<double> out);
    static std::vector<double> LoggerLooseness(std::span<const double> depths, std::span<const double> positions);
    // Rope length between neighbouring loggers that are both shallower than 1 (at the surface).
    static double FloatingLength(std::span<const double> depths, std::span<const double> positions);
    // Rope length not explained by the vertical extent and the floating part.
    static double Slack(std::span<const double> depths, std::span<const double> positions, double floating);
    // The inner logger with the largest looseness (the first on ties); with two loggers the second,
    // with one the first; -1 without loggers.
    static int32_t SlackestLogger(std::span<const double> looseness);
};

// One logger at one instant, as the view draws it.
struct TMooringLoggerState {
    int32_t Logger = 0;   // block index in the chart
    double Position = 0;  // along the line
    double Depth = 0;
    double TiltX = 0, TiltY = 0, TiltZ = 0;
};

// The inclination in degrees the rope leaves a logger with: tilt-X when tilt-Z >= 0, else mirrored
// through the vertical.
double MooringInclination(double tiltX, double tiltZ);

struct TMooringShape {
    // P0 of the first segment, then P1, P2, P3 of every segment (cubic Bézier chain).
    std::vector<TPlanePoint> Line;
    // The drawn loggers' points (x offset, depth), in order.
    std::vector<TPlanePoint> Loggers;
    std::vector<int32_t> LoggerIndex;   // block index of each drawn logger
    std::vector<double> Looseness;      // of each drawn logger
    double Floating = 0;
    double Slack = 0;
    double CenterDepth = 0;
    int32_t Slackest = -1;              // into the drawn loggers
};

// The line through the loggers (ordered by position) with rope flexibility f: each segment is the
// Bézier curve whose arc length comes closest to the rope length between its loggers by the search
// over tenths of the rope length. shape is reused (no allocation once its vectors have grown).
void MooringShape(std::span<const TMooringLoggerState> loggers, double flexibility, TMooringShape& shape);

} // namespace ws
