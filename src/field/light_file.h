#pragma once
// The LIG light record: one line per light sample, "ok,dd/mm/yy hh:nn:ss,DAYNUMBER,LEVEL" with CR LF,
// the level being the light capped to 0..400 and scaled to 0..64.
#include <filesystem>
#include <span>
#include <string>

#include "core/date_time.h"

namespace ws {

// Appends the records of the samples to out.
void AppendLightRecords(std::span<const double> times, std::span<const double> values, std::string& out);

// Writes the whole file through a temporary beside it, renamed over path only when complete. ws::Error
// naming the file and the reason when it cannot be written; the caller decides about replacing one.
void WriteLightFile(const std::filesystem::path& path, std::span<const double> times, std::span<const double> values);

} // namespace ws
