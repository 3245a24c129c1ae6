#pragma once
// What the bird was doing, estimated from light and temperature: on water, on land, in flight; and
// whether it was day at each light sample.
#include <cstdint>
#include <span>
#include <vector>

#include "core/date_time.h"
#include "field/geolocation_input.h"
#include "field/twilight.h"

namespace ws {

// Two samples are at the same time when their times differ by at most this (days).
constexpr double SameTimeTolerance = 1e-8;

enum class TBirdBehaviour : int32_t { Water = 0, Land = 1, Flight = 2, Day = 3 };

struct TBehaviourEvent {
    TBirdBehaviour Type;
    TDateTime Start;
    TDateTime End;
};

// Two-point rate of change per minute at point i: 0 at the first point, else (v[i] - v[i-1]) / minutes
// between the two, a zero time step counting as 100,000,000 minutes.
inline double RateOfChangeAt(std::span<const double> times, std::span<const double> values, size_t i) {
    if (i == 0) return 0.0;
    double minutes = (times[i] - times[i - 1]) * 1440;
    if (minutes == 0) minutes = 100000000;
    return (values[i] - values[i - 1]) / minutes;
}

// The behaviour events over the light samples. A light sample whose time no temperature sample shares
// is in no behaviour. Every twilight pair becomes a Day event in local time (UTC + offset).
std::vector<TBehaviourEvent> DetectBehaviours(std::span<const double> lightTimes, std::span<const double> light,
                                              std::span<const double> temperatureTimes,
                                              std::span<const double> temperature, const TSunriseSunset& twilights,
                                              const TBirdGeolocationInput& input);

// 1 for a light sample at or after a pair's sunrise and at or before its sunset (local time), else 0.
std::vector<double> DayNightValues(std::span<const double> lightTimes, const TSunriseSunset& twilights,
                                   double utcOffset);

} // namespace ws
