// wavesifter-cli refuses, with a message and exit code 1, requests that would end well having done
// nothing (or not what was asked), and ends every argument error with 1 and the parser's message.
// Run as a separate process on the fixture tests/data/events/levels.dat (temperatures 1, 1, 5, 5, 1,
// 3 at one-minute steps from 01.06.2009 12:00:00) and the event chart made from it with the levels
// 0:3 and 3:10: types TL2 and TL1, four events from 12:00 to 12:05.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/cli_runner.h"
#include "support/dir_snapshot.h"

namespace {

namespace fs = std::filesystem;
using wstest::CliRun;
using wstest::Quote;

class RefusalsCliTest : public wstest::CliTest {
protected:
    RefusalsCliTest() : CliTest("cli_refusals", Start::OwnHome) {}
    void SetUp() override {
        fs::copy_file(fs::path(WS_TEST_DATA) / "events" / "levels.dat", dir_ / "d.DAT");
        for (const std::string& args : {"signal " + P("d.DAT") + " -o " + P("s.SDX"),
                                        "events " + P("d.DAT") + " --levels 0:3,3:10 -o " + P("e.ESX")}) {
            const CliRun r = Cli(args);
            ASSERT_EQ(r.exitCode, 0) << args << ": " << r.err;
        }
        fs::create_directories(dir_ / "sub");
        wstest::WriteAll(dir_ / "garbage.SDX", "no chart at all");
    }
    wstest::DirSnapshot Snapshot() const { return wstest::SnapshotOf(dir_, {"stdout.txt", "stderr.txt"}); }

    struct Case {
        std::string args;
        std::string message;  // on stderr
    };
    void ExpectRefused(const std::vector<Case>& cases) {
        const wstest::DirSnapshot before = Snapshot();
        for (const Case& c : cases) {
            const CliRun r = Cli(c.args);
            EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\nwanted: " << c.message << "\ngot: " << r.err;
            EXPECT_EQ(r.out, "") << c.args;
            EXPECT_EQ(wstest::SnapshotDifference(before, Snapshot()), "") << c.args;
        }
    }
};

TEST_F(RefusalsCliTest, RequestsThatWouldDoNothingAreRefused) {
    const std::string d = P("d.DAT"), e = P("e.ESX"), out = " -o " + P("x.ESX");
    const std::string filter = "pattern-op " + e + " --filter --types TL1 ";
    ExpectRefused({
        {"event-edit " + e,
         "Nothing to do: give an edit (--add, --remove, --new-type, --edit-type, --delete-type), --table or an output (-o)"},
        // The limit takes 1 to 20; 0 used to mean "no limit" silently.
        {"patterns " + e + " --limit 0 -o " + P("p.PSX"), "--limit must be between 1 and 20"},
        // Ranges no occurrence can pass: inverted, or beyond what the measure can be.
        {filter + "--duration 10 5" + out, "--duration 10 5: MIN is above MAX, so no occurrence can pass"},
        {filter + "--duration -5 -1" + out, "--duration -5 -1: durations are 0 seconds or more, so no occurrence can pass"},
        {filter + "--amplitude 3 1" + out, "--amplitude 3 1: MIN is above MAX, so no occurrence can pass"},
        {filter + "--hit 150 200" + out, "--hit 150 200: hits lie between 0 and 100 percent, so no occurrence can pass"},
        {filter + "--group -5" + out, "--group must be 0 or more seconds"},
        // The detector would take the magnitude of a negative threshold.
        {"events " + d + " --slope --min-amplitude -5" + out, "--min-amplitude must be a number of 0 or more, not '-5'"},
        {"event-edit " + e + " --new-type TL1", "An event type named \"TL1\" exists already (--edit-type changes it)"},
        // The signal runs from 12:00 to 12:05.
        {"event-edit " + e + " --add TL1,2009-06-01T11:00:00,2009-06-01T12:01:00",
         "The event TL1,2009-06-01T11:00:00,2009-06-01T12:01:00 lies outside the signal's time span "
         "(2009-06-01T12:00:00.000 to 2009-06-01T12:05:00.000)"},
        {"event-edit " + e + " --add TL2,2009-06-01T12:04:00,2009-06-01T12:05:01",
         "The event TL2,2009-06-01T12:04:00,2009-06-01T12:05:01 lies outside the signal's time span"},
    });
    // The edge points themselves are inside: an event over the whole signal is added.
    const CliRun whole = Cli("event-edit " + e + " --add TL1,@0,@5 -o " + P("whole.ESX"));
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
}

TEST_F(RefusalsCliTest, ArgumentErrorsExitWithOneAndSayWhatIsWrong) {
    const std::string d = P("d.DAT"), out = " -o " + P("x.ESX");
    ExpectRefused({
        // The parser's own errors (it would exit with 106, 104, 109).
        {"stats " + P("s.SDX") + " -o " + P("a.STA"), "--period is required"},
        {"events " + d + " --signal x --levels 0:3,3:10" + out, "Could not convert: --signal = x"},
        {"info " + d + " " + d, "The following argument was not expected: " + (dir_ / "d.DAT").string()},
        {"", "A subcommand is required"},
        // An empty data root is no data root (it used to mean the executable's folder).
        {"events " + d + " --levels 0:3,3:10 --home ''" + out, "The option --home needs a folder"},
        {"patterns " + P("e.ESX") + " --home ''" + " -o " + P("p.PSX"), "The option --home needs a folder"},
        {"template-search " + P("s.SDX") + " --from 1 --to 3 --correlation --home '' -o " + P("t.PSX"),
         "The option --home needs a folder"},
        // What the file is not, rather than "Invalid DAT File".
        {"info " + P("sub"), "\"" + (dir_ / "sub").string() + "\" is a folder, not a data or chart file"},
        {"info " + P("garbage.SDX"),
         "\"" + (dir_ / "garbage.SDX").string() + "\" is not a valid chart file: Invalid file format"},
    });
    // Help still ends well.
    const CliRun help = Cli("stats --help");
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("--period"), std::string::npos);
}

} // namespace
