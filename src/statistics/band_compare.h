#pragma once
// Level/band compare: a signal turned into 0/1 by whether each value lies below a level, or inside
// or outside a band.
#include <span>
#include <string>

namespace ws {

struct TBandCompareParameters {
    double Low = 0, High = 0;
    bool Band = false;    // false: level mode (High unused)
    bool Inside = true;   // band mode: 1 inside the band ("Inside Band") or outside it
};

// ws::Error "The low limit X is above the high limit Y" in band mode; limits must be numbers.
void CheckBandCompare(const TBandCompareParameters& p);

// Level mode: 1 below the low limit, 0 at or above it. Band mode: in range is low <= v <= high; 1
// when that equals Inside. A value that is not a number gives 0.
inline double BandCompareValue(double v, const TBandCompareParameters& p) {
    if (v != v) return 0;
    if (!p.Band) return v < p.Low ? 1 : 0;
    const bool inRange = v >= p.Low && v <= p.High;
    return inRange == p.Inside ? 1 : 0;
}

void BandCompare(std::span<const double> values, std::span<double> out, const TBandCompareParameters& p);

// "Level 10" or "Inside Band 10 to 20": the parameters as the history line shows them.
std::string BandCompareText(const TBandCompareParameters& p);

} // namespace ws
