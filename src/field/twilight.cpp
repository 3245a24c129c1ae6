/*
 * Finds daily sunrise and sunset pairs in a light record. LightThreshold sets a level just above
 * the most common dark reading. DetectTwilights walks the samples for rises above and falls below
 * that level, then drops pairs near set days of the year, merges days split by a short gap and
 * drops short days. DayOfYear serves the date test.
 */
#include "field/twilight.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/errors.h"

namespace ws {

namespace {

// Beyond this many bins the histogram would cost more than sorting the values (a corrupt sample of
// 1e30 lux must not make us allocate for it).
constexpr double MaxHistogramBins = 1 << 22;

bool NearEquinox(int32_t day, int32_t sensitivity) {
    // A sensitivity of 0 or less never matches, so no pair is dropped; with 3, days 77 to 81 and
    // 263 to 267 count as near.
    return std::abs(day - 79) < sensitivity || std::abs(day - 265) < sensitivity;
}

} // namespace

int32_t DayOfYear(TDateTime t) {
    const DateTimeParts p = DecodeDateTime(t);
    return static_cast<int32_t>(DaysFromCivil(p.year, p.month, p.day) - DaysFromCivil(p.year, 1, 1) + 1);
}

double LightThreshold(std::span<const double> values) {
    long double sum = 0;
    size_t n = 0;
    double minimum = std::numeric_limits<double>::infinity();
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        sum += v;
        ++n;
        minimum = std::min(minimum, v);
    }
    if (n == 0) return std::numeric_limits<double>::quiet_NaN();
    const double mean = static_cast<double>(sum / static_cast<long double>(n));
    const double low = std::trunc(minimum);
    const double high = std::trunc(mean);
    double mode = low;
    // Example: values 0, 0, 1, 5, 100 give mean 21.2 and minimum 0, so bins 0 to 21; the values
    // below the mean fill bin 0 twice and bins 1 and 5 once, the strict comparison keeps the
    // lowest of equal bins, and the threshold is 0 + 3 = 3.
    if (high - low < MaxHistogramBins) {
        // trunc never decreases and each counted value lies between the minimum and the mean, so
        // every index falls within 0 to high - low.
        std::vector<int64_t> bins(static_cast<size_t>(high - low) + 1, 0);
        for (double v : values)
            if (std::isfinite(v) && v < mean) ++bins[static_cast<size_t>(std::trunc(v) - low)];
        size_t best = 0;
        for (size_t b = 1; b < bins.size(); ++b)
            if (bins[b] > bins[best]) best = b;
        mode = low + static_cast<double>(best);
    } else {
        std::vector<double> parts;
        for (double v : values)
            if (std::isfinite(v) && v < mean) parts.push_back(std::trunc(v));
        std::sort(parts.begin(), parts.end());
        size_t bestCount = 0;
        // Sorting makes equal whole parts contiguous, and the strict comparison keeps the lowest
        // on ties, as the histogram does; with nothing below the mean, mode stays at the truncated
        // minimum.
        for (size_t i = 0; i < parts.size();) {
            size_t j = i;
            while (j < parts.size() && parts[j] == parts[i]) ++j;
            if (j - i > bestCount) {
                bestCount = j - i;
                mode = parts[i];
            }
            i = j;
        }
    }
    return mode + 3;
}

TSunriseSunset DetectTwilights(std::span<const double> times, std::span<const double> values,
                               const TBirdGeolocationInput& input) {
    if (times.size() != values.size()) throw Error("Light times and values differ in count");
    TSunriseSunset found;
    const double threshold = LightThreshold(values);
    if (std::isnan(threshold)) return found;
    found.First.reserve(1024);
    found.Second.reserve(1024);
    const size_t n = values.size();
    size_t i = 1;
    while (i < n) {
        // A rise: from at or below the threshold to above it.
        while (i < n && !(values[i] > threshold && values[i - 1] <= threshold)) ++i;
        if (i >= n) break;
        const size_t rise = i;
        size_t fall = rise + 1;
        while (fall < n && !(values[fall] < threshold)) ++fall;
        if (fall >= n) break;  // still light at the end: the day is not complete
        // Subtracting the offset turns the recorded local times into UTC before the date test and
        // the output.
        const TDateTime sunrise = times[rise] - input.UtcOffset;
        const TDateTime sunset = times[fall] - input.UtcOffset;
        if (!NearEquinox(DayOfYear(sunrise), input.EquinoxSensitivity) &&
            !NearEquinox(DayOfYear(sunset), input.EquinoxSensitivity)) {
            found.First.push_back(sunrise);
            found.Second.push_back(sunset);
        }
        i = fall + 1;
    }
    // Combine: a short night joins two days into one.
    TSunriseSunset combined;
    combined.First.reserve(found.First.size());
    combined.Second.reserve(found.First.size());
    for (size_t k = 0; k < found.First.size(); ++k) {
        // Each sunrise is compared with the sunset of the last kept day; a gap shorter than
        // CombineInterval extends that day to the new sunset, and several short gaps in a row
        // chain into one day.
        if (!combined.First.empty() && found.First[k] - combined.Second.back() < input.CombineInterval) {
            combined.Second.back() = found.Second[k];
        } else {
            combined.First.push_back(found.First[k]);
            combined.Second.push_back(found.Second[k]);
        }
    }
    // Remove: days too short to be days.
    TSunriseSunset kept;
    kept.First.reserve(combined.First.size());
    kept.Second.reserve(combined.First.size());
    for (size_t k = 0; k < combined.First.size(); ++k) {
        // The comparison is strict, so a day exactly RemoveInterval long is dropped.
        if (combined.Second[k] - combined.First[k] > input.RemoveInterval) {
            kept.First.push_back(combined.First[k]);
            kept.Second.push_back(combined.Second[k]);
        }
    }
    return kept;
}

} // namespace ws
