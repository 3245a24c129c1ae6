// The mooring-line quantities, the Bézier arc length, the tilt angles and the line's shape.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "field/bezier_arc.h"
#include "field/mooring_line.h"
#include "field/tilt_angles.h"

namespace {

using ws::TMooringLine;

struct QuantityCase {
    const char* name;
    std::vector<double> depths, positions;
    std::vector<double> looseness;
    double floating, slack;
    int slackest;
};

TEST(MooringLineTest, WorkedExamplesAndHandComputedLines) {
    const QuantityCase cases[] = {
        // The rope hangs straight down from 5 to 25 over its 20 units: nothing loose, nothing floats.
        {"vertical pair", {5, 25}, {10, 30}, {0, 0}, 0, 0, 1},
        // Only the first pair is shallower than 1: floating 10; slack 20 - 10 - (15 - 0.5) = -4.5.
        // Looseness by hand: 1 - 0.3/10, 1 - 14.5/20, 1 - 14.2/10.
        {"floating head", {0.5, 0.8, 15}, {0, 10, 20}, {0.97, 0.275, -0.42}, 10, -4.5, 1},
        // Level line at 3: every logger fully loose, slack = whole length 30.
        {"level", {3, 3, 3, 3}, {0, 10, 20, 30}, {1, 1, 1, 1}, 0, 30, 1},
        // A lone logger.
        {"single", {7}, {4}, {1}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> l = TMooringLine::LoggerLooseness(c.depths, c.positions);
        ASSERT_EQ(l.size(), c.looseness.size());
        for (size_t i = 0; i < l.size(); ++i) EXPECT_NEAR(l[i], c.looseness[i], 1e-12) << i;
        const double f = TMooringLine::FloatingLength(c.depths, c.positions);
        EXPECT_DOUBLE_EQ(f, c.floating);
        EXPECT_DOUBLE_EQ(TMooringLine::Slack(c.depths, c.positions, f), c.slack);
        EXPECT_EQ(TMooringLine::SlackestLogger(l), c.slackest);
    }
}

TEST(MooringLineTest, SlackestLoggerIsTheFirstInnerMaximum) {
    struct Case {
        std::vector<double> looseness;
        int expected;
    };
    const Case cases[] = {
        {{0.9, 0.2, 0.5, 0.5, 0.95}, 2},  // tie between 2 and 3: the first; the ends do not count
        {{0.1, 0.3, 0.3, 0.3, 0.1}, 1},   // all inner equal
        {{0.0, -0.5, 0.7, 0.8}, 2},       // the last logger (0.8) is no inner logger
        {{0.3, 0.2}, 1},                  // two loggers: the second
        {{0.3}, 0},                       // one logger: the first
        {{}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(TMooringLine::SlackestLogger(c.looseness), c.expected);
}

TEST(MooringLineTest, TiltAnglesMatchNumpy) {
    // mooring_reference.py: numpy.degrees(numpy.arctan2(z, x)), numpy.degrees(numpy.arctan2(z, y)).
    struct Case {
        double x, y, z, pitch, roll;
    };
    const Case cases[] = {
        {10.0, 20.0, 30.0, 71.56505117707799, 56.309932474020208},
        {-45.5, 12.25, -3.0, -176.22771639062017, -13.76078511179124},
        {0.0, -7.0, -0.5, -90, -175.91438322002512},
        {-1.0, -1.0, 0.0, 180, 180},
        {88.0, 0.001, -60.0, -34.286876977208962, -89.999045070341538},
    };
    for (const auto& c : cases) {
        const ws::TTiltAngles a = ws::TiltAngles(c.x, c.y, c.z);
        EXPECT_NEAR(a.Pitch, c.pitch, 1e-12) << c.x << " " << c.z;
        EXPECT_NEAR(a.Roll, c.roll, 1e-12) << c.y << " " << c.z;
    }
}

TEST(MooringLineTest, BezierArcLengthMatchesScipyQuad) {
    // mooring_reference.py: scipy.integrate.quad of |B'(t)| over [0, 1]. The 12-point rule meets 1e-9
    // on gently bent curves such as rope segments; a curve that turns back on itself needs more points.
    struct Case {
        ws::TPlanePoint p0, p1, p2, p3;
        double length;
    };
    const Case cases[] = {
        {{0, 0}, {0.5, 1}, {1.5, 1.2}, {2, 1}, 2.4345170520939763},
        {{0, 0}, {1, 0.2}, {2, 0.3}, {3, 0.1}, 3.0218638925023331},
        {{1, 1}, {1, 1}, {1, 1}, {5, 4}, 5},
        {{0, 10}, {-0.5, 11}, {-2.5, 14}, {-3, 15}, 5.83235109868086},
        {{2, -1}, {3, -0.8}, {4, -0.9}, {5.5, -1.2}, 3.5297475868106685},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ws::BezierArcLength(c.p0, c.p1, c.p2, c.p3), c.length, 1e-9) << c.length;
}

TEST(MooringLineTest, InclinationMirrorsThroughTheVerticalWhenTiltZIsNegative) {
    EXPECT_EQ(ws::MooringInclination(30, 0), 30);
    EXPECT_EQ(ws::MooringInclination(-30, 5), -30);
    EXPECT_EQ(ws::MooringInclination(30, -1), 150);
    EXPECT_EQ(ws::MooringInclination(-30, -1), -150);
}

ws::TMooringLoggerState State(int logger, double position, double depth, double tiltX, double tiltZ) {
    ws::TMooringLoggerState s;
    s.Logger = logger, s.Position = position, s.Depth = depth, s.TiltX = tiltX, s.TiltZ = tiltZ;
    return s;
}

TEST(MooringLineTest, ShapeSearchesTheOffsetInTenthsOfTheRope) {
    // Stiff rope (f = 0): each segment is straight, its arc the distance between the loggers.
    struct Case {
        const char* name;
        double depth1, tiltX1, tiltZ1;
        double x1;
    };
    const Case cases[] = {
        // Rope 10, drop 5: at 9 tenths the arc is sqrt(81 + 25) > 10, at 8 tenths sqrt(64 + 25) < 10:
        // half a tenth back gives 8.5 tenths; |inclination| <= 90 steps to the left.
        {"shorter at 8 tenths", 5, 90, 1, -8.5},
        // Inclination 180 - 80 = 100 steps to the right.
        {"mirrored inclination", 5, 80, -1, 8.5},
        // Drop 20 on a rope of 10: the arc shrinks down to 20 at offset 0 and then grows: offset 0.
        {"taut beyond its length", 20, 90, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ws::TMooringLoggerState loggers[] = {State(0, 0, 0, 90, 1), State(1, 10, c.depth1, c.tiltX1, c.tiltZ1)};
        ws::TMooringShape shape;
        ws::MooringShape(loggers, 0, shape);
        ASSERT_EQ(shape.Line.size(), 4u);
        ASSERT_EQ(shape.Loggers.size(), 2u);
        EXPECT_NEAR(shape.Loggers[1].X, c.x1, 1e-12);
        EXPECT_EQ(shape.Loggers[1].Y, c.depth1);
        EXPECT_NEAR(shape.Line[3].X, c.x1, 1e-12);
    }
}

TEST(MooringLineTest, ShapeControlPointsLieAlongTheInclinations) {
    // f = 2, first logger inclined 0 degrees, second 90: P1 = (0 - 2, 0), P2 = (x, y - 2).
    const ws::TMooringLoggerState loggers[] = {State(3, 0, 0, 0, 1), State(7, 10, 6, 90, 1), State(9, 25, 12, 90, 1)};
    ws::TMooringShape shape;
    ws::MooringShape(loggers, 2, shape);
    ASSERT_EQ(shape.Line.size(), 7u);
    EXPECT_NEAR(shape.Line[1].X, -2, 1e-12);
    EXPECT_NEAR(shape.Line[1].Y, 0, 1e-12);
    EXPECT_NEAR(shape.Line[2].X, shape.Line[3].X, 1e-12);
    EXPECT_NEAR(shape.Line[2].Y, 6 - 2, 1e-12);
    EXPECT_EQ(shape.LoggerIndex, (std::vector<int32_t>{3, 7, 9}));
    // Quantities over the drawn loggers (depths 0, 6, 12 at 0, 10, 25): slack 25 - 0 - 12 = 13.
    EXPECT_DOUBLE_EQ(shape.Slack, 13);
    EXPECT_EQ(shape.Slackest, 1);
    EXPECT_EQ(shape.CenterDepth, 6);
}

} // namespace
