#include <gtest/gtest.h>

#include "core/text_codec.h"

using namespace ws;

TEST(TextCodec, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_TRUE(FitsCp1252(utf8));
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(TextCodec, KnownCharacters) {
    // Code points from the Windows-1252 table: 0xB0 degree, 0x80 euro, 0x89 per mille, 0xB7 middle dot.
    struct Case {
        std::string cp1252, utf8;
    } cases[] = {
        {"\xB0" "C", "\xC2\xB0" "C"},
        {"\x80", "\xE2\x82\xAC"},
        {"\x89", "\xE2\x80\xB0"},
        {"\xB7", "\xC2\xB7"},
        {"\xFC", "\xC3\xBC"},
        {"\x9F", "\xC5\xB8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(TextCodec, CharactersWithoutAFormBecomeQuestionMarks) {
    // Greek capital omega U+03A9 and a CJK character have no Windows-1252 byte; a lone continuation
    // byte and a truncated sequence are malformed.
    EXPECT_EQ(Utf8ToCp1252("\xCE\xA9" "x"), "?x");
    EXPECT_EQ(Utf8ToCp1252("\xE6\x97\xA5"), "?");
    EXPECT_EQ(Utf8ToCp1252("a\x80" "b"), "a?b");
    EXPECT_EQ(Utf8ToCp1252("a\xE2\x82"), "a??");
    EXPECT_FALSE(FitsCp1252("\xCE\xA9"));
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong NUL
    EXPECT_TRUE(IsAscii("plain"));
    EXPECT_FALSE(IsAscii("\xC2\xB0"));
    EXPECT_EQ(Utf8Length("\xC2\xB0" "C"), 2u);
}

TEST(TextCodec, SingleByteTextFallsBackToUtf8OnlyWhenNeeded) {
    EXPECT_EQ(EncodeSingleByteText("\xC2\xB0" "C"), "\xB0" "C");
    const std::string omega = "R=\xCE\xA9";
    const std::string encoded = EncodeSingleByteText(omega);
    EXPECT_EQ(encoded, "\xEF\xBB\xBF" + omega);
    EXPECT_EQ(DecodeSingleByteText(encoded), omega);
    EXPECT_EQ(DecodeSingleByteText("\xB0" "C"), "\xC2\xB0" "C");
}
