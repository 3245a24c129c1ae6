/*
 * Tests TLoggerGroup by building group files byte by byte, loading them and checking what the
 * group reports. GroupHeader writes a little-endian 4-byte text length, the text, then values A to
 * G at fixed widths. Entry writes a 128-byte record holding a sequence byte, a 2-byte serial and a
 * 4-byte recorder type. The tests check the name and data folder taken from the file's path, how
 * each logger's file name is composed, and that a missing file gives an empty group. They also
 * check that a short header takes default values and that damaged files throw Error with one fixed
 * message.
 */
#include "project/logger_group.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/errors.h"
#include "import/recorder_models.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::TempDir;
using wstest::WriteAll;

// Appends the low n bytes of v, least significant first: v = 0x1234 with n = 2 appends 0x34 then
// 0x12. Bits above 8*n are dropped.
void PutLE(std::string& s, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Header as the communication software writes it: text length and text, values A to G.
std::string GroupHeader(const std::string& text, int32_t length) {
    std::string s;
    // The length is written apart from the text so a test can give one that disagrees with it,
    // such as a negative value or one past the end of the file. The header is 4 bytes, then the
    // text, then 23 bytes of values.
    PutLE(s, static_cast<uint32_t>(length), 4);
    s += text;
    PutLE(s, 0x1122334455667788ull, 8);  // A
    s += '\x01';                          // B
    s += '\x02';                          // C
    PutLE(s, 42, 8);                      // D
    s += '\x03';                          // E
    PutLE(s, 7, 2);                       // F
    PutLE(s, 9, 2);                       // G
    return s;
}

std::string Entry(uint8_t sequence, uint16_t serial, int32_t type) {
    // The record is zero except bytes 77 to 83: the sequence at 77, the serial at 78 and 79, and
    // the type at 80 to 83.
    std::string e(128, '\0');
    e[77] = static_cast<char>(sequence);
    e[78] = static_cast<char>(serial & 0xFF);
    e[79] = static_cast<char>(serial >> 8);
    const uint32_t t = static_cast<uint32_t>(type);
    // A negative type is stored as its two's complement, so -1 gives four 0xFF bytes.
    for (int i = 0; i < 4; ++i) e[80 + i] = static_cast<char>((t >> (8 * i)) & 0xFF);
    return e;
}

TEST(LoggerGroup, ReadsThreeEntriesAndNamesTheirFiles) {
    TempDir dir("grp");
    const fs::path file = dir.path() / "Trip.GRP";
    WriteAll(file, GroupHeader("Trip 2009", 9) + Entry(1, 1234, 0) + Entry(2, 56, 3) + Entry(12, 10000, 5) +
                       std::string(100, 'x'));  // a cut-off fourth entry is not counted
    int told = 0;
    // The callback counts how often the group reports a load; a single LoadGroup is expected to
    // report once.
    TLoggerGroup g({[&](const TLoggerGroup&) { ++told; }});
    g.LoadGroup(file);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(g.Name(), "Trip");
    // The data folder sits beside the group file and is named after the file's stem.
    EXPECT_EQ(g.DataDirectory(), dir.path() / "Trip");
    EXPECT_EQ(g.Text(), "Trip 2009");
    EXPECT_EQ(g.ValueA, 0x1122334455667788ull);
    EXPECT_EQ(g.ValueF, 7);
    EXPECT_EQ(g.ValueG, 9);
    ASSERT_EQ(g.Count(), 3);
    // The letters come from the RecorderType table, so the test follows the table instead of fixed
    // characters.
    const std::string a(1, RecorderType(0)->Letter), d(1, RecorderType(3)->Letter), f(1, RecorderType(5)->Letter);
    // The name is the sequence in decimal, the type letter, then the serial padded to four digits:
    // 56 becomes "0056", while 10000 keeps all five digits.
    EXPECT_EQ(g.LoggerFileName(0), "1" + a + "1234");
    EXPECT_EQ(g.LoggerFileName(1), "2" + d + "0056");
    EXPECT_EQ(g.LoggerFileName(2), "12" + f + "10000");
    // The data file is the logger file name plus ".DAT", inside the data folder.
    EXPECT_EQ(g.LoggerDataFile(0), dir.path() / "Trip" / ("1" + a + "1234.DAT"));
    EXPECT_EQ(g.Entry(0).Group, &g);
}

TEST(LoggerGroup, Type19BelowSerial108TakesTheAlternativeLetter) {
    TempDir dir("grp19");
    const fs::path file = dir.path() / "G.GRP";
    WriteAll(file, GroupHeader("", 0) + Entry(1, 107, 19) + Entry(1, 108, 19));
    TLoggerGroup g;
    g.LoadGroup(file);
    ASSERT_EQ(g.Count(), 2);
    const char table = RecorderType(19)->Letter;
    const char alt = RecorderType(18)->Letter;
    // If both types shared a letter, the test below could not tell the two cases apart.
    ASSERT_NE(table, alt);
    // Serial 107 is below 108, so type 19 takes type 18's letter; serial 108 keeps the table
    // letter.
    EXPECT_EQ(g.LoggerFileName(0), std::string("1") + alt + "0107");
    EXPECT_EQ(g.LoggerFileName(1), std::string("1") + table + "0108");
}

TEST(LoggerGroup, MissingFileIsAnEmptyGroup) {
    TempDir dir("grpmissing");
    TLoggerGroup g;
    g.LoadGroup(dir.path() / "None.GRP");
    EXPECT_EQ(g.Count(), 0);
    // Even with no file, the name still comes from the path's stem.
    EXPECT_EQ(g.Name(), "None");
}

TEST(LoggerGroup, HeaderWithoutValuesFAndGTakesTheirDefaults) {
    TempDir dir("grpshort");
    std::string s = GroupHeader("", -5);  // a negative length is an empty text
    // Dropping the last 4 bytes removes exactly F and G, which are 2 bytes each.
    s.resize(s.size() - 4);
    WriteAll(dir.path() / "S.GRP", s);
    TLoggerGroup g;
    g.LoadGroup(dir.path() / "S.GRP");
    EXPECT_EQ(g.Text(), "");
    EXPECT_EQ(g.ValueF, 1);
    EXPECT_EQ(g.ValueG, 0);
    EXPECT_EQ(g.Count(), 0);
}

TEST(LoggerGroup, DamagedFilesAreRefused) {
    TempDir dir("grpbad");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text length beyond the file", GroupHeader("abc", 0x7FFFFFF0).substr(0, 20)},
        {"text length a little beyond", GroupHeader("abc", 40)},
        {"recorder type negative", GroupHeader("", 0) + Entry(1, 1, -1)},
        {"recorder type past the table", GroupHeader("", 0) + Entry(1, 1, RecorderTypeCount)},
        {"header cut short", GroupHeader("", 0).substr(0, 10)},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        const fs::path file = dir.path() / "Bad.GRP";
        WriteAll(file, c.bytes);
        TLoggerGroup g;
        try {
            g.LoadGroup(file);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const Error& e) {
            // Every damaged case gives the same message, so the caller cannot tell the kinds of
            // damage apart.
            EXPECT_STREQ(e.what(), "Invalid or corrupt data file!") << c.what;
        }
    }
    // A folder named like a group file is no group file either.
    fs::create_directories(dir.path() / "Dir.GRP");
    TLoggerGroup g;
    // A directory at the file's path is refused with an Error, not treated as missing.
    EXPECT_THROW(g.LoadGroup(dir.path() / "Dir.GRP"), Error);
}

} // namespace
} // namespace ws
