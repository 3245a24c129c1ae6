// wavesifter-cli info and make-sample, run as a separate process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_runner.h"

namespace {

using wstest::CliRun;
using wstest::Quote;
using wstest::Slurp;

// Runs info on text logger (DAT) files and runs make-sample, all as child processes. The DAT files
// are either shared fixtures or small files written by the tests. The tests check the full set of
// JSON keys, statistics computed by hand, summary mode, warnings for skipped lines, and exit code
// 1 with a message on stderr for unreadable input. Write stores the bytes in binary mode, so the
// CRLF line endings in the test strings reach the reader unchanged. The make-sample tests check
// how channel names map to units, the missing-value rate, the point spacing, and identical output
// under a fixed seed.
class DatCliTest : public wstest::CliTest {
protected:
    DatCliTest() : CliTest("cli_dat") {}
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const auto p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

// Resolves names in the dat folder of the test data.
std::filesystem::path Fixture(const char* name) { return std::filesystem::path(WS_TEST_DATA) / "dat" / name; }

TEST_F(DatCliTest, InfoJsonOfTwoChannelLoggerFile) {
    const CliRun r = Cli("info " + Quote(Fixture("two_channel_logger.dat").string()) + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);  // exactly one JSON document
    EXPECT_EQ(j["kind"], "DAT");
    EXPECT_EQ(j["description"], "");
    EXPECT_TRUE(j["history"].is_array());
    ASSERT_EQ(j["headers"].size(), 2u);
    const auto& h = j["headers"][0];
    // Only the presence of each key is checked here. A few of them get their values checked below.
    for (const char* k : {"recorder", "recorderModel", "channelCount", "dateOrder", "dateSeparator", "columnSeparator",
                          "timeSeparator", "dateTimeColumns", "decimalSeparator", "corrections", "headerNote",
                          "headerNumber33", "headerNumber34"})
        EXPECT_TRUE(h.contains(k)) << k;
    EXPECT_EQ(h["channelCount"], 2);
    // Both are numeric codes as stored in the file header, compared as the numbers themselves.
    EXPECT_EQ(h["dateTimeColumns"], 0);
    EXPECT_EQ(h["decimalSeparator"], 1);
    ASSERT_EQ(j["signals"].size(), 2u);
    const auto& t = j["signals"][0];
    for (const char* k : {"unitName", "shortName", "symbol", "group", "description", "fileSource", "decimals",
                          "inverted", "count", "firstTime", "lastTime", "firstNumber", "lastNumber", "min", "max", "sum"})
        EXPECT_TRUE(t.contains(k)) << k;
    // Hand computation from the two data lines of the example.
    EXPECT_EQ(t["unitName"], "Celsius");
    EXPECT_EQ(t["symbol"], "\u00B0C");
    EXPECT_EQ(t["group"], "Temperature");
    EXPECT_EQ(t["decimals"], 2);
    EXPECT_EQ(t["inverted"], false);
    // Both data lines contribute a value to the first channel.
    EXPECT_EQ(t["count"], 2);
    EXPECT_EQ(t["firstTime"], "2009-06-01T12:00:00.000");
    EXPECT_EQ(t["lastTime"], "2009-06-01T12:00:10.000");
    EXPECT_EQ(t["firstNumber"], 1);
    EXPECT_EQ(t["lastNumber"], 2);
    // EXPECT_DOUBLE_EQ allows for rounding: 10.50 + 10.52 = 21.02 is not exact in binary floating
    // point.
    EXPECT_DOUBLE_EQ(t["min"].get<double>(), 10.50);
    EXPECT_DOUBLE_EQ(t["max"].get<double>(), 10.52);
    EXPECT_DOUBLE_EQ(t["sum"].get<double>(), 21.02);
    const auto& d = j["signals"][1];
    EXPECT_EQ(d["unitName"], "Meter");
    EXPECT_EQ(d["inverted"], true);
    // Only one line has a value for this channel, so its first and last times are the same.
    EXPECT_EQ(d["count"], 1);
    EXPECT_EQ(d["firstTime"], d["lastTime"]);
    EXPECT_DOUBLE_EQ(d["sum"].get<double>(), 3.1);
    // A clean file produces nothing on stderr, so any warning fails the test.
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST_F(DatCliTest, InfoSummaryAndEmptySignals) {
    CliRun r = Cli("info " + Quote(Fixture("two_channel_logger.dat").string()) + " --json --summary");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["signals"].size(), 2u);
    // In summary mode each signal is listed with count 0. Its times, extremes and first number are
    // null, while sum is 0 rather than null.
    for (const auto& s : j["signals"]) {
        EXPECT_EQ(s["count"], 0);
        EXPECT_TRUE(s["firstTime"].is_null());
        EXPECT_TRUE(s["lastTime"].is_null());
        EXPECT_TRUE(s["min"].is_null());
        EXPECT_TRUE(s["max"].is_null());
        EXPECT_TRUE(s["firstNumber"].is_null());
        EXPECT_EQ(s["sum"], 0);
    }
    // A channel whose values are all missing is an empty signal with full data too.
    const auto p = Write("empty_channel.dat", "#2\tFile type:\t1\r\n#4\tChannels:\t2\r\n#5\tF:\t0\r\n#6\tD:\t1\r\n"
                                              "#7\tDate def.:\t0\t0\r\n#8\tT:\t0\r\n1\t01.06.2009 12:00:00\t1\t___\r\n");
    r = Cli("info " + Quote(p.string()) + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    j = nlohmann::json::parse(r.out);
    // This is a full load, not --summary, yet the second channel has no points, so min is null
    // just as in summary mode.
    EXPECT_EQ(j["signals"][1]["count"], 0);
    EXPECT_TRUE(j["signals"][1]["min"].is_null());
    // The header declares no unit for the channels, so the signal reports "No unit".
    EXPECT_EQ(j["signals"][1]["unitName"], "No unit");
}

TEST_F(DatCliTest, InfoTextIsReadable) {
    const CliRun r = Cli("info " + Quote(Fixture("full_header.dat").string()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("saltlog deep 7711"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Oxygen"), std::string::npos) << r.out;
    // A non-ASCII character in the file's text must come out intact in the plain text output.
    EXPECT_NE(r.out.find("Harbour mooring, caf\u00E9 pier"), std::string::npos) << r.out;
}

TEST_F(DatCliTest, SkippedLinesAreWarningsNotFailures) {
    const CliRun r = Cli("info " + Quote(Fixture("bad_lines.dat").string()) + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // Bad lines are skipped, not fatal: the exit code is 0 and the good lines still count.
    EXPECT_EQ(j["signals"][0]["count"], 2);
    EXPECT_NE(r.err.find("Line 10"), std::string::npos) << r.err;
    // Each skipped line is reported with its line number, followed by a total.
    EXPECT_NE(r.err.find("2 data line(s) skipped"), std::string::npos) << r.err;
}

TEST_F(DatCliTest, BadInputExitsWithOneAndAMessage) {
    std::string huge = "#2\tFile type:\t1\r\n";
    // 3u << 20 is 3 MiB of 'x' after the header, all on one unterminated line.
    huge.append(3u << 20, 'x');
    // The explicit length 19 covers the whole literal. Without it the string would end at the
    // first embedded zero byte.
    std::string binaryOpening("\x0F\x00\x0F\x00{W@veS!fterDat}", 19);
    const struct {
        std::string path;
        std::string message;
    } rows[] = {
        {(dir_ / "missing.dat").string(), "File not found"},
        {dir_.string(), "\"" + dir_.string() + "\" is a folder, not a data or chart file"},
        {Write("empty.dat", "").string(), "Invalid DAT File"},
        {Write("nohash.dat", "1\t2\t3\r\n").string(), "Invalid DAT File"},
        {Write("huge.dat", huge).string(), "Error in reading"},
        {Write("nul.dat", std::string("#2\tFile type:\t1\r\n\0\0\0\0", 22)).string(), "Error in reading"},
        {Write("opening.bin", binaryOpening).string(), ""},
    };
    for (const auto& r : rows) {
        // Each bad input is run twice, once with text output and once with JSON. Both must fail
        // the same way.
        for (const char* json : {"", " --json"}) {
            const CliRun run = Cli("info " + Quote(r.path) + json);
            EXPECT_EQ(run.exitCode, 1) << r.path << json;
            EXPECT_TRUE(run.out.empty()) << r.path << ": " << run.out;
            EXPECT_FALSE(run.err.empty()) << r.path;
            EXPECT_NE(run.err.find(r.message), std::string::npos) << r.path << ": " << run.err;
        }
    }
}

TEST_F(DatCliTest, MakeSampleWritesAReadableFile) {
    const auto p = dir_ / "s.dat";
    CliRun r = Cli("make-sample " + Quote(p.string()) +
                " --points 500 --channels temp,depth,salinity,light,heart --interval 2.5 --seed 9 --missing 0.1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Cli("info " + Quote(p.string()) + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["signals"].size(), 5u);
    const char* units[] = {"Celsius", "Meter", "Practical Salinity Unit", "Lux", "Beats Per Minute"};
    for (int i = 0; i < 5; ++i) {
        const auto& s = j["signals"][i];
        EXPECT_EQ(s["unitName"], units[i]);
        // About 10 % missing: 500 points, each kept with probability 0.9.
        EXPECT_GT(s["count"].get<int>(), 400);
        EXPECT_LT(s["count"].get<int>(), 500);
    }
    // 2.5 s apart: the last possible point is number 500 at 12:00:00 + 499 * 2.5 s = 12:20:47.500.
    EXPECT_LE(j["signals"][0]["lastTime"].get<std::string>(), "2009-06-01T12:20:47.500");
    // Same options, same bytes.
    const auto p2 = dir_ / "s2.dat";
    r = Cli("make-sample " + Quote(p2.string()) +
            " --points 500 --channels temp,depth,salinity,light,heart --interval 2.5 --seed 9 --missing 0.1");
    ASSERT_EQ(r.exitCode, 0);
    // Identical bytes from identical options and seed, so the output depends on no clock or other
    // outside state.
    EXPECT_EQ(Slurp(p), Slurp(p2));
}

TEST_F(DatCliTest, MakeSampleRejectsBadOptions) {
    const auto p = dir_ / "x.dat";
    // Each run has one bad option. None of them may create the output file, so the check after
    // each run also covers the runs before it.
    for (const char* opts : {"--channels temp,wind", "--missing 1.5", "--interval 0", "--points -3", "--start yesterday"}) {
        const CliRun r = Cli("make-sample " + Quote(p.string()) + " " + opts);
        EXPECT_EQ(r.exitCode, 1) << opts;
        EXPECT_FALSE(r.err.empty()) << opts;
        EXPECT_FALSE(std::filesystem::exists(p)) << opts;
    }
    // The target's parent folders do not exist, so the write fails and the message says so.
    const CliRun r = Cli("make-sample " + Quote((dir_ / "no" / "such" / "dir.dat").string()));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Cannot write"), std::string::npos) << r.err;
}

} // namespace
