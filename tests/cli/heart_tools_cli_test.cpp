// wavesifter-cli pulses, bpm, burst-overlay and resample, run as separate processes: the charts written,
// the summaries printed, and refusals that leave nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "charts/document_factory.h"
#include "charts/signal_chart_data.h"
#include "core/date_time.h"
#include "model/signal_definition_manager.h"
#include "support/cli_runner.h"
#include "support/small_signal_chart.h"

using namespace ws;

namespace {

namespace fs = std::filesystem;

// Point times are Day0 plus seconds / 86400, so consecutive points one second apart differ by
// 1/86400 of a day.
const double Day0 = EncodeDate(2021, 3, 14);

// One "Heart" signal, one second apart unless seconds are given, numbered from 1 unless numbers are given.
void WriteHeartChart(const fs::path& path, const std::vector<double>& values, int32_t firstTag,
                     const std::vector<int32_t>& numbers = {}, const std::vector<double>& seconds = {}) {
    TSignalChartData c;
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Heart", "Heart", false, std::nullopt, std::nullopt));
    d->Description = "ECG";
    c.AddSignal(std::move(d));
    // The first header is used if there is one, and otherwise a new one is made. firstTag goes
    // into HeaderNumber34, and the tests pass their block length there: 6 gives the block 6 that
    // pulses reports.
    TChartFileHeader* h = c.Header0() ? c.Header0() : c.Headers().NewHeader();
    h->HeaderNumber34 = firstTag;
    // With no numbers the points get 1, 2, 3, and so on, and with no seconds they sit at 0 s, 1 s,
    // 2 s, and so on.
    for (size_t k = 0; k < values.size(); ++k)
        c.AppendPoint(0, numbers.empty() ? static_cast<int32_t>(k + 1) : numbers[k],
                      Day0 + (seconds.empty() ? static_cast<double>(k) : seconds[k]) / 86400, values[k]);
    c.SetFileName(path);
    c.Save();
}

class HeartToolsCliTest : public wstest::CliTest {
protected:
    HeartToolsCliTest() : CliTest("cli_heart", Start::InFolder) {}

