#pragma once
// Sunrise and sunset found in a light record: where the light crosses a threshold taken from the
// darkest common level of the record.
#include <cstdint>
#include <span>
#include <vector>

#include "core/date_time.h"
#include "field/geolocation_input.h"

namespace ws {

// One pair per detected day, both in UTC.
struct TSunriseSunset {
    std::vector<TDateTime> First;   // sunrises
    std::vector<TDateTime> Second;  // sunsets
    int32_t Count() const { return static_cast<int32_t>(First.size()); }
};

// The light threshold: the most frequent whole part (the lowest on ties) among the values below the
// mean, plus 3. Values that are not finite are left out. NaN when there is no finite value.
double LightThreshold(std::span<const double> values);

// The twilight pairs of the samples (times ascending, local time as recorded). A sunrise is a sample
// above the threshold whose predecessor is not; its sunset the next sample below it. A rise without a
// following fall is no day. Then pairs near the equinoxes are dropped, days closer than the combine
// interval joined, and days not longer than the remove interval dropped.
TSunriseSunset DetectTwilights(std::span<const double> times, std::span<const double> values,
                               const TBirdGeolocationInput& input);

// 1-based day of the year of a date-time.
int32_t DayOfYear(TDateTime t);

} // namespace ws
