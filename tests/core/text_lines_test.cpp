#include "core/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ini_file.h"

namespace ws {
namespace {

using Lines = std::vector<std::string_view>;

TEST(TextLines, CrLfLfAndLoneCrEndALine) {
    const struct {
        std::string_view text;
        Lines lines;
    } rows[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},  // mixed, last line without an end
        {"a\r\rb", {"a", "", "b"}},               // two CR are two line ends
        {"a\n\rb", {"a", "", "b"}},               // LF CR is not one line end
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\r", {""}},
        {"x", {"x"}},
        {"", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(SplitLines(r.text), r.lines) << testing::PrintToString(std::string(r.text));
    EXPECT_EQ(FindLineBreak("ab\rc\n", 0), 2u);
    EXPECT_EQ(FindLineBreak("ab\rc\n", 3), 4u);
    EXPECT_EQ(FindLineBreak("abc", 0), std::string_view::npos);
}

// The settings file reads the same with any of the three line ends.
TEST(TextLines, IniFileReadsCrLfLfAndCr) {
    for (std::string_view end : {"\r\n", "\n", "\r"}) {
        std::string text;
        for (std::string_view l : {"; comment", "[Placement]", "Width=800", "[gui]", "UseAlias=0"})
            text.append(l).append(end);
        TIniFile ini;
        ini.FromBytes(text);
        EXPECT_EQ(ini.ReadString("Placement", "Width", "?"), "800") << testing::PrintToString(std::string(end));
        EXPECT_EQ(ini.ReadString("gui", "UseAlias", "?"), "0") << testing::PrintToString(std::string(end));
        EXPECT_EQ(ini.ReadString("Placement", "UseAlias", "?"), "?");
    }
}

} // namespace
} // namespace ws
