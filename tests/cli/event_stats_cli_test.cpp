// wavesifter-cli event-stats on the level events of tests/data/events/levels.dat: TL1 12:00-12:01 and
// 12:03-12:04, TL2 12:01-12:03 and 12:04-12:05 (01.06.2009), amplitudes not computed.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_runner.h"

namespace {

using wstest::CliRun;
using wstest::Quote;

// Each test starts from the same event chart l.ESX, built by the events command with levels 0:3
// and 3:10, so the durations below come from the four events named at the top.
class EventStatsCliTest : public wstest::CliTest {
protected:
    EventStatsCliTest() : CliTest("cli_event_stats", Start::OwnHome) {}
    void SetUp() override {
        CliTest::SetUp();
        const std::string dat = Quote((std::filesystem::path(WS_TEST_DATA) / "events" / "levels.dat").string());
        // A fatal failure here makes gtest skip the test body, which is wanted because every check
        // reads l.ESX.
        ASSERT_EQ(Cli("events " + dat + " --signal 0 --levels 0:3,3:10 -o " + P("l.ESX")).exitCode, 0);
    }
};

TEST_F(EventStatsCliTest, DurationsPerMinuteAsChartAndCsv) {
    // With --durations the values are event lengths in seconds. With one-minute periods the rows
    // run from 12:01, where the first TL2 event starts, to 12:04, where the last one starts, which
    // gives the four periods reported below.
    const CliRun r = Cli("event-stats " + P("l.ESX") + " --type TL2 --period \"1 Minute\" --durations -o " + P("l.STE") +
                         " --csv " + P("l.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Wrote 4 period(s)"), std::string::npos) << r.out;
    // By hand: 12:01 and 12:02 hold the two halves of the 120 s event, 12:03 nothing, 12:04 60 s; each
    // filled period is covered whole (Rel. Dur. 100).
    const std::string csv = wstest::Slurp(dir_ / "l.csv");
    // The 12:03 minute holds no TL2 event, yet it still gets a row, with zeros in every column.
    EXPECT_EQ(csv,
              "Period start,Max,Min,Middle,Occurrences,Total,Mean,Median,Std. dev.,RSD,Mode,Variance,Range,Rel. Dur.\n"
              "2009-06-01T12:01:00.000,60,60,60,1,60,60,60,0,0,60,0,0,100\n"
              "2009-06-01T12:02:00.000,60,60,60,1,60,60,60,0,0,60,0,0,100\n"
              "2009-06-01T12:03:00.000,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
              "2009-06-01T12:04:00.000,60,60,60,1,60,60,60,0,0,60,0,0,100\n");
    // The STE is read back through info so its structure is checked as well as the CSV.
    const CliRun info = Cli("info --json " + P("l.STE"));
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const auto j = nlohmann::json::parse(info.out);
    EXPECT_EQ(j["kind"], "STE");
    // There is one signal per statistics column of the CSV, from Max to Rel. Dur., which makes 13
    // because Period start is not a signal.
    ASSERT_EQ(j["signals"].size(), 13u);
    EXPECT_EQ(j["signals"][0]["description"], "Max");
    EXPECT_EQ(j["signals"][12]["description"], "Rel. Dur.");

    // Without split the 120 s event counts whole in 12:01, which holds half of it.
    ASSERT_EQ(Cli("event-stats " + P("l.ESX") + " --type TL2 --period \"1 Minute\" --durations --no-split -o " +
                  P("w.STE") + " --csv " + P("w.csv")).exitCode, 0);
    // Only a prefix is matched: Max, Min, Middle and Total all show the full 120 s, and
    // Occurrences shows 1.
    EXPECT_NE(wstest::Slurp(dir_ / "w.csv").find("2009-06-01T12:01:00.000,120,120,120,1,120"), std::string::npos);
}

TEST_F(EventStatsCliTest, RefusalsLeaveNothingBehind) {
    struct Case {
        std::string args, message;
    } cases[] = {
        {" --type Nope --period Hour", "No event or pattern type named 'Nope'"},
        {" --type TL2 --period \"100 Points\"", "need a period of time"},
        {" --type TL2 --period Hour --no-split", "--no-split needs --durations"},
    };
    // Each case names both an STE and a CSV output, so each refusal must stop before either file
    // is created.
    for (const Case& c : cases) {
        // Every case passes through this same command line, so only the options in the case
        // differ.
        const CliRun r = Cli("event-stats " + P("l.ESX") + c.args + " -o " + P("x.STE") + " --csv " + P("x.csv"));
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // The same output names are reused in every case, so a file left over by one case would
        // also fail the cases after it.
        EXPECT_FALSE(std::filesystem::exists(dir_ / "x.STE")) << c.args;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "x.csv")) << c.args;
    }
}

} // namespace
