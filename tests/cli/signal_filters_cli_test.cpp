// wavesifter-cli filter, moving-average, smooth, round-off and despike, run as separate processes: the
// chart written, the coefficients printed, and refusals that leave nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "charts/document_factory.h"
#include "charts/signal_chart_data.h"
#include "support/cli_runner.h"
#include "support/small_signal_chart.h"

using namespace ws;

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder holding the small chart as in.SDX. The commands name in.SDX and
// out.SDX without a folder, and the checks look for them under dir_, so the runs work inside dir_.
class SignalFiltersCliTest : public wstest::CliTest {
protected:
    SignalFiltersCliTest() : CliTest("cli_filters", Start::InFolder) { wstest::WriteSmallSignalChart(dir_ / "in.SDX"); }

    // Reads a chart the CLI wrote and returns the values of one signal in point order. The
    // reference dynamic_cast throws std::bad_cast if the file opens as another kind of document,
    // and that fails the test.
    std::vector<double> Values(const std::string& name, int32_t signal) {
        ResultDataPtr d = OpenDocument(dir_ / name, LoadFull, AnyKind, nullptr);
        auto& c = dynamic_cast<TSignalDocument&>(*d);
        std::vector<double> v;
        for (const SignalPoint& p : c.PointArray(signal).Points()) v.push_back(p.Value);
        return v;
    }
};

// The small chart's values: 1, 2, 3, 4, 10, 10, 20, 40.
const std::vector<double> In = {1, 2, 3, 4, 10, 10, 20, 40};

