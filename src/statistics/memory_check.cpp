/*
 * Finds how much memory is free, formats byte counts as grouped megabytes, and throws when a
 * stated need exceeds what is free. CheckMemoryNeed does not read memory itself; it compares
 * against the value passed to it.
 */
#include "statistics/memory_check.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/errors.h"

namespace ws {

std::optional<uint64_t> AvailableMemoryBytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        // The 13 is the length of "MemAvailable:", and the number is in kiB. For example,
        // "MemAvailable: 2048 kB" gives 2,097,152 bytes.
        std::istringstream in(line.substr(13));
        uint64_t kib = 0;
        if (in >> kib) return kib * 1024;
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    return std::nullopt;
}

std::string MegabytesText(uint64_t bytes) {
    // Rounds up to whole mebibytes: 1,048,577 bytes gives 2. Zero bytes gives 0, which the next
    // line raises to 1.
    uint64_t mb = (bytes + (1u << 20) - 1) >> 20;
    if (mb == 0) mb = 1;
    std::string digits = std::to_string(mb), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit with a multiple of 3 digits left, so 1234567 becomes
        // 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out + " MB";
}

void CheckMemoryNeed(const std::string& what, uint64_t need, std::optional<uint64_t> available) {
    if (!available || need <= *available) return;
    throw Error("Not enough memory for " + what + ": about " + MegabytesText(need) + " needed, " +
                MegabytesText(*available) + " available");
}

} // namespace ws