    // The document is opened fully loaded and of any kind, so SDX and ODX results both read
    // through here.
    ResultDataPtr Open(const std::string& name) { return OpenDocument(dir_ / name, LoadFull, AnyKind, nullptr); }
    std::vector<double> Values(const std::string& name, int32_t signal) {
        ResultDataPtr d = Open(name);
        std::vector<double> v;
        // The dynamic_cast to a reference throws std::bad_cast if the file does not open as a
        // signal document.
        for (const SignalPoint& p : dynamic_cast<TSignalDocument&>(*d).PointArray(signal).Points()) v.push_back(p.Value);
        return v;
    }
};

TEST_F(HeartToolsCliTest, PulsesPerBlock) {
    // Blocks of six: (0, 0, 10, 10, 10, 0) marks point 3 (h = 8.5); (0, 10, 0, 0, 0, 0) has
    // h = 10/6 + (10 - 10/6) * 0.7 = 7.5 and marks point 7.
    WriteHeartChart(dir_ / "ecg.SDX", {0, 0, 10, 10, 10, 0, 0, 10, 0, 0, 0, 0}, 6);
    const wstest::CliRun r = Cli("pulses ecg.SDX -o p.SDX --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["pulses"], 2);
    EXPECT_EQ(j["points"], 12);
    EXPECT_EQ(j["block"], 6);
    // Each pulse is marked on the middle sample of its run above the limit: the run at indexes
    // 2..4 marks 3.
    EXPECT_EQ(Values("p.SDX", 0), (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
    ResultDataPtr d = Open("p.SDX");
    auto& chart = dynamic_cast<TSignalDocument&>(*d);
    EXPECT_EQ(chart.Definition(0)->Description, "Pulse Detection");
    EXPECT_EQ(chart.Definition(1)->Description, "Diff");
    // The history records the default limit of 70 % and the block length taken from the chart
    // header.
    EXPECT_EQ(chart.OperationHistory().back().Text, "Pulse Detection: pulse limit 70 %, block length 6 points");

    // One block over the whole signal: m = 40/12, h = 10/3 + (20/3) * 0.9 = 9.33: the run 2..4 gives 3,
    // the single 10 at 7 gives 7.
    ASSERT_EQ(Cli("pulses ecg.SDX --block 0 --limit 90 -o whole.SDX").exitCode, 0);
    EXPECT_EQ(Values("whole.SDX", 0), (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(HeartToolsCliTest, BeatsPerMinuteAndBurstOverlay) {
    // Blocks of three: pulses at 0 s and 2 s give 1 / (2 / 60) = 30; the second block has none.
    WriteHeartChart(dir_ / "pulses.SDX", {1, 0, 1, 0, 0, 0}, 3, {7, 7, 7, 8, 8, 8});
    const wstest::CliRun r = Cli("bpm pulses.SDX -o bpm.ODX --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["blocks"], 2);
    ResultDataPtr d = Open("bpm.ODX");
    auto& bpm = dynamic_cast<TSignalDocument&>(*d);
    EXPECT_EQ(bpm.Kind(), TFileKind::ODX);
    EXPECT_EQ(bpm.Definition(0)->Description, "Beat Per Minute");
    EXPECT_EQ(bpm.Definition(1)->Description, "Pulses");
    const std::vector<double> rates = Values("bpm.ODX", 0);
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_NEAR(rates[0], 30, 1e-6);
    EXPECT_EQ(rates[1], 0);
    // The second signal holds the pulse count per block: 2 in the first block and none in the
    // second.
    EXPECT_EQ(Values("bpm.ODX", 1), (std::vector<double>{2, 0}));

    const wstest::CliRun b = Cli("burst-overlay pulses.SDX -o bursts.ODX --json");
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const auto j = nlohmann::json::parse(b.out);
    EXPECT_EQ(j["bursts"], 2);
    EXPECT_EQ(j["points"], 6);
    ResultDataPtr o = Open("bursts.ODX");
    auto& bursts = dynamic_cast<TSignalDocument&>(*o);
    ASSERT_EQ(bursts.ArrayCount(), 2);
    EXPECT_EQ(bursts.Definition(0)->Description, "Burst 7");
    EXPECT_EQ(bursts.Definition(1)->Description, "Burst 8");
    // Each burst is laid over the others, so both start at the same time.
    EXPECT_DOUBLE_EQ(bursts.Point(1, 0).Time, bursts.Point(0, 0).Time);
    EXPECT_EQ(bursts.OperationHistory().back().Text, "Burst Overlay: 2 burst(s) by sample number");
}

TEST_F(HeartToolsCliTest, ResampleRetimesTheSignal) {
    wstest::WriteSmallSignalChart(dir_ / "in.SDX");  // 8 points 6 hours apart: 1, 2, 3, 4, 10, 10, 20, 40
    const wstest::CliRun r = Cli("resample in.SDX --start 2022-01-01T00:00:00 --interval 3h -o r.SDX --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // 42 hours at 3 h: 15 grid times, every second one interpolated.
    EXPECT_EQ(j["points"], 15);
    EXPECT_EQ(j["start"], "2022-01-01T00:00:00.000");
    EXPECT_EQ(j["intervalMs"], 10800000);
    const std::vector<double> v = Values("r.SDX", 0);
    // Six-hour steps over 8 points span 42 h, and at 3 h that makes 14 steps plus the start, 15
    // points. The even indexes fall on original points.
    ASSERT_EQ(v.size(), 15u);
    EXPECT_EQ(v[1], 1.5);   // halfway between 1 and 2
    EXPECT_EQ(v[13], 30);   // halfway between 20 and 40
    EXPECT_EQ(v[14], 40);
    ResultDataPtr d = Open("r.SDX");
    auto& chart = dynamic_cast<TSignalDocument&>(*d);
    EXPECT_EQ(chart.Point(0, 1).Number, -2);
    EXPECT_EQ(chart.OperationHistory().back().Text, "Set Sampling Rate: start 2022-01-01T00:00:00.000, interval 3 h");
    // Without --start the grid starts at the first point; 12 h keeps every second point.
    ASSERT_EQ(Cli("resample in.SDX --interval 12h -o k.SDX").exitCode, 0);
    // From the first point, 12 h steps land on points 0, 2, 4 and 6, and 48 h would lie past the
    // last point at 42 h.
    EXPECT_EQ(Values("k.SDX", 0), (std::vector<double>{1, 3, 10, 20}));
}

TEST_F(HeartToolsCliTest, LoggerDataGivesOnlyTheSignalUsed) {
    ASSERT_EQ(Cli("make-sample in.DAT --points 50 --channels temp,heart --interval 1").exitCode, 0);
    const wstest::CliRun r = Cli("pulses in.DAT --signal 1 -o p.SDX");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ResultDataPtr d = Open("p.SDX");
    auto& chart = dynamic_cast<TSignalDocument&>(*d);
    // Only the chosen channel 1 goes into the result, with nothing from the temperature channel.
    EXPECT_EQ(chart.ArrayCount(), 2);  // the markers and "Diff", no other channel
    EXPECT_EQ(chart.Definition(0)->UnitName(), "Point count");
    ASSERT_EQ(Cli("burst-overlay in.DAT --signal 1 -o b.ODX").exitCode, 0);
}

TEST_F(HeartToolsCliTest, BadInputIsRefusedAndNothingWritten) {
    wstest::WriteSmallSignalChart(dir_ / "in.SDX");
    // Two pulses of block 2 (points 3 and 4) share one time.
    WriteHeartChart(dir_ / "same.SDX", {1, 0, 1, 1}, 2, {}, {0, 1, 2, 2});
    // The empty chart has no points, so its block value of 0 is never used.
    WriteHeartChart(dir_ / "empty.SDX", {}, 0);
    struct Case {
        const char* args;
        const char* message;
    };
    // In the in.SDX to in.SDX case the ODX naming rule fails first, before any same-file check.
    const Case cases[] = {
        {"pulses in.SDX --limit 101 -o out.SDX", "--limit must lie between 0 and 100"},
        {"pulses in.SDX --block -1 -o out.SDX", "--block must be 0"},
        {"pulses in.SDX -o out.ODX", "The signal chart must be named *.SDX"},
        {"pulses empty.SDX -o out.SDX", "The signal has no points"},
        {"pulses missing.SDX -o out.SDX", "missing.SDX"},
        {"bpm in.SDX -o out.SDX", "The overlay chart must be named *.ODX"},
        {"bpm same.SDX -o out.ODX", "Block 2 (points 3 to 4)"},
        {"bpm in.SDX -o in.SDX", "The overlay chart must be named *.ODX"},
        {"burst-overlay empty.SDX -o out.ODX", "The signal has no points"},
        {"burst-overlay in.SDX --signal 2 -o out.ODX", "Signal index 2 is out of range"},
        {"resample in.SDX --interval 0s -o out.SDX", "--interval"},
        {"resample in.SDX --interval 5x -o out.SDX", "--interval"},
        {"resample in.SDX --interval 5s --start yesterday -o out.SDX", "--start"},
        {"resample in.SDX --interval 1ms -o out.SDX", "The interval is too short"},
    };
    for (const Case& c : cases) {
        const wstest::CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // Both possible outputs are checked after every case, whatever the command was.
        EXPECT_FALSE(fs::exists(dir_ / "out.SDX")) << c.args;
        EXPECT_FALSE(fs::exists(dir_ / "out.ODX")) << c.args;
    }
}

} // namespace
