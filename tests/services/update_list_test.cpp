// The pieces of the update check that need no server: SHA-256, size texts, versions, names, lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/byte_size_text.h"
#include "services/https_client.h"
#include "services/sha256.h"
#include "services/update_file_name.h"
#include "services/update_list.h"
#include "services/version_number.h"
#include "support/temp_dir.h"
#include "support/update_server.h"

namespace {

// A well-formed 64-character lower-case hex digest for list lines.
const std::string HashA = std::string(64, 'a');

TEST(Sha256, KnownDigestsAndPiecewiseFeeding) {
    // Digests of "abc" and "" from FIPS 180-2, appendix B.1, and of 1,000,000 'a' from B.3.
    EXPECT_EQ(ws::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ws::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    ws::TSha256 piecewise;
    // A thousand updates of a thousand 'a' each feed the same million bytes as B.3 in pieces,
    // which checks the state carried between Update calls.
    for (int i = 0; i < 1000; ++i) piecewise.Update(std::string(1000, 'a'));
    EXPECT_EQ(piecewise.HexDigest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // Lengths around the 64-byte block and its 56-byte padding limit, against the system's sha256sum.
    wstest::TempDir dir("sha");
    // The padding needs a 0x80 byte and an 8-byte length after the data, so 55 bytes still fit one
    // block and 56 need two; 119 and 120 mark the same limit at two blocks.
    for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 4097u}) {
        std::string bytes;
        // A repeatable pattern of many different byte values rather than one repeated byte.
        for (size_t i = 0; i < n; ++i) bytes += char((i * 7 + 3) & 0xFF);
        const auto file = dir.Write("b" + std::to_string(n), bytes);
        // The system's sha256sum of the written file is the independent reference.
        EXPECT_EQ(ws::Sha256Hex(bytes), wstest::Sha256sumOf(file)) << n << " bytes";
    }
}

TEST(ByteSizeText, BinaryPrefixesAndTimeUnits) {
    struct Case {
        double value;
        const char* bytes;
        const char* duration;
    };
    // By hand: 1536 / 1024 = 1.5; 1,048,576 = 1024^2; 1024^5 stays 1,024 Ti (four divisions at most);
    // 150 s = 2.5 min; 7200 s = 2 h; 172,800 s = 2 days; the other durations by Python (value / 60 or / 86400).
    const std::vector<Case> cases = {
        {0, "0.00 ", "0.00 s"},
        {1023, "1,023.00 ", "17.05 m"},
        {1536, "1.50 Ki", "25.60 m"},
        {1048576, "1.00 Mi", "12.14 d"},
        {1125899906842624.0, "1,024.00 Ti", "13,031,248,921.79 d"},
        {150, "150.00 ", "2.50 m"},
        {7200, "7.03 Ki", "2.00 h"},
        {172800, "168.75 Ki", "2.00 d"},
    };
    // Each value goes to both formatters, once as bytes and once as seconds: 7200 gives 7200 /
    // 1024 ≈ 7.03 Ki and 7200 / 3600 = 2 h.
    for (const Case& c : cases) {
        // Byte texts end in a space when no prefix applies, as in "0.00 " and "150.00 ".
        EXPECT_EQ(ws::FormatByteCount(c.value), c.bytes) << c.value;
        EXPECT_EQ(ws::FormatDuration(c.value), c.duration) << c.value;
    }
}

TEST(VersionNumber, ParsesThreePartsAndComparesThemAsTuples) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Valid texts have exactly three dot-separated numbers, and surrounding spaces are allowed;
    // empty parts, trailing letters and an oversized part such as 1234567890 fail.
    for (const Case& c : std::vector<Case>{{"1.2.3", true}, {" 10.0.7 ", true}, {"1.2", false}, {"1.2.3.4", false},
                                           {"a.b.c", false}, {"1..3", false}, {"", false}, {"1.2.3x", false},
                                           {"1234567890.0.0", false}})
        EXPECT_EQ(ws::ParseVersionNumber(c.text).has_value(), c.valid) << c.text;
    // Dereferences without checking, so only valid texts may go in.
    auto v = [](const char* t) { return *ws::ParseVersionNumber(t); };
    // major*10000 + minor*100 + release would make these two equal (20000); as tuples 2.0.0 is newer.
    EXPECT_LT(v("1.100.0"), v("2.0.0"));
    EXPECT_LT(v("1.2.3"), v("1.2.10"));
    EXPECT_EQ(v("1.2.3"), v("1.2.3"));
    EXPECT_GT(v("1.3.0"), v("1.2.99"));
    // Text gives back the dotted form.
    EXPECT_EQ(v("3.4.5").Text(), "3.4.5");
}

