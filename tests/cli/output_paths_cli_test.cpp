// wavesifter-cli refuses, before it reads or writes anything, an output that is the same file as an
// input or as another output, and an output it cannot write: run as a separate process on the fixture
// tests/data/events/levels.dat (temperatures 1, 1, 5, 5, 1, 3 at one-minute steps) and on charts made
// from it. Every refused run exits with 1, names the files, and leaves the folder byte for byte as it
// was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/cli_runner.h"
#include "support/dir_snapshot.h"

namespace {

namespace fs = std::filesystem;
using wstest::CliRun;
using wstest::Quote;

class OutputPathsCliTest : public wstest::CliTest {
protected:
    OutputPathsCliTest() : CliTest("cli_outputs", Start::OwnHome) {}
    void SetUp() override {
        // The fixture is copied in as d.DAT, with an upper-case extension. Every chart below is
        // made from this copy. copy_file throws if the target already exists, so SetUp needs a
        // fresh folder.
        fs::copy_file(fs::path(WS_TEST_DATA) / "events" / "levels.dat", dir_ / "d.DAT");
        // Real runs build the inputs that later runs refuse to overwrite: the signal chart s.SDX
        // and two event charts. The event charts get different level bands, 0:3,3:10 and 0:2,2:10,
        // so multi-event has two distinct inputs. A fatal failure here ends SetUp and skips the
        // test body.
        for (const std::string& args : {"signal " + P("d.DAT") + " -o " + P("s.SDX"),
                                        "events " + P("d.DAT") + " --levels 0:3,3:10 -o " + P("e.ESX"),
                                        "events " + P("d.DAT") + " --levels 0:2,2:10 -o " + P("f.ESX")}) {
            const CliRun r = Cli(args);
            ASSERT_EQ(r.exitCode, 0) << args << ": " << r.err;
        }
        // t.SDX is a byte copy and so a separate file with equal content. It is never the same
        // file as s.SDX.
        fs::copy_file(dir_ / "s.SDX", dir_ / "t.SDX");
        // l.DAT is a symbolic link with an absolute target.
        fs::create_symlink(dir_ / "d.DAT", dir_ / "l.DAT");
        // ls.SDX has the relative target "s.SDX". That target is resolved against the link's own
        // folder, not the working directory.
        fs::create_symlink("s.SDX", dir_ / "ls.SDX");
        // A hard link gives the same file under a second name. Comparing path strings, even
        // normalised, cannot match it to s.SDX.
        fs::create_hard_link(dir_ / "s.SDX", dir_ / "hs.SDX");
        // sub is there so "sub/.." leads back to d.DAT. It is also given as an output that is a
        // folder.
        fs::create_directories(dir_ / "sub");
        // home/settings is a real folder, so the template file named under it in the first test
        // lies in a folder that exists.
        fs::create_directories(dir_ / "home" / "settings");
        // A data root whose settings folder is a file: a template cannot be stored there.
        fs::create_directories(dir_ / "badhome");
        wstest::WriteAll(dir_ / "badhome" / "settings", "not a folder");
    }
    // F gives the unquoted path, the form the messages print. Arguments wrap it in Quote.
    std::string F(const std::string& name) const { return (dir_ / name).string(); }
    // stdout.txt and stderr.txt are left out of the snapshot, so changes to those two names never
    // count as a change to the folder.
    wstest::DirSnapshot Snapshot() const { return wstest::SnapshotOf(dir_, {"stdout.txt", "stderr.txt"}); }

