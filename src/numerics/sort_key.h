#pragma once
// Doubles as unsigned keys whose order is the numeric order (-0 just before +0; NaNs at the ends), so
// radix and bucket sorts on the keys sort the values, NaNs included.
#include <bit>
#include <cstdint>

namespace ws {

inline constexpr uint64_t SortKeySignBit = 0x8000000000000000ULL;

inline uint64_t SortKeyOf(double d) {
    const auto u = std::bit_cast<uint64_t>(d);
    return (u & SortKeySignBit) ? ~u : (u | SortKeySignBit);
}

inline double ValueOfSortKey(uint64_t k) {
    return std::bit_cast<double>((k & SortKeySignBit) ? (k & ~SortKeySignBit) : ~k);
}

} // namespace ws
