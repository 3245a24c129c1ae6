/*
 * Turns version numbers to and from their "major.minor.release" text.
 */
#include "services/version_number.h"

namespace ws {

std::string TVersionNumber::Text() const {
    return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Release);
}

std::optional<TVersionNumber> ParseVersionNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    uint32_t parts[3] = {0, 0, 0};
    size_t i = 0;
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            if (i >= text.size() || text[i] != '.') return std::nullopt;
            ++i;
        }
        const size_t start = i;
        // The loop reads at most ten digits, and a run of ten is refused, so a part stays at or
        // below 999999999 and fits in uint32_t.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 10) {
            parts[p] = parts[p] * 10 + uint32_t(text[i] - '0');
            ++i;
        }
        if (i == start || i - start > 9) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    return TVersionNumber{parts[0], parts[1], parts[2]};
}

} // namespace ws