    // args is the command line after the program name. message is a text that must occur somewhere
    // on stderr.
    struct Case {
        std::string args;
        std::string message;
    };
    // Runs each case and checks exit 1, the message on stderr, nothing on stdout and nothing changed.
    void ExpectRefused(const std::vector<Case>& cases) {
        // One snapshot is taken before all cases. A file written by any case therefore also shows
        // as a difference in every later case.
        const wstest::DirSnapshot before = Snapshot();
        // Comparing two empty snapshots would pass whatever happened, so the folder must at least
        // hold the files made in SetUp.
        ASSERT_FALSE(before.empty());
        for (const Case& c : cases) {
            const CliRun r = Cli(c.args);
            EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.err;
            // This is a substring match, so the program may print more text around the message.
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\nwanted: " << c.message << "\ngot: " << r.err;
            EXPECT_EQ(r.out, "") << c.args;
            EXPECT_EQ(wstest::SnapshotDifference(before, Snapshot()), "") << c.args;
        }
    }
    // The output is named as typed, and the input as given. For example, dotD appears with its "."
    // still in it, not normalised.
    static std::string SameAsInput(const std::string& output, const std::string& input) {
        return "The output \"" + output + "\" is the same file as the input \"" + input + "\": nothing was written";
    }
    static std::string SameOutputs(const std::string& first, const std::string& second) {
        return "The outputs \"" + first + "\" and \"" + second + "\" are the same file: nothing was written";
    }
};

TEST_F(OutputPathsCliTest, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
    // All paths are absolute, built under dir_.
    const std::string d = F("d.DAT"), s = F("s.SDX"), e = F("e.ESX"), f = F("f.ESX"), t = F("t.SDX");
    // The same file by its own name, through "." and "..", a symbolic link (absolute and relative
    // target) and a hard link.
    const std::string dotD = (dir_ / "." / "d.DAT").string(), upD = (dir_ / "sub" / ".." / "d.DAT").string();
    const std::string linkD = F("l.DAT"), linkS = F("ls.SDX"), hardS = F("hs.SDX");
    // sta and dotSta spell one file that does not exist yet, so two outputs must be matched even
    // when neither is on disk.
    const std::string sta = F("a.STA"), dotSta = (dir_ / "." / "a.STA").string();
    // The test expects --save-template to write home/settings/wavesifter.ini under the fixture's
    // home. Giving the same path to -o makes two outputs one file, reported with that name twice.
    const std::string settings = F("home/settings/wavesifter.ini"), erg = F("x.ERG");
    const std::string levels = " --levels 0:3,3:10";
    // In the extract case with --association, d is reported as the input, so the association file
    // counts as an input too. In the export-events cases, --csv and --theme outputs are checked
    // against the input e.
    ExpectRefused({
        {"signal " + Quote(d) + " -o " + Quote(d), SameAsInput(d, d)},
        {"signal " + Quote(d) + " -o " + Quote(dotD), SameAsInput(dotD, d)},
        {"signal " + Quote(d) + " -o " + Quote(upD), SameAsInput(upD, d)},
        {"signal " + Quote(d) + " -o " + Quote(linkD), SameAsInput(linkD, d)},
        {"stats " + Quote(s) + " --period Whole -o " + Quote(s), SameAsInput(s, s)},
        {"stats " + Quote(s) + " --period Whole -o " + Quote(hardS), SameAsInput(hardS, s)},
        {"stats " + Quote(s) + " --period Whole -o " + Quote(sta) + " --csv " + Quote(dotSta), SameOutputs(sta, dotSta)},
        {"events " + Quote(d) + levels + " -o " + Quote(d), SameAsInput(d, d)},
        {"events " + Quote(s) + levels + " -o " + Quote(linkS), SameAsInput(linkS, s)},
        {"events " + Quote(d) + levels + " --save-template T1 -o " + Quote(settings),
         SameOutputs(settings, settings)},
        {"extract " + Quote(s) + " -o " + Quote(s), SameAsInput(s, s)},
        {"extract " + Quote(s) + " --association " + Quote(d) + " -o " + Quote(linkD), SameAsInput(linkD, d)},
        {"patterns " + Quote(e) + " -o " + Quote(e), SameAsInput(e, e)},
        {"multi-event " + Quote(e) + " " + Quote(f) + " -o " + Quote(f), SameAsInput(f, f)},
        {"template-search " + Quote(s) + " --from 1 --to 3 --correlation -o " + Quote(s), SameAsInput(s, s)},
        {"template-search " + Quote(s) + " --template " + Quote(t) + " --correlation -o " + Quote(t), SameAsInput(t, t)},
        {"export-events " + Quote(e) + " --csv " + Quote(e), SameAsInput(e, e)},
        {"export-events " + Quote(e) + " --theme " + Quote(e), SameAsInput(e, e)},
        {"export-events " + Quote(e) + " --theme " + Quote(erg) + " --vvt " + Quote(erg), SameOutputs(erg, erg)},
    });
}

TEST_F(OutputPathsCliTest, AnOutputThatCannotBeWrittenStopsTheRunBeforeAnyFileIsWritten) {
    // These paths are already quoted for use as arguments. The unquoted forms come from F where a
    // message needs them.
    const std::string d = Quote(F("d.DAT")), s = Quote(F("s.SDX")), e = Quote(F("e.ESX")), f = Quote(F("f.ESX"));
    const std::string missingCsv = F("missing/a.csv"), missingVvt = F("missing/t.VVT"), folder = F("sub");
    // inFile places a name under d.DAT, which is a regular file, so its parent is not a folder.
    // longName has a single 300-character name, and its expected message ends with the system's
    // error text for a name that is too long.
    const std::string inFile = F("d.DAT/x.csv"), longName = F(std::string(300, 'n') + ".csv");
    // The folder in the message is the parent of the file as given. For example,
    // F("missing/a.csv") reports the folder F("missing").
    const auto noFolder = [&](const std::string& file) {
        return "Cannot write file \"" + file + "\": the folder \"" + fs::path(file).parent_path().string() +
               "\" does not exist";
    };
    const auto isFolder = [](const std::string& file) { return "Cannot write file \"" + file + "\": it is a folder"; };
    // a.STA is a valid first output. Pairing it with a failing --csv checks that a.STA is not
    // written either, and the snapshot would show it.
    const std::string sta = " -o " + Quote(F("a.STA"));
    // The snapshot also catches t.ERG, x.ESX and the template file, so no output of a refused run
    // may appear.
    ExpectRefused({
        // The second output fails: the first is not written either.
        {"stats " + s + " --period Whole" + sta + " --csv " + Quote(missingCsv), noFolder(missingCsv)},
        {"stats " + s + " --period Whole" + sta + " --csv " + Quote(folder), isFolder(folder)},
        {"stats " + s + " --period Whole" + sta + " --csv " + Quote(inFile),
         "Cannot write file \"" + inFile + "\": \"" + F("d.DAT") + "\" is not a folder"},
        {"stats " + s + " --period Whole" + sta + " --csv " + Quote(longName),
         "Cannot write file \"" + longName + "\": File name too long"},
        {"export-events " + e + " --theme " + Quote(F("t.ERG")) + " --vvt " + Quote(missingVvt), noFolder(missingVvt)},
        {"export-events " + e + " --theme " + Quote(folder), isFolder(folder)},
        // The chart would be written, then the template could not be stored.
        {"events " + d + " --levels 0:3,3:10 --save-template T1 --home " + Quote(F("badhome")) + " -o " +
             Quote(F("x.ESX")),
         "Cannot write file \"" + F("badhome/settings/wavesifter.ini") + "\": \"" + F("badhome/settings") +
             "\" is not a folder"},
        // The template would be saved, then the chart could not be written.
        {"template-search " + s + " --from 1 --to 3 --correlation --save-template --home " + Quote(F("home")) +
             " -o " + Quote(F("missing/t.PSX")),
         noFolder(F("missing/t.PSX"))},
        {"signal " + d + " -o " + Quote(F("missing/x.SDX")), noFolder(F("missing/x.SDX"))},
        {"extract " + s + " -o " + Quote(folder), isFolder(folder)},
        {"events " + d + " --levels 0:3,3:10 -o " + Quote(F("missing/x.ESX")), noFolder(F("missing/x.ESX"))},
        {"patterns " + e + " -o " + Quote(F("missing/p.PSX")), noFolder(F("missing/p.PSX"))},
        {"multi-event " + e + " " + f + " -o " + Quote(folder), isFolder(folder)},
        {"pattern-op " + e + " --filter --types TL1 -o " + Quote(F("missing/x.ESX")), noFolder(F("missing/x.ESX"))},
        {"event-edit " + e + " --new-type Dive -o " + Quote(F("missing/x.ESX")), noFolder(F("missing/x.ESX"))},
        {"make-sample " + Quote(F("missing/x.DAT")), noFolder(F("missing/x.DAT"))},
    });
}

} // namespace
