/*
 * Checks that TExtended converts correctly between the 10-byte x87 extended layout, long double
 * and double. Each test builds raw bytes with B and then compares TExtended either against
 * hand-encoded values or, where long double is the x87 type, against the bytes the hardware itself
 * produces. NaN payloads, saturation to the double range and unnormal inputs are covered by their
 * own tests.
 */
#include "model/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace ws {
namespace {

// Bytes 0 to 7 hold the mantissa, low byte first. Bytes 8 and 9 hold the sign bit and the 15-bit
// biased exponent, also low byte first.
TExtended::Bytes B(uint64_t mantissa, uint16_t signExp) {
    TExtended::Bytes b{};
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    b[8] = static_cast<uint8_t>(signExp);
    b[9] = static_cast<uint8_t>(signExp >> 8);
    return b;
}

// Hand-encoded values: mantissa with explicit integer bit, biased exponent (bias 16383).
struct KnownValue {
    long double value;
    uint64_t mantissa;
    uint16_t signExp;
};

// Worked rows: 87.5 is 1.0101111 binary times 2^6, so the mantissa starts 0xAF and the exponent is
// 0x3FFF + 6 = 0x4005. -2.5 is 1.01 times 2^1, so the exponent is 0x4000, and adding the sign bit
// gives 0xC000.
TEST(Extended, EncodesAndDecodesHandComputedValues) {
    const KnownValue table[] = {
        {1.0L, 0x8000000000000000ull, 0x3FFF},
        {-2.5L, 0xA000000000000000ull, 0xC000},
        {87.5L, 0xAF00000000000000ull, 0x4005},
        {0.1L, 0xCCCCCCCCCCCCCCCDull, 0x3FFB},  // 0.1 rounded to 64 mantissa bits
        {0.0L, 0, 0},
        {-0.0L, 0, 0x8000},
        {std::numeric_limits<long double>::infinity(), 0x8000000000000000ull, 0x7FFF},
        {std::numeric_limits<long double>::denorm_min(), 1, 0},
    };
    for (const auto& k : table) {
        SCOPED_TRACE(static_cast<double>(k.value));
        EXPECT_EQ(TExtended::FromLongDouble(k.value).GetBytes(), B(k.mantissa, k.signExp));
        const long double back = TExtended::FromBytes(B(k.mantissa, k.signExp)).ToLongDouble();
        EXPECT_EQ(back, k.value);
        // -0.0 compares equal to 0.0 under ==, so the sign bit has to be checked separately.
        EXPECT_EQ(std::signbit(back), std::signbit(k.value));
    }
}

// On x86-64 long double is the x87 format: the hardware's own bytes are an independent peer.
TEST(Extended, AgreesWithTheX87LayoutOnRandomValues) {
    if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "long double is not x87 here";
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        // Setting the top bit makes every mantissa normalised. The exponent below stays within
        // 0..0x7FFE, so no infinity or NaN is ever drawn.
        const uint64_t m = rng() | 0x8000000000000000ull;
        const uint16_t se = static_cast<uint16_t>(rng() % 0x7FFF) | ((rng() & 1) ? 0x8000 : 0);
        long double hw;
        // When the exponent is zero, the integer bit is cleared so that the pattern is an ordinary
        // denormal rather than a pseudo-denormal.
        TExtended::Bytes b = B((se & 0x7FFF) == 0 ? (m & 0x7FFFFFFFFFFFFFFFull) : m, se);
        // Only the 10 meaningful bytes are copied; any further storage in hw takes no part in the
        // comparisons.
        std::memcpy(&hw, b.data(), 10);
        const TExtended e = TExtended::FromBytes(b);
        ASSERT_EQ(e.ToLongDouble(), hw);
        ASSERT_EQ(TExtended::FromLongDouble(hw).GetBytes(), b);
        ASSERT_EQ(e.ToDouble(), static_cast<double>(hw));
    }
}

TEST(Extended, NaNPayloadSurvivesAsBytes) {
    // An exponent of 0x7FFF with both top mantissa bits set is a quiet NaN. The remaining low bits
    // are a payload that GetBytes must hand back unchanged.
    const TExtended::Bytes b = B(0xC0000000DEADBEEFull, 0x7FFF);
    const TExtended e = TExtended::FromBytes(b);
    EXPECT_TRUE(e.IsNaN());
    EXPECT_TRUE(std::isnan(e.ToLongDouble()));
    EXPECT_EQ(e.GetBytes(), b);
    EXPECT_TRUE(TExtended::NaN().IsNaN());
    EXPECT_FALSE(TExtended::FromLongDouble(1.0L).IsNaN());
}

TEST(Extended, DoubleNaNWidensLikeTheX87Load) {
    if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "long double is not x87 here";
    const uint64_t bits = 0x7FF800000000ABCDull;
    double d;
    std::memcpy(&d, &bits, 8);
    long double hw = d;  // the FPU keeps the payload
    TExtended::Bytes expected{};
    std::memcpy(expected.data(), &hw, 10);
    EXPECT_EQ(TExtended::FromDouble(d).GetBytes(), expected);
    uint64_t back;
    const double nd = TExtended::FromDouble(d).ToDouble();
    std::memcpy(&back, &nd, 8);
    EXPECT_EQ(back, bits);
}

TEST(Extended, ToDoubleSaturatesBeyondTheDoubleRange) {
    // 2^1024 does not fit a double: infinity. DBL_MAX itself converts exactly.
    EXPECT_EQ(TExtended::FromBytes(B(0x8000000000000000ull, 0x3FFF + 1024)).ToDouble(), HUGE_VAL);
    // 0xBFFF is 0x3FFF with the sign bit added, so this value is -2^1024 and must saturate to
    // negative infinity.
    EXPECT_EQ(TExtended::FromBytes(B(0x8000000000000000ull, 0xBFFF + 1024)).ToDouble(), -HUGE_VAL);
    EXPECT_EQ(TExtended::FromDouble(DBL_MAX).ToDouble(), DBL_MAX);
    // A tiny extended below the double range becomes 0.
    EXPECT_EQ(TExtended::FromBytes(B(0x8000000000000000ull, 0x0001)).ToDouble(), 0.0);
}

TEST(Extended, UnnormalIsTreatedAsNaN) {
    // Exponent set but integer bit clear: an invalid operand on the x87.
    const TExtended e = TExtended::FromBytes(B(0x4000000000000000ull, 0x3FFF));
    EXPECT_TRUE(e.IsNaN());
    EXPECT_TRUE(std::isnan(e.ToDouble()));
}

}  // namespace
}  // namespace ws
