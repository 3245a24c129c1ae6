// wavesifter-cli info on binary chart files of every kind, run as a separate process.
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

namespace fs = std::filesystem;

using wstest::CliRun;
using wstest::Quote;
using wstest::Slurp;

// Runs info on prepared binary chart fixtures of every kind and on byte-edited copies of them. The
// tests check the shared JSON keys, the one section each kind adds, summary mode, and the exact
// stderr wording of loader errors. WriteVariant writes arbitrary bytes into the test folder so
// that truncated, extended or patched copies of a fixture can be fed to the command. Fixture
// resolves names in the shared container data folder. The second namespace block adds the older
// XML chart form and a truncated XML file, which must fail rather than load as an empty chart.
class InfoBinaryTest : public wstest::CliTest {
protected:
    InfoBinaryTest() : CliTest("cli_bin") {}
    // The flags are passed through unchanged after the quoted path.
    CliRun Info(const fs::path& file, const std::string& flags) { return Cli("info " + Quote(file.string()) + " " + flags); }
    // Binary mode keeps every byte as given, including zeros and line endings. The temporary
    // stream is destroyed at the end of the statement, so the file is flushed and closed before
    // the path is returned.
    fs::path WriteVariant(const std::string& name, std::string bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

// WS_TEST_DATA is a compile-time definition naming the test data folder.
fs::path Fixture(const std::string& name) { return fs::path(WS_TEST_DATA) / "container" / name; }

TEST_F(InfoBinaryTest, EveryKindReportsItsKeys) {
    struct Case {
        const char* file;
        const char* kind;
        const char* extra;  // the key the kind adds, or nullptr
        int types, count;
    };
    // extra names the only optional section the kind may add. types and count are checked only
    // when that section is events or patterns.
    const Case cases[] = {
        {"fixture.DAT", "DAT", nullptr, 0, 0},     {"fixture.SDX", "SDX", nullptr, 0, 0},
        {"fixture.COR", "COR", "overlay", 0, 0},   {"fixture.ESX", "ESX", "events", 2, 2},
        {"fixture.MEX", "MEX", "events", 2, 2},    {"fixture.PSX", "PSX", "patterns", 1, 1},
        {"fixture.MPX", "MPX", "patterns", 1, 1},  {"fixture.STE", "STE", "statistics", 0, 0},
        {"fixture_v0.STA", "STA", "statistics", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const CliRun r = Info(Fixture(c.file), "--json");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["kind"], c.kind);
        EXPECT_EQ(j["description"], "Fixture chart");
        ASSERT_EQ(j["history"].size(), 2u);
        // The second history entry holds a UTF-8 micro sign, so non-ASCII text must survive
        // loading and JSON output.
        EXPECT_EQ(j["history"][1]["text"], "Extracted \xC2\xB5s");
        ASSERT_EQ(j["signals"].size(), 2u);
        // Three points of the fixture: 12.5, 12.75, 13 from day 44000 (2020-06-18, Python's datetime).
        const auto& s0 = j["signals"][0];
        EXPECT_EQ(s0["unitName"], "Celsius");
        EXPECT_EQ(s0["symbol"], "\xC2\xB0" "C");
        EXPECT_EQ(s0["count"], 3);
        // 12.5 + 12.75 + 13 = 38.25. Each term and the sum are exact in binary floating point, so
        // an exact comparison is sound here.
        EXPECT_EQ(s0["sum"], 38.25);
        // The three points are one second apart, so the last is two seconds after the first.
        EXPECT_EQ(s0["firstTime"], "2020-06-18T00:00:00.000");
        EXPECT_EQ(s0["lastTime"], "2020-06-18T00:00:02.000");
        // The second signal has no points but still reports its definition, including the inverted
        // flag.
        EXPECT_EQ(j["signals"][1]["count"], 0);
        EXPECT_EQ(j["signals"][1]["inverted"], true);
        // Each of the four optional keys must be present exactly when it is the case's extra. For
        // DAT and SDX none of them may appear.
        for (const char* key : {"events", "patterns", "statistics", "overlay"})
            EXPECT_EQ(j.contains(key), c.extra && std::string(key) == c.extra) << key;
        if (c.extra && (std::string(c.extra) == "events" || std::string(c.extra) == "patterns")) {
            EXPECT_EQ(j[c.extra]["types"], c.types);
            EXPECT_EQ(j[c.extra]["count"], c.count);
        }
    }
}

TEST_F(InfoBinaryTest, KindSpecificFields) {
    // The exit code is not checked here. Output that is not JSON would make parse throw and fail
    // the test.
    auto j = nlohmann::json::parse(Info(Fixture("fixture.STE"), "--json").out);
    EXPECT_EQ(j["statistics"]["period"], "3 Hours");
    EXPECT_EQ(j["statistics"]["dataDescription"], "Event statistics");
    // A statistics chart reports an empty headers array instead of leaving the key out.
    EXPECT_TRUE(j["headers"].empty());
    j = nlohmann::json::parse(Info(Fixture("fixture.COR"), "--json").out);
    EXPECT_EQ(j["overlay"]["periodText"], "Period: 3 Hours");
    EXPECT_EQ(j["overlay"]["groupNames"], nlohmann::json({"Signals", "Correlation Coefficient"}));
    // The overlay integers include a negative value, so signed reading is exercised.
    EXPECT_EQ(j["overlay"]["integers"], nlohmann::json({1, -2, 300}));
    j = nlohmann::json::parse(Info(Fixture("fixture.SDX"), "--json").out);
    ASSERT_EQ(j["headers"].size(), 1u);
    EXPECT_EQ(j["headers"][0]["recorder"], "LOGGER-7 SN1234");
    EXPECT_EQ(j["headers"][0]["headerNumber34"], 60);
    EXPECT_EQ(j["headers"][0]["headerNote"], "Note \xC2\xB0");
}

TEST_F(InfoBinaryTest, SummaryLeavesOutPointsAndEvents) {
    // In summary mode the signals are listed but their points are not counted, and the event count
    // stays 0.
    auto j = nlohmann::json::parse(Info(Fixture("fixture.ESX"), "--json --summary").out);
    EXPECT_EQ(j["signals"].size(), 2u);
    EXPECT_EQ(j["signals"][0]["count"], 0);
    EXPECT_EQ(j["events"]["count"], 0);
    EXPECT_EQ(j["description"], "Fixture chart");
    // Version 0 keeps its description after the data: a summary never reaches it.
    j = nlohmann::json::parse(Info(Fixture("fixture_v0.ESX"), "--json --summary").out);
    EXPECT_EQ(j["description"], "");
    EXPECT_TRUE(j["history"].empty());
}

// The loader's errors as worded after the file's name, exit 1, nothing on stdout.
TEST_F(InfoBinaryTest, LoaderErrorsAsWorded) {
    const std::string sdx = Slurp(Fixture("fixture.SDX"));
    std::string type8 = sdx;
    // The case names treat index 19 as the type byte and index 20 as the container version. Each
    // copy changes exactly one of them.
    type8[19] = 8;
    std::string version9 = sdx;
    version9[20] = 9;
    struct Case {
        const char* name;
        std::string bytes;
        const char* flags;
        const char* message;
    };
    // The 21-byte copy keeps both patched positions intact but ends right after them. It fails
    // even with --summary, unlike the one-byte-too-many copy below.
    const Case cases[] = {
        {"one byte too many", sdx + "x", "--json", "Invalid file format"},
        {"one byte too few", sdx.substr(0, sdx.size() - 1), "--json", "Invalid file format"},
        {"only the opening", sdx.substr(0, 21), "--json --summary", "Invalid file format"},
        {"type byte 8", type8, "--json", "Unknown file version"},
        {"container version 9", version9, "--json", "Unknown file version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses bad.SDX. WriteVariant truncates and rewrites it, so no bytes carry
        // over from the previous case.
        const fs::path bad = WriteVariant("bad.SDX", c.bytes);
        const CliRun r = Info(bad, c.flags);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        // The file named first, then the loader's reason as worded.
        const std::string named = std::string(c.message) == "Unknown file version" ? "\" cannot be read: "
                                                                                  : "\" is not a valid chart file: ";
        // The whole of stderr is compared: the quoted path, the kind of failure, the reason, and a
        // single line ending.
        EXPECT_EQ(r.err, "\"" + bad.string() + named + c.message + "\n");
    }
    // One byte too many still loads in summary mode.
    EXPECT_EQ(Info(WriteVariant("extra.SDX", sdx + "x"), "--json --summary").exitCode, 0);
}

}  // namespace

namespace {

// The older XML chart form is read through the document factory and reported with the same keys.
TEST_F(InfoBinaryTest, OlderXmlChartFormIsReported) {
    // An XML chart fixture in the same SDX extension, read through the same info command.
    const CliRun r = Info(fs::path(WS_TEST_DATA) / "xml" / "Trip_S1.SDX", "--json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto info = nlohmann::json::parse(r.out);
    EXPECT_EQ(info["kind"], "SDX");
    EXPECT_EQ(info["description"], "Old chart");
    ASSERT_EQ(info["history"].size(), 1u);
    EXPECT_EQ(info["history"][0]["code"], "DAT");
    ASSERT_GE(info["signals"].size(), 1u);
    const auto& s = info["signals"][0];
    EXPECT_EQ(s["unitName"], "Celsius");
    EXPECT_EQ(s["symbol"], "\xc2\xb0" "C");  // one Windows-1252 byte on disk, UTF-8 here
    EXPECT_EQ(s["count"], 2);
    // Two points with minimum -1.25 and sum 2.25, so the other point is 2.25 - (-1.25) = 3.5.
    EXPECT_DOUBLE_EQ(s["min"].get<double>(), -1.25);
    EXPECT_DOUBLE_EQ(s["sum"].get<double>(), 2.25);
    EXPECT_EQ(info["headers"][0]["recorder"], "1T1234");
}

// A truncated XML file is an error, not an empty chart.
TEST_F(InfoBinaryTest, BrokenXmlChartIsAnError) {
    // The input is cut off inside an element's opening tag.
    const fs::path p = WriteVariant("Broken.SDX", "<?xml version=\"1.0\"?>\r\n<SIGNAL-CHART><SIGNAL-DEF");
    const CliRun r = Info(p, "--json");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.empty());
    // Only the presence of a message is checked, not its wording.
    EXPECT_FALSE(r.err.empty());
}

} // namespace
