#include "field/bird_behaviour.h"

#include <cmath>

#include "core/errors.h"

namespace ws {

void RateOfChangePerMinute(std::span<const double> times, std::span<const double> values, std::span<double> out) {
    const size_t n = std::min(times.size(), values.size());
    if (out.size() < n) throw Error("Rate of change: output too small");
    if (n == 0) return;
    out[0] = 0;
    for (size_t i = 1; i < n; ++i) {
        double d = (times[i] - times[i - 1]) * 1440;
        if (d == 0) d = 100000000;
        out[i] = (values[i] - values[i - 1]) / d;
    }
}

std::vector<int32_t> PairByTime(std::span<const double> lightTimes, std::span<const double> otherTimes) {
    std::vector<int32_t> pair(lightTimes.size(), -1);
    size_t j = 0;
    for (size_t i = 0; i < lightTimes.size(); ++i) {
        const double t = lightTimes[i];
        while (j < otherTimes.size() && otherTimes[j] < t - SameTimeTolerance) ++j;
        if (j < otherTimes.size() && std::fabs(otherTimes[j] - t) <= SameTimeTolerance)
            pair[i] = static_cast<int32_t>(j);
    }
    return pair;
}

std::vector<TBehaviourEvent> DetectBehaviours(std::span<const double> lightTimes, std::span<const double> light,
                                              std::span<const double> temperatureTimes,
                                              std::span<const double> temperature, const TSunriseSunset& twilights,
                                              const TBirdGeolocationInput& input) {
    const size_t n = std::min(lightTimes.size(), light.size());
    const size_t m = std::min(temperatureTimes.size(), temperature.size());
    std::vector<double> lightRate(n), temperatureRate(m);
    RateOfChangePerMinute(lightTimes.first(n), light.first(n), lightRate);
    RateOfChangePerMinute(temperatureTimes.first(m), temperature.first(m), temperatureRate);
    const std::vector<int32_t> pair = PairByTime(lightTimes.first(n), temperatureTimes.first(m));

    struct Rule {
        TBirdBehaviour Type;
        const TBehaviourLimits* Limits;
        bool Above;
    };
    const Rule rules[] = {{TBirdBehaviour::Water, &input.Water, false},
                          {TBirdBehaviour::Land, &input.Land, false},
                          {TBirdBehaviour::Flight, &input.Flight, true}};
    std::vector<TBehaviourEvent> events;
    for (const Rule& rule : rules) {
        auto inBehaviour = [&](size_t i) {
            const int32_t k = pair[i];
            if (k < 0) return false;
            const double temp = temperature[static_cast<size_t>(k)];
            if (!(std::fabs(temperatureRate[static_cast<size_t>(k)]) < 0.1)) return false;
            if (!(temp >= rule.Limits->TemperatureLow && temp <= rule.Limits->TemperatureHigh)) return false;
            if (!(std::fabs(lightRate[i]) < 0.5)) return false;
            return rule.Above ? light[i] > rule.Limits->Light : light[i] < rule.Limits->Light;
        };
        size_t i = 0;
        while (i < n) {
            while (i < n && !inBehaviour(i)) ++i;
            if (i >= n) break;
            size_t end = i + 1;
            while (end < n && inBehaviour(end)) ++end;
            const size_t last = end < n ? end : n - 1;
            events.push_back({rule.Type, lightTimes[i], lightTimes[last]});
            i = end + 1;
        }
    }
    for (int32_t k = 0; k < twilights.Count(); ++k)
        events.push_back({TBirdBehaviour::Day, twilights.First[static_cast<size_t>(k)] + input.UtcOffset,
                          twilights.Second[static_cast<size_t>(k)] + input.UtcOffset});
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
