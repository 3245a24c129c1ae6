// What the readers accept and refuse, run as a separate process: line ends, times out of order, the
// channel count, damaged chart openings, and names that chart files cannot store.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_runner.h"

namespace {

namespace fs = std::filesystem;
using wstest::CliRun;
using wstest::Quote;
using wstest::Slurp;

class ReadersCliTest : public wstest::CliTest {
protected:
    ReadersCliTest() : CliTest("cli_readers", Start::OwnHome) {}

    static std::string Header(const std::string& channels = "1") {
        return "#2\tFile type:\t1\r\n#4\tChannels:\t" + channels +
               "\r\n#5\tField Separation:\t0\r\n#6\tDecimal point:\t1\r\n#7\tDate def.:\t0\t0\r\n#8\tTime def.:\t0\r\n";
    }
    // One data line: number, 01.06.2009 12:00:<second>, value = the second.
    static std::string Line(int number, int second) {
        char text[64];
        std::snprintf(text, sizeof text, "%d\t01.06.2009 12:00:%02d\t%d\r\n", number, second, second);
        return text;
    }
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        wstest::WriteAll(p, bytes);
        return p;
    }
    static std::string WithLineEnds(const std::string& crLf, const std::string& end) {
        std::string out;
        size_t pos = 0;
        for (size_t at; (at = crLf.find("\r\n", pos)) != std::string::npos; pos = at + 2)
            out.append(crLf, pos, at - pos).append(end);
        return out.append(crLf, pos);
    }
};

// A DAT file with CR LF, LF or CR line ends gives the same channels and points, and a project of it
// holds its data (a CR-only file used to read as 0 channels and make an empty project).
TEST_F(ReadersCliTest, DatFilesWithAnyLineEndReadTheSame) {
    std::string crLf = Header("2");
    for (int s = 0; s < 5; ++s) crLf += Line(s + 1, s).insert(Line(s + 1, s).size() - 2, "\t" + std::to_string(10 * s));
    std::string reference;
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        const std::string name = end == "\r\n" ? "crlf.dat" : end == "\n" ? "lf.dat" : "cr.dat";
        const fs::path file = Write(name, WithLineEnds(crLf, end));
        const CliRun r = Cli("info --json " + Quote(file.string()));
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
        const auto j = nlohmann::json::parse(r.out);
        ASSERT_EQ(j["signals"].size(), 2u) << name;
        EXPECT_EQ(j["signals"][0]["count"], 5) << name;
        EXPECT_EQ(j["signals"][1]["max"], 40.0) << name;
        EXPECT_EQ(r.err, "") << name;
        if (reference.empty()) reference = j["signals"].dump();
        EXPECT_EQ(j["signals"].dump(), reference) << name;
    }
    const CliRun p = Cli("new-project " + P("cr.dat") + " --name CrOnly");
    ASSERT_EQ(p.exitCode, 0) << p.err;
    // The project's own copy of the data holds both channels.
    const CliRun s = Cli("info --json " + Quote((dir_ / "home" / "Projects" / "SFP" / "CrOnly" / "cr.dat").string()));
    ASSERT_EQ(s.exitCode, 0) << s.err;
    const auto copy = nlohmann::json::parse(s.out);
    EXPECT_EQ(copy["kind"], "DAT");
    ASSERT_EQ(copy["signals"].size(), 2u);
    EXPECT_EQ(copy["signals"][1]["count"], 5);
}

