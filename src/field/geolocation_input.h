#pragma once
// What the geolocation from light is asked to do: the window of data, the twilight rules and the
// three behaviours' light and temperature limits.
#include <cstdint>

#include "core/date_time.h"

namespace ws {

struct TBehaviourLimits {
    double Light = 100;    // below it (water, land) or above it (flight)
    double TemperatureLow = 0;
    double TemperatureHigh = 0;
};

struct TBirdGeolocationInput {
    TDateTime Deployment = 0;
    TDateTime Capture = 0;
    double UtcOffset = 0;           // days, positive east of Greenwich
    int32_t EquinoxSensitivity = 15;  // days either side of the equinoxes
    TBehaviourLimits Water{100, 5, 10};
    TBehaviourLimits Land{100, 20, 25};
    TBehaviourLimits Flight{100, 10, 20};
    double CombineInterval = 60.0 / 1440;  // days
    double RemoveInterval = 120.0 / 1440;  // days
    double SunElevation = -3;              // degrees
};

} // namespace ws
