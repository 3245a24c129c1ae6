/*
 * Validates band compare parameters, applies them to whole signals and renders them as history
 * text.
 */
#include "statistics/band_compare.h"

#include <cmath>
#include <cstdio>

#include "core/errors.h"

namespace ws {

namespace {

std::string Number(double v) {
    char buffer[32];
    // Up to ten significant digits without trailing zeros, so 10 prints as "10" and 0.25 as
    // "0.25".
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return buffer;
}

} // namespace

void CheckBandCompare(const TBandCompareParameters& p) {
    // Level mode never reads High, so High may be NaN there.
    if (!std::isfinite(p.Low) || (p.Band && !std::isfinite(p.High))) throw Error("The limits must be numbers");
    if (p.Band && p.Low > p.High)
        throw Error("The low limit " + Number(p.Low) + " is above the high limit " + Number(p.High));
}

void BandCompare(std::span<const double> values, std::span<double> out, const TBandCompareParameters& p) {
    // Stops at the shorter span; out entries past values.size() are left untouched.
    for (size_t i = 0; i < values.size() && i < out.size(); ++i) out[i] = BandCompareValue(values[i], p);
}

std::string BandCompareText(const TBandCompareParameters& p) {
    if (!p.Band) return "Level " + Number(p.Low);
    return std::string(p.Inside ? "Inside Band " : "Outside Band ") + Number(p.Low) + " to " + Number(p.High);
}

} // namespace ws