// 19 points a second apart with the line of second 5 written after that of second 12 (line 19 of the
// file: six header lines, then second 12 on line 18). The window 3..9 s holds the 7 points of seconds
// 3 to 9 (counted by hand); the reader warns once, naming the file and line 19.
TEST_F(ReadersCliTest, TimesOutOfOrderAreSortedAndWarnedAbout) {
    std::string text = Header();
    int number = 1;
    for (int s = 0; s <= 18; ++s) {
        if (s == 5) continue;
        text += Line(number++, s);
        if (s == 12) text += Line(number++, 5);
    }
    const fs::path file = Write("u.dat", text);
    const CliRun r = Cli("extract " + Quote(file.string()) + " --signal 0 --from 2009-06-01T12:00:03 --to 2009-06-01T12:00:09 -o " +
                         P("w.SDX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Wrote 7 point(s) of \"No unit (Arbitrary)\" to " + (dir_ / "w.SDX").string() + "\n");
    const std::string warning = "Warning: " + file.string() + ", line 19: the time goes back";
    EXPECT_EQ(r.err.find(warning), 0u) << r.err;
    EXPECT_EQ(r.err.find(warning, 1), std::string::npos) << r.err;  // once

    // A repeated time is kept (both points) and named too.
    const fs::path twice = Write("d.dat", Header() + Line(1, 0) + Line(2, 1) + Line(3, 1) + Line(4, 2));
    const CliRun d = Cli("info --json " + Quote(twice.string()));
    ASSERT_EQ(d.exitCode, 0) << d.err;
    EXPECT_EQ(nlohmann::json::parse(d.out)["signals"][0]["count"], 4);
    EXPECT_NE(d.err.find(twice.string() + ", line 9: the time repeats"), std::string::npos) << d.err;
}

// A channel count outside 1..255 is refused with the file and its line (line 2 here).
TEST_F(ReadersCliTest, ImpossibleChannelCountsAreRefused) {
    for (const std::string value : {"99999999", "-1", "0", "256", "two"}) {
        const fs::path file = Write("c.dat", Header(value) + Line(1, 0));
        for (const std::string command : {"info ", "new-project "}) {
            const CliRun r = Cli(command + Quote(file.string()));
            EXPECT_EQ(r.exitCode, 1) << command << value;
            EXPECT_NE(r.err.find("Invalid DAT File: " + file.string() + ", line 2: the channel count \"" + value +
                                 "\" is not a whole number from 1 to 255"),
                      std::string::npos)
                << r.err;
        }
        EXPECT_FALSE(fs::exists(dir_ / "home" / "Projects" / "SFP" / "c")) << value;
    }
}

// A chart file whose opening differs in letter case or in its two lengths is a damaged chart file; the
// message names it.
TEST_F(ReadersCliTest, DamagedChartOpeningIsInvalidFileFormat) {
    const std::string good = Slurp(fs::path(WS_TEST_DATA) / "container" / "fixture.SDX");
    ASSERT_EQ(good.substr(0, 19), std::string("\x0F\0\x0F\0{W@veS!fterDat}", 19));
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"case.SDX", std::string("\x0F\0\x0F\0{w@ves!fterdat}", 19) + good.substr(19)},
        {"lengths.SDX", std::string("\x0F\0\x0E\0", 4) + good.substr(4)},
        {"case.DAT", std::string("\x0F\0\x0F\0{W@VES!FTERDAT}", 19) + good.substr(19)},
    };
    for (const auto& r : rows) {
        Write(r.name, r.bytes);
        const std::string message = "\"" + (dir_ / r.name).string() + "\" is not a valid chart file: Invalid file format\n";
        const CliRun e = Cli("extract " + P(r.name) + " --signal 0 -o " + P("out.SDX"));
        EXPECT_EQ(e.exitCode, 1) << r.name;
        EXPECT_EQ(e.err, message) << r.name;
        EXPECT_FALSE(fs::exists(dir_ / "out.SDX"));
        const CliRun i = Cli("info " + P(r.name));
        EXPECT_EQ(i.exitCode, 1) << r.name;
        EXPECT_EQ(i.err, message) << r.name;
    }
    // Of two charts, the damaged one is named.
    Write("good.SDX", good);
    const CliRun two = Cli("arith " + P("good.SDX") + " --op add --with " + P("case.SDX") + " -o " + P("sum.SDX"));
    EXPECT_EQ(two.exitCode, 1);
    EXPECT_EQ(two.err, "\"" + (dir_ / "case.SDX").string() + "\" is not a valid chart file: Invalid file format\n");
    EXPECT_FALSE(fs::exists(dir_ / "sum.SDX"));
}

