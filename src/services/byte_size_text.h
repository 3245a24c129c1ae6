#pragma once
// Sizes, speeds and durations of the update windows: "1.50 Ki" (then "B" or "B/s"), "2.00 m".
#include <cstdint>
#include <string>

namespace ws {

// Divides by 1024 while at least 1024, at most four times; two decimals with thousands separated, a
// blank and the prefix ("", "Ki", "Mi", "Gi", "Ti"). 1536 gives "1.50 Ki".
std::string FormatByteCount(double bytes);
// Seconds to "s", "m", "h" or "d" the same way (60, 60, 24). 150 gives "2.50 m".
std::string FormatDuration(double seconds);

} // namespace ws
