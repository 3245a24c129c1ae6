#include "model/extended.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace ws {

namespace {
constexpr uint16_t kMaxExponent = 0x7FFF;
constexpr int kBias = 16383;
constexpr uint64_t kIntegerBit = 0x8000000000000000ull;
constexpr uint64_t kQuietBit = 0x4000000000000000ull;
}  // namespace

TExtended TExtended::Make(bool sign, uint16_t exponent, uint64_t mantissa) {
    Bytes b{};
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    b[8] = static_cast<uint8_t>(exponent & 0xFF);
    b[9] = static_cast<uint8_t>(((exponent >> 8) & 0x7F) | (sign ? 0x80 : 0));
    return TExtended(b);
}

TExtended TExtended::FromBytes(const Bytes& bytes) { return TExtended(bytes); }

TExtended TExtended::FromBytes(const uint8_t* bytes) {
    Bytes b;
    std::memcpy(b.data(), bytes, Size);
    return TExtended(b);
}

TExtended TExtended::NaN() { return Make(true, kMaxExponent, kIntegerBit | kQuietBit); }

uint64_t TExtended::Mantissa() const {
    uint64_t m = 0;
    for (int i = 7; i >= 0; --i) m = (m << 8) | bytes_[i];
    return m;
}

bool TExtended::IsNaN() const {
    if (BiasedExponent() == kMaxExponent) return Mantissa() != kIntegerBit;
    // An unnormal (exponent set, integer bit clear) is an invalid operand: treated as NaN.
    return BiasedExponent() != 0 && (Mantissa() & kIntegerBit) == 0;
}

bool TExtended::IsInfinite() const { return BiasedExponent() == kMaxExponent && Mantissa() == kIntegerBit; }

long double TExtended::ToLongDouble() const {
    const uint16_t e = BiasedExponent();
    const uint64_t m = Mantissa();
    if constexpr (std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384 &&
                  sizeof(long double) >= Size) {
        // A normal number in the x87's own layout, which this long double is: its bytes as they are.
        // (Sorting many hits converts them at every comparison.)
        if (e != 0 && e != kMaxExponent && (m & kIntegerBit) != 0) {
            long double v = 0;
            std::memcpy(&v, bytes_.data(), Size);
            return v;
        }
    }
    if (IsNaN()) return Sign() ? -std::numeric_limits<long double>::quiet_NaN()
                               : std::numeric_limits<long double>::quiet_NaN();
    if (IsInfinite()) return Sign() ? -HUGE_VALL : HUGE_VALL;
    // Denormals use the smallest exponent with the integer bit clear.
    const int exponent = (e == 0 ? 1 : e) - kBias - 63;
    long double v = std::ldexp(static_cast<long double>(m), exponent);
    return Sign() ? -v : v;
}

double TExtended::ToDouble() const {
    if (IsNaN()) {
        // Keep the high payload bits, as a store from the x87 to a double does.
        uint64_t bits = 0x7FF8000000000000ull | ((Mantissa() & ~kIntegerBit) >> 11);
        if (Sign()) bits |= 0x8000000000000000ull;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    const long double v = ToLongDouble();
    const long double a = std::fabs(v);
    if (a > static_cast<long double>(DBL_MAX)) {
        // Halfway between DBL_MAX and the next power of two still rounds down to DBL_MAX.
        const long double limit = static_cast<long double>(DBL_MAX) + std::ldexp(1.0L, 1023 - 53);
        const double r = a >= limit ? HUGE_VAL : DBL_MAX;
        return v < 0 ? -r : r;
    }
    return static_cast<double>(v);
}

TExtended TExtended::FromLongDouble(long double value) {
    const bool sign = std::signbit(value);
    if (std::isnan(value)) return Make(sign, kMaxExponent, kIntegerBit | kQuietBit);
    if (std::isinf(value)) return Make(sign, kMaxExponent, kIntegerBit);
    if (value == 0) return Make(sign, 0, 0);
    int e = 0;
    const long double m = std::frexp(std::fabs(value), &e);  // |value| = m * 2^e, m in [0.5, 1)
    int biased = e - 1 + kBias;
    const long double two64 = std::ldexp(1.0L, 64);
    if (biased >= 1) {
        long double scaled = std::rint(std::ldexp(m, 64));  // exact when long double has 64 mantissa bits
        if (scaled >= two64) {
            scaled = std::ldexp(1.0L, 63);
            ++biased;
        }
        if (biased >= kMaxExponent) return Make(sign, kMaxExponent, kIntegerBit);
        return Make(sign, static_cast<uint16_t>(biased), static_cast<uint64_t>(scaled));
    }
    // Below the normal range: the mantissa counts units of 2^-16445.
    const long double scaled = std::rint(std::ldexp(std::fabs(value), kBias - 1 + 63));
    if (scaled >= std::ldexp(1.0L, 63)) return Make(sign, 1, kIntegerBit);
    return Make(sign, 0, static_cast<uint64_t>(scaled));
}

TExtended TExtended::FromDouble(double value) {
    if (std::isnan(value)) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        const uint64_t payload = bits & 0x000FFFFFFFFFFFFFull;
        return Make((bits >> 63) != 0, kMaxExponent, kIntegerBit | kQuietBit | (payload << 11));
    }
    return FromLongDouble(static_cast<long double>(value));
}

}  // namespace ws
