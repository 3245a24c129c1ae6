#include "field/bezier_arc.h"

#include <cmath>

namespace ws {

namespace {

// Positive nodes and their weights of the 12-point Gauss–Legendre rule on [-1, 1]
// (numpy.polynomial.legendre.leggauss(12)); the rule is symmetric about 0.
constexpr double Nodes[6] = {0.1252334085114689, 0.3678314989981802, 0.5873179542866175,
                             0.7699026741943047, 0.9041172563704748, 0.9815606342467192};
constexpr double Weights[6] = {0.2491470458134027, 0.23349253653835464, 0.20316742672306565,
                               0.1600783285433461, 0.10693932599531888, 0.04717533638651202};

} // namespace

double BezierArcLength(TPlanePoint p0, TPlanePoint p1, TPlanePoint p2, TPlanePoint p3) {
    // B'(t) = 3[(1-t)^2 (p1-p0) + 2t(1-t)(p2-p1) + t^2 (p3-p2)]
    const double ax = p1.X - p0.X, ay = p1.Y - p0.Y;
    const double bx = p2.X - p1.X, by = p2.Y - p1.Y;
    const double cx = p3.X - p2.X, cy = p3.Y - p2.Y;
    auto speed = [&](double t) {
        const double u = 1 - t;
        const double k0 = u * u, k1 = 2 * t * u, k2 = t * t;
        return 3 * std::hypot(k0 * ax + k1 * bx + k2 * cx, k0 * ay + k1 * by + k2 * cy);
    };
    double sum = 0;
    for (int i = 0; i < 6; ++i) {
        // t = (1 ± x) / 2 maps [-1, 1] onto [0, 1]; dt = dx / 2.
        sum += Weights[i] * (speed(0.5 * (1 - Nodes[i])) + speed(0.5 * (1 + Nodes[i])));
    }
    return 0.5 * sum;
}

} // namespace ws
