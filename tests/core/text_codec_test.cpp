#include <gtest/gtest.h>

#include "core/text_codec.h"

#include <string>
#include <vector>

#include "core/errors.h"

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

namespace ws {
namespace {

// The characters a name cannot keep in a chart file are listed once each, in order, and named in
// the refusal.
TEST(TextCodec, CharactersWithoutAWindows1252FormAreListed) {
    const struct {
        std::string_view text;
        std::vector<std::string> chars;
    } rows[] = {
        {"Temperatur \xC3\xA9t\xC3\xA9 \xE2\x82\xAC", {}},                      // é and € fit
        {"\xE6\xB8\xA9\xE5\xBA\xA6", {"\xE6\xB8\xA9", "\xE5\xBA\xA6"}},         // 温度
        {"a\xE6\xB8\xA9" "b\xE6\xB8\xA9", {"\xE6\xB8\xA9"}},                    // once each
        {"\xCE\xA9 m", {"\xCE\xA9"}},                                           // Greek capital omega
        {"\xF0\x9F\x98\x80", {"\xF0\x9F\x98\x80"}},                             // outside the BMP
        {"x\xFFy", {"\\xFF"}},                                                  // not UTF-8
        {"", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(CharactersWithoutCp1252(r.text), r.chars) << r.text;

    EXPECT_EQ(Cp1252Problem("Event type name", "Depth"), "");
    EXPECT_EQ(Cp1252Problem("Event type name", "\xE6\xB8\xA9\xE5\xBA\xA6"),
              "Event type name \"\xE6\xB8\xA9\xE5\xBA\xA6\" has characters that chart files cannot store: "
              "\"\xE6\xB8\xA9\" (U+6E29), \"\xE5\xBA\xA6\" (U+5EA6)");
    EXPECT_NO_THROW(RequireCp1252("Name", "caf\xC3\xA9"));
    try {
        RequireCp1252("Template name", "T\xE6\xB8\xA9");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("\"\xE6\xB8\xA9\" (U+6E29)"), std::string::npos) << e.what();
    }
}

// Text from the system keeps every character through the single-byte form: escapes for what has
// no byte, and an "&" that would read as an escape escaped itself.
TEST(TextCodec, EscapedSystemTextRoundTrips) {
    const struct {
        std::string_view utf8;
        std::string_view bytes;
    } rows[] = {
        {"/home/anna/data.DAT", "/home/anna/data.DAT"},
        {"C:\\Daten\\caf\xC3\xA9.DAT", "C:\\Daten\\caf\xE9.DAT"},  // fits: the same bytes as before
        {"/home/\xE6\x9D\x8E/a.DAT", "/home/&#x674E;/a.DAT"},
        {"\xF0\x9F\x98\x80", "&#x1F600;"},
        {"R&D &amp; &#x41;", "R&D &amp; &#x26;#x41;"},   // only the "&" that reads as an escape
        {"&#x\xE6\x9D\x8E;", "&#x&#x674E;;"},
        {"&#x41", "&#x41"},                                // no ";": not an escape
        {"&#x110000;", "&#x110000;"},                      // beyond Unicode: not an escape
        {"", ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Utf8ToCp1252Escaped(r.utf8), r.bytes) << r.utf8;
        EXPECT_EQ(Cp1252EscapedToUtf8(r.bytes), r.utf8) << r.utf8;
    }
    // Every byte of a plain Windows-1252 text without "&" reads as before.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != '&') all.push_back(static_cast<char>(b));
    EXPECT_EQ(Cp1252EscapedToUtf8(all), Cp1252ToUtf8(all));
    EXPECT_EQ(Utf8ToCp1252Escaped(Cp1252ToUtf8(all)), all);
}

} // namespace
} // namespace ws
