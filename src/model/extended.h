#pragma once
// The 10-byte x87 extended real as chart files store it: 64-bit mantissa with an explicit integer bit,
// 15-bit biased exponent and a sign, little-endian. The value keeps its bytes, so whatever a file
// holds (NaN payloads, unnormals) is written back unchanged; conversions go through portable
// arithmetic and never rely on the in-memory layout of long double.
#include <array>
#include <cstdint>

namespace ws {

class TExtended {
public:
    static constexpr int Size = 10;
    using Bytes = std::array<uint8_t, Size>;

    TExtended() : bytes_{} {}  // +0.0
    static TExtended FromBytes(const Bytes& bytes);
    static TExtended FromBytes(const uint8_t* bytes);
    static TExtended FromLongDouble(long double value);
    // A double widens exactly; a NaN keeps its sign and payload the way the x87 load does.
    static TExtended FromDouble(double value);
    static TExtended NaN();  // the quiet NaN the program uses for "not computed yet"

    const Bytes& GetBytes() const { return bytes_; }
    long double ToLongDouble() const;
    // Rounds to nearest; values beyond the double range become infinities, never undefined behaviour.
    double ToDouble() const;

    bool Sign() const { return (bytes_[9] & 0x80) != 0; }
    uint16_t BiasedExponent() const { return static_cast<uint16_t>(((bytes_[9] & 0x7F) << 8) | bytes_[8]); }
    uint64_t Mantissa() const;
    bool IsNaN() const;
    bool IsInfinite() const;

    // Byte equality: two NaNs with the same payload are equal, +0 and -0 are not.
    friend bool operator==(const TExtended& a, const TExtended& b) { return a.bytes_ == b.bytes_; }

private:
    explicit TExtended(const Bytes& b) : bytes_(b) {}
    static TExtended Make(bool sign, uint16_t exponent, uint64_t mantissa);
    Bytes bytes_;
};

} // namespace ws
