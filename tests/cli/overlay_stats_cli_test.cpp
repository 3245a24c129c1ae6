// wavesifter-cli overlay-stats on an overlay chart written here: "A" (Celsius) at minutes 0, 1, 2 with
// 1, 3, 5; "B" (Celsius) at minutes 0.5, 1, 3 with 10, 20, 30; "C" (Meter) at minute 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "charts/overlay_chart_data.h"
#include "model/signal_definition_manager.h"
#include "support/cli_runner.h"

namespace {

using wstest::CliRun;

// T0 is a day count and Min is one minute as a fraction of a day. The expected CSV rows show T0 as
// 2023-03-15T00:00.
constexpr double T0 = 45000, Min = 1.0 / 1440;

class OverlayStatsCliTest : public wstest::CliTest {
protected:
    OverlayStatsCliTest() : CliTest("cli_overlay_stats", Start::OwnHome) {}
    void SetUp() override {
        CliTest::SetUp();
        // The chart is built in memory and saved to o.ODX. Each command then reads it as a
        // separate process.
        ws::TOverlayChartData c;
        auto& units = ws::SignalDefinitionManager();
        // Signals 0 and 1 share the Celsius unit, and signal 2 has Meter. The statistics may only
        // combine signals of one unit.
        auto celsius = units.FindOrCreateUnit("Temperature", "Celsius", true, std::nullopt, std::nullopt);
        auto meter = units.FindOrCreateUnit("Depth", "Meter", true, std::nullopt, std::nullopt);
        c.AddSignalForUnit(celsius);
        c.AddSignalForUnit(celsius);
        c.AddSignalForUnit(meter);
        // For i = 0, 1, 2 this gives points numbered 1 to 3 at minutes 0, 1, 2 with values 1, 3
        // and 5.
        for (int i = 0; i < 3; ++i) c.AppendPoint(0, i + 1, T0 + i * Min, 1 + 2 * i);
        c.AppendPoint(1, 1, T0 + 0.5 * Min, 10);
        c.AppendPoint(1, 2, T0 + 1 * Min, 20);
        c.AppendPoint(1, 3, T0 + 3 * Min, 30);
        // C's single value of 99 must not appear in any row. The run reports 2 signals.
        c.AppendPoint(2, 1, T0 + 1 * Min, 99);
        c.SetFileName(dir_ / "o.ODX");
        c.Save();
    }
};

TEST_F(OverlayStatsCliTest, StatisticsAtEveryTimeStamp) {
    // By hand: 0 -> {1}; 0.5 -> {10}; 1 -> {3, 20}; 2 -> {5}; 3 -> {30}; C (another unit) left out.
    CliRun r = Cli("overlay-stats " + P("o.ODX") + " -o " + P("o.STO") + " --csv " + P("o.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Wrote 5 time stamp(s) over 2 signal(s)"), std::string::npos) << r.out;
    const std::string csv = wstest::Slurp(dir_ / "o.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "Period start,Max,Min,Middle,Mean,Median,Range,Total,Std. dev.,RSD,Points,Kurtosis,Skewness,Mode,Variance");
    // The values at minute 1 are {3, 20}. Max 20, min 3, middle, mean and median 11.5, range 17,
    // total 23. The standard deviation is |20 - 11.5| = 8.5, the population form.
    EXPECT_NE(csv.find("2023-03-15T00:01:00.000,20,3,11.5,11.5,11.5,17,23,8.5,"), std::string::npos) << csv;
    // A single value, 10 at minute 0.5, gives range, standard deviation and RSD of 0, with 1
    // point.
    EXPECT_NE(csv.find("2023-03-15T00:00:30.000,10,10,10,10,10,0,10,0,0,1,"), std::string::npos) << csv;

    // Interpolated: at 0.5 A gives 2, at 2 B gives 25 (between 20 at 1 and 30 at 3).
    r = Cli("overlay-stats " + P("o.ODX") + " --interpolate -o " + P("i.STO") + " --csv " + P("i.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string icsv = wstest::Slurp(dir_ / "i.csv");
    // A at minute 0.5 is halfway between 1 and 3, so 2. With B's 10 this gives mean 6, range 8,
    // total 12 and standard deviation 4.
    EXPECT_NE(icsv.find("2023-03-15T00:00:30.000,10,2,6,6,6,8,12,4,"), std::string::npos) << icsv;
    // A gives 5 and B gives 25. The mean is 15, the range 20, the total 30 and the standard
    // deviation 10.
    EXPECT_NE(icsv.find("2023-03-15T00:02:00.000,25,5,15,15,15,20,30,10,"), std::string::npos) << icsv;
}

TEST_F(OverlayStatsCliTest, RefusalsNameTheReason) {
    struct Case {
        std::string args, message;
    } cases[] = {
        {" --signals 0,2", "has another unit"},
        {" --signals 7", "Signal index 7 is out of range"},
        {" --signals x", "--signals: 'x'"},
    };
    // Signals 0 and 2 mix Celsius and Meter. Index 7 is beyond the three signals, and x is not a
    // number. Only a non-zero exit is required here, not exactly 1.
    for (const Case& c : cases) {
        const CliRun r = Cli("overlay-stats " + P("o.ODX") + c.args + " -o " + P("x.STO"));
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "x.STO"));
    }
}

} // namespace
