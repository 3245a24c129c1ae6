// wavesifter-cli import, run as a user would: the project it makes and the messages it gives.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_runner.h"
#include "support/dir_snapshot.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::CliRun;
using wstest::Quote;
using wstest::WriteAll;

// Runs the import command as a child process on small text files written into the test folder,
// then reads the resulting data back through the info command's JSON. The fixture gives every run
// a private home folder under the test folder, so each project lands at
// home/Projects/SFP/<name>/<name>.SFP with its .DAT beside it. The first test covers separator,
// number, date, time and comment options. The second covers the JSON counts and per-channel
// warnings. The third checks that each refusal prints its reason and leaves the home folder as a
// snapshot taken before it.
class CliImport : public wstest::CliTest {
protected:
    CliImport() : CliTest("cli_import") {}
    // Initialised after the base constructor has run, so dir_ is already set when the home path is
    // built from it.
    fs::path home_ = dir_ / "home";
    // Starts with a space so it can be appended straight after the other arguments.
    std::string Home() const { return " --home " + Quote(home_.string()); }
    // Runs info with --json on one file. The exit code is only an EXPECT because the helper
    // returns a value, but a failed run with non-JSON output still stops the test, since
    // nlohmann::json::parse throws on invalid input.
    nlohmann::json Info(const fs::path& file) {
        const CliRun r = Cli("info " + Quote(file.string()) + " --json");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }
};

// Strips only trailing LF and CR characters, so output ending in either "\n" or "\r\n" compares
// equal to a bare path.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

TEST_F(CliImport, OptionsDescribeTheFileAndTheProjectHoldsItsData) {
    struct Case {
        const char* Name;
        std::string Text;
        std::string Options;
        std::vector<int> Points;  // per channel
        std::string First, Last;  // the file's own first and last times as info prints them
    };
    // Each case is imported under its own name with its options. The "semicolon" case numbers its
    // rows in the first column and uses decimal commas such as "10,5". The "comma" case reads
    // month-first dates, so 06/02/2009 is June 2, one day after the first row.
    const std::vector<Case> cases = {
        {"semicolon", "Nr;Time;Temp;Depth\r\n1;01.06.2009 12:00:00;10,5;3,1\r\n2;01.06.2009 12:00:10;10,7;3,2\r\n",
         "--separator semicolon --numbers --channel Celsius:2 --channel Meter:1:inverted", {2, 2},
         "2009-06-01T12:00:00.000", "2009-06-01T12:00:10.000"},
        {"comma", "06/01/2009 08:30:00,1.5\n06/02/2009 08:30:00,2.5\n",
         "--separator comma --decimal dot --date-order mdy --date-sep slash --channel Celsius", {2},
         "2009-06-01T08:30:00.000", "2009-06-02T08:30:00.000"},
        {"separate", "01-06-2009\t12.00.00\t1\n01-06-2009\t12.30.00\t2\n",
         "--separate --date-sep dash --time-sep dot --channel Meter", {2}, "2009-06-01T12:00:00.000",
         "2009-06-01T12:30:00.000"},
        // Three rows one minute apart from the start line.
        {"fixed", "01.06.2009 12:00:00\n60\n1\n2\n3\n", "--time fixed --channel Celsius", {3},
         "2009-06-01T12:00:00.000", "2009-06-01T12:02:00.000"},
        // Four rows 250 ms apart: the last 3 × 250 ms after the start.
        {"start", "1.5\n2.5\n3.5\n4.5\n",
         "--time start --start '2009-06-01 12:00:00' --interval 250 --interval-unit ms --decimal dot --channel Celsius",
         {4}, "2009-06-01T12:00:00.000", "2009-06-01T12:00:00.750"},
        {"comments", "01.06.2009 12:00:00\t1\tstart\n01.06.2009 12:00:01\t2\n", "--comments --channel Celsius", {2},
         "2009-06-01T12:00:00.000", "2009-06-01T12:00:01.000"},
    };
    for (const Case& c : cases) {
        // Labels every failure inside this iteration with the case name.
        SCOPED_TRACE(c.Name);
        const fs::path source = dir_ / (std::string(c.Name) + ".txt");
        WriteAll(source, c.Text);
        // --name reuses the case name, so each case gets its own project folder and no case
        // collides with an earlier one.
        const CliRun r = Cli("import " + Quote(source.string()) + " --name " + c.Name + " " + c.Options + Home());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The path the import is expected to print, built from the same home folder and name.
        const fs::path sfp = home_ / "Projects" / "SFP" / c.Name / (std::string(c.Name) + ".SFP");
        // On success stdout holds nothing but the new project's path and a line ending.
        EXPECT_EQ(Trimmed(r.out), sfp.string());
        // The data file is read back with info rather than the project file, so the counts reflect
        // what was actually stored.
        const nlohmann::json info = Info(sfp.parent_path() / (std::string(c.Name) + ".DAT"));
        // ASSERT rather than EXPECT, so the loop below never indexes past the end of the signals
        // array.
        ASSERT_EQ(info["signals"].size(), c.Points.size());
        for (size_t i = 0; i < c.Points.size(); ++i) EXPECT_EQ(info["signals"][i]["count"], c.Points[i]);
        // Only the first channel's times are checked, because every channel of a row shares that
        // row's time.
        EXPECT_EQ(info["signals"][0]["firstTime"], c.First);
        EXPECT_EQ(info["signals"][0]["lastTime"], c.Last);
    }
}

