#pragma once
// Arc length of a cubic Bézier curve, the measure the mooring-line view fits its rope segments with.
namespace ws {

struct TPlanePoint {
    double X = 0;
    double Y = 0;
};

// Length of the cubic Bézier curve with control points p0 ... p3: the speed |B'(t)| integrated over
// t in [0, 1] by 12-point Gauss–Legendre quadrature.
double BezierArcLength(TPlanePoint p0, TPlanePoint p1, TPlanePoint p2, TPlanePoint p3);

} // namespace ws
