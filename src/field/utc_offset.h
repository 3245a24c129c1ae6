#pragma once
// The UTC offset as the user types it: "+05:30", "-2", "3:45".
#include <string_view>

namespace ws {

// The offset in days. ws::Error "The ± is only valid as the first character" for a sign elsewhere,
// "Invalid format" for a second ':' or no digit at all, "Invalid character" for anything else.
double ParseUtcOffset(std::string_view text);

} // namespace ws
