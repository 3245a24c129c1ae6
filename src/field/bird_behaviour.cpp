/*
 * Classifies light samples as water, land or flight, and marks daylight. DetectBehaviours pairs
 * each light sample with a temperature sample at the same time, sets one bit per behaviour whose
 * limits the sample meets, turns each run of set bits into an event, and adds one Day event per
 * twilight pair. DayNightValues flags each light sample that falls inside a twilight pair. Both
 * walks only move forward, so the times and the twilight pairs must be in ascending order.
 */
#include "field/bird_behaviour.h"

#include <cmath>
#include <cstdint>

namespace ws {

std::vector<TBehaviourEvent> DetectBehaviours(std::span<const double> lightTimes, std::span<const double> light,
                                              std::span<const double> temperatureTimes,
                                              std::span<const double> temperature, const TSunriseSunset& twilights,
                                              const TBirdGeolocationInput& input) {
    const size_t n = std::min(lightTimes.size(), light.size());
    const size_t m = std::min(temperatureTimes.size(), temperature.size());
    struct Rule {
        TBirdBehaviour Type;
        TBehaviourLimits Limits;
        bool Above;
    };
    const Rule rules[] = {{TBirdBehaviour::Water, input.Water, false},
                          {TBirdBehaviour::Land, input.Land, false},
                          {TBirdBehaviour::Flight, input.Flight, true}};
    // One pass: bit b of in[i] says that light sample i is in behaviour b. The temperature is the one
    // at the same time (a light sample without one is in none), its rate that of its own series.
    std::vector<uint8_t> in(n, 0);
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = lightTimes[i];
        while (k < m && temperatureTimes[k] < t - SameTimeTolerance) ++k;
        if (k >= m || !(std::fabs(temperatureTimes[k] - t) <= SameTimeTolerance)) continue;
        // Only steady samples count: temperature changing by less than 0.1 and light by less than
        // 0.5 per minute. The negated comparisons also reject NaN.
        if (!(std::fabs(RateOfChangeAt(temperatureTimes, temperature, k)) < 0.1)) continue;
        if (!(std::fabs(RateOfChangeAt(lightTimes, light, i)) < 0.5)) continue;
        const double temp = temperature[k];
        uint8_t bits = 0;
        // A sample may meet several rules; e.g. low light with a temperature inside both the water
        // and the land ranges sets bits 0 and 1.
        for (int b = 0; b < 3; ++b) {
            const Rule& r = rules[b];
            const bool lightOk = r.Above ? light[i] > r.Limits.Light : light[i] < r.Limits.Light;
            if (lightOk && temp >= r.Limits.TemperatureLow && temp <= r.Limits.TemperatureHigh)
                bits |= static_cast<uint8_t>(1u << b);
        }
        in[i] = bits;
    }
    std::vector<TBehaviourEvent> events;
    for (int b = 0; b < 3; ++b) {
        const uint8_t bit = static_cast<uint8_t>(1u << b);
        size_t i = 0;
        while (i < n) {
            while (i < n && !(in[i] & bit)) ++i;
            if (i >= n) break;
            size_t end = i + 1;
            while (end < n && (in[end] & bit)) ++end;
            // The event ends at the time of the first sample after the run, or at the last sample
            // when the run reaches the end of the series.
            const size_t last = end < n ? end : n - 1;
            events.push_back({rules[b].Type, lightTimes[i], lightTimes[last]});
            // end lies outside the run, so the search resumes one past it.
            i = end + 1;
        }
    }
    for (int32_t d = 0; d < twilights.Count(); ++d)
        events.push_back({TBirdBehaviour::Day, twilights.First[static_cast<size_t>(d)] + input.UtcOffset,
                          twilights.Second[static_cast<size_t>(d)] + input.UtcOffset});
    return events;
}

std::vector<double> DayNightValues(std::span<const double> lightTimes, const TSunriseSunset& twilights,
                                   double utcOffset) {
    std::vector<double> day(lightTimes.size(), 0.0);
    size_t k = 0;
    const size_t pairs = static_cast<size_t>(twilights.Count());
    for (size_t i = 0; i < lightTimes.size(); ++i) {
        const double t = lightTimes[i];
        while (k < pairs && t > twilights.Second[k] + utcOffset) ++k;
        if (k < pairs && t >= twilights.First[k] + utcOffset) day[i] = 1;
    }
    return day;
}

} // namespace ws
