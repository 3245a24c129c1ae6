#pragma once
// Program versions "major.minor.release", compared part by part (1.100.0 is older than 2.0.0).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ws {

struct TVersionNumber {
    uint32_t Major = 0, Minor = 0, Release = 0;
    auto operator<=>(const TVersionNumber&) const = default;
    std::string Text() const;
};

// "1.2.3" (each part 1 to 9 digits, blanks around the whole ignored); nothing for anything else.
std::optional<TVersionNumber> ParseVersionNumber(std::string_view text);

} // namespace ws
