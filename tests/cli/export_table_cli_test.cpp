// export-table: the table of a chart window written as delimited text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/cli_runner.h"

namespace {

using wstest::CliRun;
using wstest::Quote;
using wstest::Slurp;

// Every test here reads levels.dat, which Dat() returns quoted for the command line.
class ExportTableCliTest : public wstest::CliTest {
protected:
    ExportTableCliTest() : CliTest("cli_table", Start::OwnHome) {}
    // tests/data/events/levels.dat: Temp 1, 1, 5, 5, 1, 3 (2 decimals) at one-minute steps from
    // 01.06.2009 12:00:00, measurement numbers 1..6; the Depth channel has no values.
    std::string Dat() const { return Quote((std::filesystem::path(WS_TEST_DATA) / "events" / "levels.dat").string()); }
};

TEST_F(ExportTableCliTest, EventChartTableWithAmplitudesAndDecimalComma) {
    ASSERT_EQ(Cli("events " + Dat() + " --signal 0 --levels 0:3,3:10 -o " + P("a.ESX")).exitCode, 0);
    // The export goes to the -o file, and stdout carries only the confirmation checked next.
    const CliRun r = Cli("export-table " + P("a.ESX") + " --decimal-separator , -o " + P("t.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Export OK\n");
    // Events as in the event export test; amplitudes |max - min| of the temperatures within each event,
    // ends included: 12:00-12:01 {1,1} 0; 12:01-12:03 {1,5,5} 4; 12:03-12:04 {5,1} 4; 12:04-12:05 {1,3} 2.
    EXPECT_EQ(Slurp(dir_ / "t.csv"),
              "\"Index\";\"Event Type\";\"Type Index\";\"Start\";\"End\";\"Parameter\";\"Level\";\"Amplitude\"\r\n"
              "\"1\";\"TL1\";\"1\";\"01.06.2009 12:00:00\";\"01.06.2009 12:01:00\";\"Celsius\";\"1\";\"0,00\"\r\n"
              "\"2\";\"TL2\";\"0\";\"01.06.2009 12:01:00\";\"01.06.2009 12:03:00\";\"Celsius\";\"2\";\"4,00\"\r\n"
              "\"3\";\"TL1\";\"1\";\"01.06.2009 12:03:00\";\"01.06.2009 12:04:00\";\"Celsius\";\"1\";\"4,00\"\r\n"
              "\"4\";\"TL2\";\"0\";\"01.06.2009 12:04:00\";\"01.06.2009 12:05:00\";\"Celsius\";\"2\";\"2,00\"\r\n");
}

// --from and --to both include their ends, so 12:01 to 12:03 keeps three rows.
TEST_F(ExportTableCliTest, LoggerDataTableWithinATimeRange) {
    const CliRun r = Cli("export-table " + Dat() + " --decimal-separator . --from 2009-06-01T12:01 --to 2009-06-01T12:03 -o " +
                         P("d.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Rows 2..4 of the file; the empty Depth channel leaves its cells empty; "°" in Windows-1252 (0xB0).
    EXPECT_EQ(Slurp(dir_ / "d.csv"),
              "\"Number\",\"Time\",\"Temp(\xB0" "C)\",\"Depth(m)\",\"Reference\"\r\n"
              "\"2\",\"01.06.2009 12:01:00\",\"1.00\",\"\",\"0\"\r\n"
              "\"3\",\"01.06.2009 12:02:00\",\"5.00\",\"\",\"0\"\r\n"
              "\"4\",\"01.06.2009 12:03:00\",\"5.00\",\"\",\"0\"\r\n");
}

TEST_F(ExportTableCliTest, UnsoundRequestsWriteNothing) {
    ASSERT_EQ(Cli("events " + Dat() + " --signal 0 --levels 0:3,3:10 -o " + P("a.ESX")).exitCode, 0);
    // The byte copy shows afterwards that no case, including the one that names the chart as its
    // output, changed a.ESX.
    const std::string before = Slurp(dir_ / "a.ESX");
    // Each case gives only the arguments after export-table and a part of the message that stderr
    // must contain.
    const struct {
        const char* name;
        std::string args;
        const char* message;
    } cases[] = {
        {"output is the chart", P("a.ESX") + " -o " + P("a.ESX"), "is the same file as the input"},
        {"from after to", P("a.ESX") + " --from 2009-06-02T00:00 --to 2009-06-01T00:00 -o " + P("x.csv"),
         "--from lies after --to"},
        {"missing chart", P("none.ESX") + " -o " + P("x.csv"), "none.ESX"},
        {"output folder missing", P("a.ESX") + " -o " + P("no/x.csv"), "Failed to export"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case name to any failure reported inside this iteration.
        SCOPED_TRACE(c.name);
        const CliRun r = Cli("export-table " + c.args);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // x.csv is checked once after the loop: it must not exist after any of the cases that name it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.csv"));
    EXPECT_EQ(Slurp(dir_ / "a.ESX"), before);
}

} // namespace
