// wavesifter-cli units: a group and a unit added by one run are listed by the next (a new process
// reading settings/units.ini); built-in items are not deleted; refused requests change nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <fstream>
#include <string>
#include <vector>

#include "support/cli_runner.h"

namespace {

namespace fs = std::filesystem;
using wstest::CliRun;
using wstest::Quote;

// Each test runs the CLI with its own home folder, dir_/home, whose settings/units.ini carries the
// catalogue from one process to the next.
class UnitsCliTest : public wstest::CliTest {
protected:
    UnitsCliTest() : CliTest("cli_units", Start::OwnHome) {}
    fs::path UnitsFile() const { return dir_ / "home" / "settings" / "units.ini"; }
    // Lists the catalogue in a separate process and returns its groups array. A failed run is
    // recorded, but parsing still goes on.
    nlohmann::json Catalogue() {
        const CliRun r = Cli("units --json");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return nlohmann::json::parse(r.out)["groups"];
    }
    // Linear search by name. The pointer points into the groups passed in, so it stays valid only
    // as long as that object; a temporary from Catalogue() lasts until the end of the full
    // expression.
    static const nlohmann::json* Group(const nlohmann::json& groups, const std::string& name) {
        for (const auto& g : groups)
            if (g["name"] == name) return &g;
        return nullptr;
    }
};

TEST_F(UnitsCliTest, AddedGroupAndUnitAreListedByTheNextRunAndCanBeDeleted) {
    // The first run writes the missing file with the 19 built-in groups.
    const nlohmann::json builtIn = Catalogue();
    // Listing alone is enough to create units.ini when it is missing.
    ASSERT_TRUE(fs::is_regular_file(UnitsFile()));
    ASSERT_EQ(builtIn.size(), 19u);
    EXPECT_EQ(builtIn[0]["name"], "Temperature");
    EXPECT_EQ(builtIn[0]["colors"][0], "#FF0000");
    EXPECT_EQ(builtIn[0]["units"][0]["symbol"], "\u00B0C");

    ASSERT_EQ(Cli("units --add-group 'Water chemistry' --symbol W --color '#FF0000'").exitCode, 0);
    // --add-unit takes GROUP:UNIT; the quotes keep the spaces in the group and unit names inside
    // one argument.
    const CliRun added = Cli("units --add-unit 'Water chemistry:Dissolved oxygen' --short DO --symbol mg/l");
    ASSERT_EQ(added.exitCode, 0) << added.err;
    // The text listing: group, its letter, unit, short name, symbol, whose.
    EXPECT_NE(added.out.find("Water chemistry\tW\tDissolved oxygen\tDO\tmg/l\tuser\n"), std::string::npos);

    const nlohmann::json after = Catalogue();
    // The 19 built-in groups plus the one added.
    ASSERT_EQ(after.size(), 20u);
    const nlohmann::json* g = Group(after, "Water chemistry");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ((*g)["symbol"], "W");
    EXPECT_EQ((*g)["builtIn"], false);
    // Red over the first of a created group's colours #000000 #999999 #666666.
    EXPECT_EQ((*g)["colors"], nlohmann::json({"#FF0000", "#999999", "#666666"}));
    ASSERT_EQ((*g)["units"].size(), 1u);
    EXPECT_EQ((*g)["units"][0]["name"], "Dissolved oxygen");
    EXPECT_EQ((*g)["units"][0]["short"], "DO");
    EXPECT_EQ((*g)["units"][0]["symbol"], "mg/l");

    // Deleting the unit first leaves the group empty. The group is then deleted, and the count is
    // back to 19.
    ASSERT_EQ(Cli("units --delete-unit 'Water chemistry:Dissolved oxygen'").exitCode, 0);
    EXPECT_TRUE((*Group(Catalogue(), "Water chemistry"))["units"].empty());
    ASSERT_EQ(Cli("units --delete-group 'Water chemistry'").exitCode, 0);
    EXPECT_EQ(Catalogue().size(), 19u);
}

// info and signal name the units of a logger file from the home folder's catalogue: a channel naming
// the user's unit takes it (its group), where the built-in catalogue alone makes a group of the
// channel's name; neither command writes units.ini.
TEST_F(UnitsCliTest, InfoAndSignalResolveAFilesUnitToTheUsersUnit) {
    // Writes a small logger file in binary mode so the \r\n endings reach the file unchanged. Its
    // one channel line names Dissolved oxygen with mg/l, and two data rows follow.
    const fs::path dat = dir_ / "oxygen.DAT";
    {
        std::ofstream f(dat, std::ios::binary);
        f << "#2\tFile type:\t1\r\n#3\tColumns:\t3\r\n#4\tChannels:\t1\r\n#5\tField Separation:\t0\r\n"
             "#6\tDecimal point:\t1\r\n#7\tDate def.:\t0\t0\r\n#8\tTime def.:\t0\r\n"
             "#99\tDissolved oxygen\tOxygen(mg/l)\tDO(mg/l)\t2\t1\r\n"
             "1\t01.06.2009 12:00:00\t7.5\r\n2\t01.06.2009 12:01:00\t7.25\r\n";
    }
    // Runs info --json with the extra options placed before the file name and returns the group of
    // the first signal.
    const auto groupOf = [&](const std::string& extra) {
        const CliRun r = Cli("info --json " + extra + Quote(dat.string()));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return nlohmann::json::parse(r.out)["signals"][0]["group"].get<std::string>();
    };
    // A home folder with no units.ini means only built-in units apply, and info must not create
    // the file there.
    const fs::path other = dir_ / "other-home";
    EXPECT_EQ(groupOf("--home " + Quote(other.string()) + " "), "Oxygen");  // built-in units only
    EXPECT_FALSE(fs::exists(other / "settings" / "units.ini"));

    ASSERT_EQ(Cli("units --add-group 'Water chemistry' --symbol W").exitCode, 0);
    ASSERT_EQ(Cli("units --add-unit 'Water chemistry:Dissolved oxygen' --short DO --symbol mg/l").exitCode, 0);
    // The file's bytes after the two additions; the info and signal runs below must leave them
    // unchanged.
    const std::string written = wstest::ReadAll(UnitsFile());
    EXPECT_EQ(groupOf(""), "Water chemistry");  // the home folder of WAVESIFTER_HOME
    EXPECT_EQ(groupOf("--home " + Quote((dir_ / "home").string()) + " "), "Water chemistry");

    // Converting the logger file to a chart carries the user's group into the chart, and info on
    // the chart then shows it.
    const CliRun signal = Cli("signal " + Quote(dat.string()) + " -o " + Quote((dir_ / "oxygen.SDX").string()));
    ASSERT_EQ(signal.exitCode, 0) << signal.err;
    const CliRun chart = Cli("info --json " + Quote((dir_ / "oxygen.SDX").string()));
    ASSERT_EQ(chart.exitCode, 0) << chart.err;
    EXPECT_NE(chart.out.find("Water chemistry"), std::string::npos);
    EXPECT_EQ(wstest::ReadAll(UnitsFile()), written);
}

// Tide is created first so units.ini exists and a user group is there for the delete-unit and
// duplicate add-group cases. Every refused run must exit 1, explain itself on stderr, print
// nothing on stdout and leave the file byte for byte as before.
TEST_F(UnitsCliTest, RefusedRequestsSayWhyAndLeaveTheFileAsItWas) {
    ASSERT_EQ(Cli("units --add-group Tide").exitCode, 0);
    const std::string before = wstest::Slurp(UnitsFile());
    const struct {
        std::string args, message;
    } cases[] = {
        {"units --delete-unit Temperature:Celsius", "The unit \"Celsius\" is built in and cannot be deleted"},
        {"units --delete-group Depth", "The unit group \"Depth\" is built in and cannot be deleted"},
        {"units --delete-group Nowhere", "There is no unit group named \"Nowhere\""},
        {"units --delete-unit Tide:Level", "The unit group \"Tide\" has no unit named \"Level\""},
        {"units --add-unit Celsius", "--add-unit takes GROUP:UNIT, not 'Celsius'"},
        {"units --add-unit Temperature:Celsius", "The unit group \"Temperature\" has a unit named \"Celsius\" already"},
        {"units --add-group Tide", "A unit group named \"Tide\" exists already"},
        {"units --add-group Sea --color red", "--color takes #RRGGBB, not 'red'"},
        {"units --add-group Sea --delete-group Tide", "Give one of --add-group, --add-unit"},
        {"units --short x", "--short and --symbol go with --add-unit"},
    };
    for (const auto& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_EQ(wstest::Slurp(UnitsFile()), before) << c.args;
    }
}

} // namespace
