#pragma once
// Deterministic recordings of a made-up logger, written as DAT files the reader accepts: daily
// temperature cycles, dives in depth, drifting salinity, daylight, heart rate ... The same options
// give the same bytes on every machine (own PRNG and own sine, no library transcendental calls).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"

namespace ws {

enum class SampleChannelKind { Temperature, Depth, Salinity, Light, Heart, Pressure, Conductivity, Tilt };

struct SampleOptions {
    int64_t Points = 1000;
    std::vector<SampleChannelKind> Channels{SampleChannelKind::Temperature, SampleChannelKind::Depth};
    double IntervalSeconds = 10;     // at least 0.001; fractions of a second add milliseconds to the times
    uint64_t Seed = 1;
    TDateTime Start = 39965.5;       // 01.06.2009 12:00:00
    double MissingFraction = 0;      // share of value fields written as "___"
};

// "temp", "depth", "salinity", "light", "heart", "pressure", "conductivity", "tilt" (and a few
// short forms); false for anything else.
bool ParseSampleChannelKind(std::string_view name, SampleChannelKind& kind);
// Comma-separated list; throws ws::Error naming an unknown kind.
std::vector<SampleChannelKind> ParseSampleChannels(std::string_view list);
std::string SampleChannelName(SampleChannelKind kind);

// Throws ws::Error for options the DAT format cannot carry (no channels, more than 255 channels,
// a negative point count or more than 2^31-1 points, interval below 1 ms, missing fraction outside
// 0..1, a start before 1900 or after 9999).
void CheckSampleOptions(const SampleOptions& options);

// Produces the file's bytes (Windows-1252, CR LF) in chunks of about 1 MiB.
void GenerateSampleDat(const SampleOptions& options, const std::function<void(std::string_view)>& sink);
std::string SampleDatText(const SampleOptions& options);
// Writes atomically: a temporary file in the same folder, flushed, then renamed over the target.
void WriteSampleDat(const std::filesystem::path& path, const SampleOptions& options);

} // namespace ws