// Names typed for chart files must have a Windows-1252 form; the refusal names the characters.
TEST_F(ReadersCliTest, NamesWithoutASingleByteFormAreRefused) {
    const std::string dat = Quote((fs::path(WS_TEST_DATA) / "events" / "levels.dat").string());
    ASSERT_EQ(Cli("events " + dat + " --levels 0:3,3:10 -o " + P("a.ESX")).exitCode, 0);
    const std::string before = Slurp(dir_ / "a.ESX");
    const std::string psx = Quote((fs::path(WS_TEST_DATA) / "container" / "fixture.PSX").string());
    const std::string sdx = Quote((fs::path(WS_TEST_DATA) / "container" / "fixture.SDX").string());
    const std::string chars = "\"\xE6\xB8\xA9\" (U+6E29), \"\xE5\xBA\xA6\" (U+5EA6)";  // 温, 度
    const struct {
        std::string args;
        std::string message;
    } rows[] = {
        {"event-edit " + P("a.ESX") + " --new-type \xE6\xB8\xA9\xE5\xBA\xA6",
         "Event type name \"\xE6\xB8\xA9\xE5\xBA\xA6\" has characters that chart files cannot store: " + chars},
        {"event-edit " + P("a.ESX") + " --edit-type TL1,x\xE6\xB8\xA9\xE5\xBA\xA6",
         "Event type name \"x\xE6\xB8\xA9\xE5\xBA\xA6\" has characters that chart files cannot store: " + chars},
        {"event-edit " + P("a.ESX") + " --new-type Dive,\xE6\xB8\xA9\xE5\xBA\xA6",
         "Event type parameter \"\xE6\xB8\xA9\xE5\xBA\xA6\" has characters that chart files cannot store: " + chars},
        {"pattern-op " + psx + " --union --types 0,1 --name \xE6\xB8\xA9\xE5\xBA\xA6 -o " + P("p.PSX"),
         "Pattern type name \"\xE6\xB8\xA9\xE5\xBA\xA6\" has characters that chart files cannot store: " + chars},
        {"template-search " + sdx + " --signal 0 --from 0 --to 1 --correlation --name \xE6\xB8\xA9\xE5\xBA\xA6 -o " + P("t.PSX"),
         "Pattern type name \"\xE6\xB8\xA9\xE5\xBA\xA6\" has characters that chart files cannot store: " + chars},
    };
    for (const auto& r : rows) {
        const CliRun e = Cli(r.args);
        EXPECT_EQ(e.exitCode, 1) << r.args;
        EXPECT_EQ(e.err, r.message + "\n") << r.args;
    }
    EXPECT_EQ(Slurp(dir_ / "a.ESX"), before);
    EXPECT_FALSE(fs::exists(dir_ / "p.PSX"));
    EXPECT_FALSE(fs::exists(dir_ / "t.PSX"));
    // Latin letters outside ASCII fit: accepted.
    EXPECT_EQ(Cli("event-edit " + P("a.ESX") + " --new-type Temp\xC3\xA9rature -o " + P("b.ESX")).exitCode, 0);
}

// A file name from the system with letters outside Windows-1252 keeps them in the chart's history.
TEST_F(ReadersCliTest, HistoryKeepsNonLatinFileNames) {
    const fs::path dat = dir_ / "\xE6\x95\xB0\xE6\x8D\xAE.dat";  // 数据.dat
    fs::copy_file(fs::path(WS_TEST_DATA) / "events" / "levels.dat", dat);
    ASSERT_EQ(Cli("signal " + Quote(dat.string()) + " --signal 0 -o " + P("s.SDX")).exitCode, 0);
    const CliRun r = Cli("info --json " + P("s.SDX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    bool found = false;
    const auto info = nlohmann::json::parse(r.out);
    for (const auto& h : info["history"])
        found = found || h["text"] == "Origin: \xE6\x95\xB0\xE6\x8D\xAE.dat";
    EXPECT_TRUE(found) << r.out;
    // On disk: the documented escapes, not "?".
    EXPECT_NE(Slurp(dir_ / "s.SDX").find("Origin: &#x6570;&#x636E;.dat"), std::string::npos);
}

} // namespace
