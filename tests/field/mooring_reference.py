#!/usr/bin/python3
# Reference values of mooring_line_test.cpp: run with /usr/bin/python3 (numpy, scipy) and paste.
# Tilt angles by numpy.degrees(numpy.arctan2(...)); Bézier arc lengths by scipy.integrate.quad of the
# curve's speed |B'(t)| over [0, 1].
import numpy as np
from scipy.integrate import quad

for x, y, z in [(10.0, 20.0, 30.0), (-45.5, 12.25, -3.0), (0.0, -7.0, -0.5), (-1.0, -1.0, 0.0),
                (88.0, 0.001, -60.0)]:
    print("{%r, %r, %r, %.17g, %.17g}," % (x, y, z, np.degrees(np.arctan2(z, x)), np.degrees(np.arctan2(z, y))))

# Gently bent curves, the kind a rope segment between two loggers is.
for c in [((0, 0), (0.5, 1), (1.5, 1.2), (2, 1)), ((0, 0), (1, 0.2), (2, 0.3), (3, 0.1)),
          ((1, 1), (1, 1), (1, 1), (5, 4)), ((0, 10), (-0.5, 11), (-2.5, 14), (-3, 15)),
          ((2, -1), (3, -0.8), (4, -0.9), (5.5, -1.2))]:
    P = np.array(c, float)

    def speed(t):
        u = 1 - t
        d = 3 * (u * u * (P[1] - P[0]) + 2 * t * u * (P[2] - P[1]) + t * t * (P[3] - P[2]))
        return np.hypot(*d)

    v, _ = quad(speed, 0, 1, epsabs=1e-14, epsrel=1e-14, limit=500)
    print("{{%s}, %.17g}," % ("}, {".join("%r, %r" % p for p in c), v))