// Second-order low-pass at a cut-off of 0.1. The JSON must carry the standard Butterworth
// coefficients, signal 0 of the chart holds the filtered series, and signal 1 holds the filtered
// series minus the input.
TEST_F(SignalFiltersCliTest, FilterWritesTheChartAndPrintsTheCoefficients) {
    const wstest::CliRun r = Cli("filter in.SDX --type butter-low --order 2 --cutoff 0.1 -o out.SDX --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // scipy.signal.butter(2, 0.1): b = [0.02008336556421123, 0.04016673112842246, 0.02008336556421123],
    // a = [1, -1.5610180758007182, 0.6413515380575631].
    ASSERT_EQ(j["b"].size(), 3u);
    EXPECT_NEAR(j["b"][0].get<double>(), 0.02008336556421123, 1e-15);
    EXPECT_NEAR(j["a"][1].get<double>(), -1.5610180758007182, 1e-14);
    EXPECT_NEAR(j["a"][2].get<double>(), 0.6413515380575631, 1e-14);
    EXPECT_EQ(j["points"], 8);
    const std::vector<double> y = Values("out.SDX", 0), diff = Values("out.SDX", 1);
    ASSERT_EQ(y.size(), 8u);
    // With the filter state at zero before the first point, y[0] = b0 * x[0], and x[0] is 1.
    EXPECT_NEAR(y[0], j["b"][0].get<double>() * 1, 1e-15);
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(diff[i], y[i] - In[i], 1e-12) << i;
}

// The weights 2, 19, 28, 19 and 2 add up to 70, so dividing by 70 gives a gain of one; point 4
// uses input points 4 down to 0.
TEST_F(SignalFiltersCliTest, FixedFirHasGainOne) {
    ASSERT_EQ(Cli("filter in.SDX --type fir-low -o fir.SDX").exitCode, 0);
    // Point 4 = (2*10 + 19*4 + 28*3 + 19*2 + 2*1) / 70 = 220 / 70.
    EXPECT_NEAR(Values("fir.SDX", 0)[4], 220.0 / 70, 1e-12);
}

// The cases run one after another in the same folder, so a case that wrote out.SDX would also fail
// every later case. The message is matched anywhere in stderr.
TEST_F(SignalFiltersCliTest, BadInputIsRefusedAndNothingWritten) {
    struct Case {
        const char* args;
        const char* message;
    };
    // Kaiser-low is refused here because the small chart carries no sampling frequency; the
    // unstable case asks for order 8 over the narrow band from 0.01 to 0.02.
    const Case cases[] = {
        {"filter in.SDX --type median -o out.SDX", "--type must be"},
        {"filter in.SDX --type butter-low --cutoff 0 -o out.SDX", "The cut-off frequency must lie between 0 and 1"},
        {"filter in.SDX --type butter-high --cutoff 1 -o out.SDX", "The cut-off frequency must lie between 0 and 1"},
        {"filter in.SDX --type butter-band --cutoff 0.3 --cutoff2 0.2 -o out.SDX", "The lower cut-off must lie below"},
        {"filter in.SDX --type butter-low --order 9 --cutoff 0.2 -o out.SDX", "Filter order must lie between 1 and 8"},
        {"filter in.SDX --type butter-band --order 8 --cutoff 0.01 --cutoff2 0.02 -o out.SDX", "unstable"},
        {"filter in.SDX --type kaiser-low -o out.SDX", "The signal has no sampling frequency"},
        {"filter in.SDX --type butter-low --cutoff 0.2 -o out.csv", "The signal chart must be named *.SDX"},
        {"filter missing.SDX --type butter-low --cutoff 0.2 -o out.SDX", "missing.SDX"},
        {"filter in.SDX --type fir-low --signal 3 -o out.SDX", "Signal index 3 is out of range"},
        {"moving-average in.SDX --central --trailing --window 3 -o out.SDX", "Give either --central or --trailing"},
        {"moving-average in.SDX --central --window 0 -o out.SDX", "--window must be at least 1"},
        {"moving-average in.SDX --central --window 3 --repeat 0 -o out.SDX", "repetitions must lie between 1 and 1000"},
        {"smooth in.SDX --multiplier -1 -o out.SDX", "The resolution multiplier must be a number above 0"},
        {"round-off in.SDX --floating --decimals 1 --base 6 -o out.SDX", "The base number must lie between 1 and 5"},
        {"despike in.SDX --amplitude 1 --unit days -o out.SDX", "--unit must be sec, min or hours"},
    };
    for (const Case& c : cases) {
        const wstest::CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.SDX")) << c.args;
        EXPECT_FALSE(fs::exists(dir_ / "out.csv")) << c.args;
    }
}

TEST_F(SignalFiltersCliTest, SmoothingFamily) {
    // A central window of 3 averages each point with its neighbours. The two ends have only one
    // neighbour, so point 0 is (1+2)/2 = 1.5 and point 7 is (20+40)/2 = 30.
    ASSERT_EQ(Cli("moving-average in.SDX --central --window 3 -o c.SDX").exitCode, 0);
    // Means of the neighbours: 1.5, 2, 3, 17/3, 8, 40/3, 70/3, 30.
    const std::vector<double> central = Values("c.SDX", 0);
    const std::vector<double> expected = {1.5, 2, 3, 17.0 / 3, 8, 40.0 / 3, 70.0 / 3, 30};
    for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(central[i], expected[i], 1e-12) << i;

    // A trailing window of 2 ends at each point, so point 7 is (20+40)/2 = 30; --json reports the
    // name of the result.
    const wstest::CliRun t = Cli("moving-average in.SDX --trailing --window 2 -o t.SDX --json");
    ASSERT_EQ(t.exitCode, 0) << t.err;
    EXPECT_EQ(nlohmann::json::parse(t.out)["name"], "Moving Window Integral");
    EXPECT_NEAR(Values("t.SDX", 0)[7], 30, 1e-12);

    ASSERT_EQ(Cli("round-off in.SDX --integer --base 4 -o r.SDX").exitCode, 0);
    // Multiples of 4, halves to even: 1 -> 0, 2 -> 0 (0.5 steps), 3 -> 4, 4, 10 -> 8 (2.5 steps), 10 -> 8,
    // 20, 40.
    EXPECT_EQ(Values("r.SDX", 0), (std::vector<double>{0, 0, 4, 4, 8, 8, 20, 40}));

    // Spikes, absolute, A = 5 within 6 hours: 40 at the end has one neighbour only; nothing is a spike.
    const wstest::CliRun d = Cli("despike in.SDX --amplitude 5 --time 6 --unit hours --absolute -o d.SDX --json");
    ASSERT_EQ(d.exitCode, 0) << d.err;
    EXPECT_EQ(nlohmann::json::parse(d.out)["spikes"], 0);

    // With no options, smooth keeps one value for each input point; only that count of 8 is
    // checked.
    ASSERT_EQ(Cli("smooth in.SDX -o s.SDX").exitCode, 0);
    EXPECT_EQ(Values("s.SDX", 0).size(), 8u);
}

} // namespace
