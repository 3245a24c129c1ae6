// wavesifter-cli events, event-edit, multi-event and export-events, run as a separate process on the
// fixture tests/data/events/levels.dat: temperatures 1, 1, 5, 5, 1, 3 at one-minute steps from
// 01.06.2009 12:00:00, and a depth channel without any value.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_runner.h"

namespace {

using wstest::CliRun;
using wstest::Quote;
using wstest::Slurp;

// dat_ keeps the raw fixture path, and Dat() gives it quoted for use in a command line.
class EventsCliTest : public wstest::CliTest {
protected:
    EventsCliTest() : CliTest("cli_events", Start::OwnHome) {}
    void SetUp() override {
        CliTest::SetUp();
        dat_ = std::filesystem::path(WS_TEST_DATA) / "events" / "levels.dat";
    }
    std::string Dat() const { return Quote(dat_.string()); }
    // A name without '/' goes through P, and one with '/' is only quoted, as for the container
    // fixture read later. EXPECT is used because ASSERT cannot appear in a function that returns a
    // value, so a failed info still reaches parse, which throws on output that is not JSON.
    nlohmann::json Info(const std::string& name) {
        const CliRun r = Cli("info --json " + (name.find('/') == std::string::npos ? P(name) : Quote(name)));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }
    std::filesystem::path dat_;
};

TEST_F(EventsCliTest, LevelDetectionWritesAnEventChartThatExportsByteForByte) {
    const CliRun r = Cli("events " + Dat() + " --signal 0 --levels 0:3,3:10 -o " + P("a.ESX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto info = Info("a.ESX");
    EXPECT_EQ(info["kind"], "ESX");
    // The levels 1, 1, 2, 2, 1, 2 form runs that start at 12:00, 12:01, 12:03 and 12:04, and the
    // sample at 12:05 closes the last run, which gives four events of two types.
    EXPECT_EQ(info["events"]["count"], 4);
    EXPECT_EQ(info["events"]["types"], 2);

    // Band levels of 1, 1, 5, 5, 1, 3 with L = (0, 3): 1, 1, 2, 2, 1, 2 (3 sits on the bound of level 2).
    ASSERT_EQ(Cli("export-events " + P("a.ESX") + " --csv " + P("a.csv")).exitCode, 0);
    // The expected bytes are a type table, an empty CRLF line, then one row per event in time
    // order. The Type column holds the identifier, 0 for TL2 and 1 for TL1, and amplitudes print
    // as NAN because level detection leaves them uncomputed.
    EXPECT_EQ(Slurp(dir_ / "a.csv"),
              "\"Name\",\"Color\",\"Identifier\",\"Description\"\r\n"
              "\"TL2\",\"clYellow\",\"0\",\"Celsius\"\r\n"
              "\"TL1\",\"clYellow\",\"1\",\"Celsius\"\r\n"
              "\r\n"
              "\"Type\",\"Start\",\"End\",\"Level\",\"Amplitude\"\r\n"
              "\"1\",\"01.06.2009 12:00:00\",\"01.06.2009 12:01:00\",\"1\",\"NAN\"\r\n"
              "\"0\",\"01.06.2009 12:01:00\",\"01.06.2009 12:03:00\",\"2\",\"NAN\"\r\n"
              "\"1\",\"01.06.2009 12:03:00\",\"01.06.2009 12:04:00\",\"1\",\"NAN\"\r\n"
              "\"0\",\"01.06.2009 12:04:00\",\"01.06.2009 12:05:00\",\"2\",\"NAN\"\r\n");

    // Only TL2, with the decimal comma: ";" separates the fields.
    ASSERT_EQ(Cli("export-events " + P("a.ESX") + " --csv " + P("b.csv") + " --types TL2 --decimal-separator ,").exitCode, 0);
    // --types drops TL1 from both the type table and the event rows.
    EXPECT_EQ(Slurp(dir_ / "b.csv"),
              "\"Name\";\"Color\";\"Identifier\";\"Description\"\r\n"
              "\"TL2\";\"clYellow\";\"0\";\"Celsius\"\r\n"
              "\r\n"
              "\"Type\";\"Start\";\"End\";\"Level\";\"Amplitude\"\r\n"
              "\"0\";\"01.06.2009 12:01:00\";\"01.06.2009 12:03:00\";\"2\";\"NAN\"\r\n"
              "\"0\";\"01.06.2009 12:04:00\";\"01.06.2009 12:05:00\";\"2\";\"NAN\"\r\n");
}

TEST_F(EventsCliTest, ASignalChartIsASourceTooAndKeepsItsHistory) {
    // The container fixture's signal 0 holds 12.5, 12.75, 13 one second apart (min 12.5, max 13).
    const auto sdx = Quote((std::filesystem::path(WS_TEST_DATA) / "container" / "fixture.SDX").string());
    // The values 12.5 and 12.75 fall in 0:13 and 13 sits on the bound and so falls in 13:100,
    // which gives two runs and two events.
    const CliRun r = Cli("events " + sdx + " --levels 0:13,13:100 -o " + P("x.ESX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto info = Info("x.ESX");
    EXPECT_EQ(info["events"]["count"], 2);
    // The source is read with a full path, so Info quotes it instead of passing it through P.
    const auto source = Info((std::filesystem::path(WS_TEST_DATA) / "container" / "fixture.SDX").string());
    ASSERT_FALSE(source["history"].empty());
    // The first history text of the event chart must equal that of the signal chart it came from.
    EXPECT_EQ(info["history"][0]["text"], source["history"][0]["text"]);
}

TEST_F(EventsCliTest, SlopeDetectionThemeExportAndMultiEventChart) {
    // Both charts are built from the same data so that multi-event can merge them later.
    ASSERT_EQ(Cli("events " + Dat() + " --slope --levels 0:3,3:10 --min-amplitude 2 -o " + P("s.ESX")).exitCode, 0);
    ASSERT_EQ(Cli("events " + Dat() + " --levels 0:3,3:10 -o " + P("l.ESX")).exitCode, 0);
    // Runs of 1, 1, 5, 5, 1, 3: flat, rise 1->5, flat, fall 5->1, rise 1->3 (amplitude 2 = threshold).
    EXPECT_EQ(Info("s.ESX")["events"]["count"], 5);

    // Parameter text "Celsius" starts with C, not T: the theme lines carry no amplitude or level code.
    const CliRun t = Cli("export-events " + P("s.ESX") + " --theme " + P("s.ERG"));
    ASSERT_EQ(t.exitCode, 0) << t.err;
    const std::string erg = Slurp(dir_ / "s.ERG");
    // 01.06.2009 12:00:00 is day 39965.5: 39965.5 x 86400 = 3453019200 s.
    EXPECT_EQ(erg.substr(0, 13), "3453019200\t:\r");
    EXPECT_NE(erg.find("3453019260\tCELSIUS,b,TP\r\n"), std::string::npos);
    EXPECT_EQ(erg.substr(erg.size() - 14), "3453019500\t&\r\n");
    // The VVT shares the base name of the ERG. It is never named on the command line, yet it is
    // written next to the ERG.
    EXPECT_EQ(Slurp(dir_ / "s.VVT"), "Actor\r\n CELSIUS\r\nBegin_end\r\n B\r\n E\r\nTYPE\r\n T0\r\n TM\r\n TP\r\n");

    // The merged chart holds 9 events, which are the 5 slope events plus the 4 level events.
    const CliRun m = Cli("multi-event " + P("s.ESX") + " " + P("l.ESX") + " -o " + P("m.MEX"));
    ASSERT_EQ(m.exitCode, 0) << m.err;
    const auto info = Info("m.MEX");
    EXPECT_EQ(info["kind"], "MEX");
    EXPECT_EQ(info["events"]["count"], 9);
    EXPECT_EQ(info["events"]["types"], 5);
    // A single input chart is refused, and the refused run must not create its output.
    EXPECT_NE(Cli("multi-event " + P("s.ESX") + " -o " + P("one.MEX")).exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "one.MEX"));
}

TEST_F(EventsCliTest, EditingAddsRemovesRetypesAndWritesTheChangeReport) {
    ASSERT_EQ(Cli("events " + Dat() + " --levels 0:3,3:10 -o " + P("a.ESX")).exitCode, 0);
    // One run adds the type Dive with parameter Depth, adds a Dive event from 12:02 whose end,
    // given as @5, comes out as 12:05 below, removes row 1, and renames TL2 to High. --table
    // --json prints the resulting rows on stdout.
    const CliRun e = Cli("event-edit " + P("a.ESX") + " --new-type Dive,Depth,clRed --add Dive,2009-06-01T12:02:00,@5 " +
                         "--remove 1 --edit-type TL2,High --table --json -o " + P("b.ESX"));
    ASSERT_EQ(e.exitCode, 0) << e.err;
    const auto rows = nlohmann::json::parse(e.out);
    // Row 1 (TL1 12:00-12:01) went; the Dive event starting 12:02 sits after the event starting 12:01.
    ASSERT_EQ(rows.size(), 4u);
    // Row 0 is the former TL2 event of 12:01-12:03, now listed under its new name.
    EXPECT_EQ(rows[0]["EventType"], "High");
    EXPECT_EQ(rows[1]["EventType"], "Dive");
    EXPECT_EQ(rows[1]["EventStart"], "2009-06-01T12:02:00.000");
    EXPECT_EQ(rows[1]["EventEnd"], "2009-06-01T12:05:00.000");
    EXPECT_EQ(rows[1]["EventAmplitude"], 4);  // 5, 5, 1, 3
    // A level-detection event gets its amplitude in the table: 1, 5, 5 from 12:01 to 12:03.
    EXPECT_EQ(rows[0]["EventAmplitude"], 4);

    const auto info = Info("b.ESX");
    std::vector<std::string> texts;
    for (const auto& h : info["history"]) texts.push_back(h["text"]);
    // Each history entry must match one of these texts exactly, not just contain it.
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("The following changes were saved:"));
    EXPECT_TRUE(has("Added new event type: Dive param: Depth"));
    EXPECT_TRUE(has("Event type TL2 was modified, name changed to High from TL2"));
    // The counts are kept per type: only TL1 lost an event and only Dive gained one.
    EXPECT_TRUE(has("Event type: TL1: added: 0, removed: 1 events"));
    EXPECT_TRUE(has("Event type: Dive: added: 1, removed: 0 events"));

    // A failing edit writes nothing, not even the edits before it.
    const auto before = Slurp(dir_ / "a.ESX");
    const CliRun bad = Cli("event-edit " + P("a.ESX") + " --remove 1 --remove 99");
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.err.find("No event row 99"), std::string::npos);
    EXPECT_EQ(Slurp(dir_ / "a.ESX"), before);
    // An end at 12:02 that lies before the start at 12:03 is refused in the same way.
    EXPECT_NE(Cli("event-edit " + P("a.ESX") + " --add TL1,2009-06-01T12:03:00,2009-06-01T12:02:00").exitCode, 0);
    EXPECT_EQ(Slurp(dir_ / "a.ESX"), before);
}

TEST_F(EventsCliTest, BadInputGivesAClearMessageAndWritesNothing) {
    std::string many;
    // This builds 101 touching levels, 0:1,1:2,...,100:101, so no gap or overlap can trip first
    // and only the level count is wrong.
    for (int k = 0; k < 101; ++k) many += (k ? "," : "") + std::to_string(k) + ":" + std::to_string(k + 1);
    struct Case {
        std::string args;
        std::string message;
    };
    // levels.dat has two signals, Temp and Depth, which is why signal 2 is out of range and signal
    // 1, the empty Depth channel, has no points.
    const Case cases[] = {
        {"--levels 0:3,2:10", "Error, levels L1 and L2 intersect"},
        {"--levels 0:3,4:10", "Error, gap between L1 and L2"},
        {"--levels 0:3,3:1", "L2 is invalid"},
        {"--levels 0:x,3:10", "Error, L1 upper edit is not numeric"},
        {"--levels " + many, "Too many levels defined"},
        {"--levels 0:3,3:10 --signal 2", "Signal index 2 is out of range: the chart has 2 signal(s)"},
        {"--levels 0:3,3:10 --signal 1", "Signal 1 has no points"},
        {"--slope --min-amplitude abc", "'abc' is not a valid floating point value"},
        {"--slope --min-points 1", "--min-points must be between 2 and 1000"},
        {"--template Missing", "No level template is named \"Missing\""},
        {"--levels 0:3,3:10 --save-template a=b", "cannot be saved"},
        {"--manual --levels 0:3,3:10", "--manual detects nothing: it takes no levels"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli("events " + Dat() + " " + c.args + " -o " + P("out.ESX"));
        // The exit code must be exactly 1, not just any non-zero value.
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.ESX")) << c.args;
    }
    // No case may create the settings file, not even the --save-template case that is refused.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "home" / "settings" / "wavesifter.ini"));
}

TEST_F(EventsCliTest, LevelTemplatesAreStoredInTheSettingsFileAndReused) {
    ASSERT_EQ(Cli("events " + Dat() + " --levels 0:3,3:10 --save-template Warm --template-description two -o " + P("a.ESX")).exitCode, 0);
    const std::string ini = Slurp(dir_ / "home" / "settings" / "wavesifter.ini");
    // The ini sections use CRLF line ends, and N0 lists Warm as the first template name.
    EXPECT_NE(ini.find("[LevelTemplateName]\r\nN0=Warm\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[LevelTemplateLevels]\r\nWarm=2\r\n"), std::string::npos) << ini;
    // The 3 of 3:10 is stored under LevelTemplateLower1. The overwrite at the end of this test
    // turns that same entry into 5.
    EXPECT_NE(ini.find("[LevelTemplateLower1]\r\nWarm=3\r\n"), std::string::npos) << ini;

    ASSERT_EQ(Cli("events " + Dat() + " --template Warm -o " + P("b.ESX")).exitCode, 0);
    // Reusing the template gives the same four events as the explicit levels did.
    EXPECT_EQ(Info("b.ESX")["events"]["count"], 4);
    // An existing name is kept unless replacing is asked for.
    const CliRun keep = Cli("events " + Dat() + " --levels 0:5,5:10 --save-template Warm -o " + P("c.ESX"));
    // Keeping an existing template is not an error: the run succeeds and only warns on stderr.
    EXPECT_EQ(keep.exitCode, 0);
    EXPECT_NE(keep.err.find("exists and was kept"), std::string::npos);
    EXPECT_NE(Slurp(dir_ / "home" / "settings" / "wavesifter.ini").find("[LevelTemplateLower1]\r\nWarm=3\r\n"),
              std::string::npos);
    ASSERT_EQ(Cli("events " + Dat() + " --levels 0:5,5:10 --save-template Warm --overwrite-template -o " + P("d.ESX")).exitCode, 0);
    EXPECT_NE(Slurp(dir_ / "home" / "settings" / "wavesifter.ini").find("[LevelTemplateLower1]\r\nWarm=5\r\n"),
              std::string::npos);
}

} // namespace
