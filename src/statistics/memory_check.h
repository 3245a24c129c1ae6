#pragma once
// Refusing work that would need more memory than the machine has free, before allocating it.
#include <cstdint>
#include <optional>
#include <string>

namespace ws {

// Memory the system can give this process without swapping: MemAvailable of /proc/meminfo, else the
// free pages (sysconf). Empty when neither can be read.
std::optional<uint64_t> AvailableMemoryBytes();

// ws::Error "Not enough memory for WHAT: about N MB needed, M MB available" when need exceeds
// available; nothing when available is not known.
void CheckMemoryNeed(const std::string& what, uint64_t need, std::optional<uint64_t> available);

// "1,234 MB" (whole mebibytes, at least 1, thousands grouped).
std::string MegabytesText(uint64_t bytes);

} // namespace ws