TEST_F(CliImport, JsonCountsAndWarnsPerChannel) {
    const fs::path source = dir_ / "w.txt";
    // Two rows with two channels. The second channel's first value "n/a" is not a number, while
    // "1,5" and "2,5" fit the default decimal comma.
    WriteAll(source, "01.06.2009 12:00:00\t1,5\tn/a\n01.06.2009 12:00:01\t2,5\t3\n");
    const CliRun r = Cli("import " + Quote(source.string()) + " --name W --channel Celsius --channel Meter --json" + Home());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["rows"], 2);
    // The first channel keeps both rows. The second keeps only row 2, because "n/a" is left out.
    EXPECT_EQ(j["values"], nlohmann::json::array({2, 1}));
    // One warning for the one channel that lost a value, naming the count, the first line affected
    // and the text found there.
    ASSERT_EQ(j["warnings"].size(), 1u);
    EXPECT_EQ(j["warnings"][0],
              "Channel 2: 1 value is not a number with the decimal point \",\" and left out, first in line 1: \"n/a\"");
}

TEST_F(CliImport, RefusalsNameTheReasonAndChangeNothing) {
    const fs::path good = dir_ / "good.txt";
    WriteAll(good, "01.06.2009 12:00:00\t1\n");
    // A good project named Keep is made first, so the "exists" case has something to collide with
    // and every refusal has a project it could damage.
    ASSERT_EQ(Cli("import " + Quote(good.string()) + " --name Keep --channel Celsius" + Home()).exitCode, 0);
    const fs::path bad = dir_ / "bad.txt";
    // The second line's measurement number "12a" is not numeric. The first line is valid.
    WriteAll(bad, "1;01.06.2009 12:00:00;1\n12a;01.06.2009 12:00:01;2\n");
    // Taken after the good import, so every refusal below is compared with the same state.
    const auto before = wstest::SnapshotOf(home_);
    const fs::path sfp = home_ / "Projects" / "SFP" / "Keep" / "Keep.SFP";
    struct Case {
        const char* Name;
        std::string Args;
        std::string Error;  // a line of stderr
    };
    const std::vector<Case> cases = {
        {"bad line", Quote(bad.string()) + " --name Keep --overwrite --separator semicolon --numbers --channel Celsius",
         bad.string() + ": 2: Non-numeric measurement number \"12a\""},
        {"exists", Quote(good.string()) + " --name Keep --channel Celsius",
         "Project already exists: " + sfp.string() + " (use --overwrite)"},
        {"unit", Quote(good.string()) + " --name New --channel Nounit", "Unknown unit \"Nounit\""},
        {"decimals", Quote(good.string()) + " --name New --channel Celsius:16",
         "Channel 1: decimals must be from 0 to 15"},
        {"name", Quote(good.string()) + " --name .. --channel Celsius", "Invalid project name: \"..\""},
        {"interval", Quote(good.string()) + " --name New --time start --start '2009-06-01 12:00:00' --interval 0 --channel Celsius",
         "The interval must be a positive whole number, found 0"},
        {"start", Quote(good.string()) + " --name New --time start --start '2009-13-01 12:00:00' --channel Celsius",
         "Invalid start \"2009-13-01 12:00:00\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const CliRun r = Cli("import " + c.Args + Home());
        EXPECT_EQ(r.exitCode, 1);
        // Matched as a substring, because stderr may carry more than this one line.
        EXPECT_NE(r.err.find(c.Error), std::string::npos) << r.err;
        // Checked again after each case, so a refusal that wrote a file, or damaged Keep despite
        // --overwrite, fails the case that did it.
        EXPECT_EQ(wstest::SnapshotOf(home_), before);
    }
}

} // namespace
} // namespace ws