TEST(UpdateFileName, OnlyPlainNamesPass) {
    struct Case {
        std::string name;
        bool plain;
        bool help;
    };
    // 251 'n' plus ".pdf" makes 255 characters and passes, while 256 fails. Help names must also
    // end in .pdf in any case, which update names need not. A leading dot or dash, path
    // separators, a tab and DEL fail both checks.
    const std::vector<Case> cases = {
        {"Manual.pdf", true, true},   {"User Guide.PDF", true, true}, {"wavesifter", true, false},
        {"../x.pdf", false, false},   {"/abs.pdf", false, false},     {"a\\b.pdf", false, false},
        {"..", false, false},         {".", false, false},            {".hidden.pdf", false, false},
        {"-rf.pdf", false, false},    {"a\tb.pdf", false, false},     {std::string("a\x7f.pdf"), false, false},
        {"", false, false},           {std::string(251, 'n') + ".pdf", true, true},
        {std::string(252, 'n') + ".pdf", false, false},               {"notes.txt", true, false},
    };
    for (const Case& c : cases) {
        // An empty problem text means the name passes.
        EXPECT_EQ(ws::UpdateFileNameProblem(c.name).empty(), c.plain) << c.name;
        EXPECT_EQ(ws::HelpFileNameProblem(c.name).empty(), c.help) << c.name;
    }
}

TEST(UpdateList, HelpListKeepsGoodLinesAndReportsTheOthers) {
    const std::string list = "# comment\r\n"
                             "Manual.pdf\t41000,5\t2048\t" + HashA + "\r\n"
                             "\r\n"
                             "Notes.pdf\t41001.25\t10\t" + std::string(64, 'B') + "\r"
                             "../x.pdf\t41000\t1\t" + HashA + "\n"
                             "/abs.pdf\t41000\t1\t" + HashA + "\n"
                             "a\\b.pdf\t41000\t1\t" + HashA + "\n"
                             "..\t41000\t1\t" + HashA + "\n"
                             "Short.pdf\t41000\t1\n"
                             "Date.pdf\tyesterday\t1\t" + HashA + "\n"
                             "Size.pdf\t41000\t-1\t" + HashA + "\n"
                             "Hash.pdf\t41000\t1\t" + std::string(63, 'a') + "g\n";
    const ws::TUpdateList parsed = ws::ParseHelpList(list);
    // Only Manual.pdf and Notes.pdf are complete and valid.
    ASSERT_EQ(parsed.Files.size(), 2u);
    // "41000,5" reads 41000.5 whatever the decimal separator.
    EXPECT_EQ(parsed.Files[0].Name, "Manual.pdf");
    EXPECT_DOUBLE_EQ(parsed.Files[0].Date, 41000.5);
    EXPECT_EQ(parsed.Files[0].Size, 2048);
    EXPECT_EQ(parsed.Files[1].Name, "Notes.pdf");
    EXPECT_DOUBLE_EQ(parsed.Files[1].Date, 41001.25);
    EXPECT_EQ(parsed.Files[1].Sha256, std::string(64, 'b'));  // kept in lower case
    ASSERT_EQ(parsed.Problems.size(), 8u);
    EXPECT_EQ(parsed.Problems.front().rfind("line 5: ", 0), 0u) << parsed.Problems.front();
    EXPECT_EQ(parsed.Problems.back().rfind("line 12: ", 0), 0u) << parsed.Problems.back();
    EXPECT_FALSE(ws::ParseVersionNumber("x"));
}

TEST(UpdateList, ApplicationListStartsWithTheVersion) {
    // The first line holds the version and the following lines list the files.
    const ws::TUpdateList good = ws::ParseApplicationList("2.1.0\nwavesifter\t45000\t100\t" + HashA + "\n");
    ASSERT_TRUE(good.Version);
    EXPECT_EQ(good.Version->Text(), "2.1.0");
    ASSERT_EQ(good.Files.size(), 1u);
    EXPECT_EQ(good.Files[0].Name, "wavesifter");
    const ws::TUpdateList bad = ws::ParseApplicationList("version two\nwavesifter\t45000\t100\t" + HashA + "\n");
    // An unreadable version line drops the whole list, leaving no files and one problem.
    EXPECT_FALSE(bad.Version);
    EXPECT_TRUE(bad.Files.empty());
    EXPECT_EQ(bad.Problems.size(), 1u);
    EXPECT_FALSE(ws::ParseApplicationList("").Version);
}

TEST(HttpsClient, AddressesAreEscapedAndOnlyHttpsIsUsed) {
    // The space becomes %20, and the missing slash between base and name is added.
    EXPECT_EQ(ws::JoinUrl("https://h/u", "Wavesifter tutorial_hlp.txt"), "https://h/u/Wavesifter%20tutorial_hlp.txt");
    // '#', '?' and '%' are escaped, and a base that already ends in a slash doesn't get a second
    // one.
    EXPECT_EQ(ws::JoinUrl("https://h/u/", "a#b?c%.pdf"), "https://h/u/a%23b%3Fc%25.pdf");
    // The scheme is matched regardless of letter case.
    EXPECT_TRUE(ws::IsHttpsUrl("HTTPS://h/"));
    EXPECT_FALSE(ws::IsHttpsUrl("http://h/"));
    EXPECT_FALSE(ws::IsHttpsUrl("file:///etc/passwd"));
    // A plain-HTTP address is refused before any connection.
    const ws::TTransferResult r = ws::HttpsGet("http://127.0.0.1:9/", {}, 10, [](const char*, size_t) { return true; });
    EXPECT_EQ(r.Error, ws::TransferError::NotHttps);
    EXPECT_EQ(ws::TransferMessage(r, "http://127.0.0.1:9/").Caption, "Communication error");
}

} // namespace
