// wavesifter-cli arith, transform and correlate, run as separate processes: the charts written, the
// JSON summaries, zero denominators, logger data inputs, and refusals that leave nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "charts/document_factory.h"
#include "charts/signal_chart_data.h"
#include "charts/signal_document.h"
#include "files/file_kind.h"
#include "operations/operation_history.h"
#include "support/cli_runner.h"
#include "support/small_signal_chart.h"

using namespace ws;

namespace {

namespace fs = std::filesystem;

// A signal "Air" in Celsius with the given values every 6 hours from the small chart's first day.
void WriteChart(const fs::path& path, const std::vector<double>& values, double firstQuarter = 0) {
    // The signal is named "Air", keeps one decimal and puts point k at day 0 plus
    // 0.25·(firstQuarter + k) days; firstQuarter 2 starts the series twelve hours late.
    TSignalChartData c;
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = "Air";
    d->SetDecimals(1);
    c.AddSignal(std::move(d));
    for (size_t k = 0; k < values.size(); ++k)
        c.AppendPoint(0, static_cast<int32_t>(k + 1), wstest::SmallChartDay0() + 0.25 * (firstQuarter + k), values[k]);
    c.SetFileName(path);
    c.Save();
}

class SignalArithmeticCliTest : public wstest::CliTest {
protected:
    // Commands below use bare file names, which resolve inside dir_; the constructor writes the
    // small chart in.SDX and b.SDX for every test.
    SignalArithmeticCliTest() : CliTest("cli_arith", Start::InFolder) {
        wstest::WriteSmallSignalChart(dir_ / "in.SDX");
        // Zeros at the first and fourth points.
        WriteChart(dir_ / "b.SDX", {0, 2, 4, 0, 5, 10, 10, 8});
    }

    ResultDataPtr Open(const std::string& name) { return OpenDocument(dir_ / name, LoadFull, AnyKind, nullptr); }

    // dynamic_cast to a reference throws std::bad_cast if the file opens as something other than a
    // signal document, so a wrong output kind fails the test.
    std::vector<double> Values(const std::string& name, int32_t signal) {
        ResultDataPtr d = Open(name);
        auto& c = dynamic_cast<TSignalDocument&>(*d);
        std::vector<double> v;
        for (const SignalPoint& p : c.PointArray(signal).Points()) v.push_back(p.Value);
        return v;
    }
};

// The small chart's values: 1, 2, 3, 4, 10, 10, 20, 40.

TEST_F(SignalArithmeticCliTest, DivideKeepsThePreviousValueAtZeroDenominators) {
    // Divides in.SDX by b.SDX, whose first and fourth values are 0, so the JSON must count two
    // zero denominators.
    const wstest::CliRun r = Cli("arith in.SDX --op divide --with b.SDX -o q.SDX --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["name"], "Divide Signals");
    EXPECT_EQ(j["zeroDenominators"], 2);
    EXPECT_EQ(j["unit"], "No unit");
    // 0 (first denominator 0), 1, 0.75, 0.75 (kept), 2, 1, 2, 5.
    EXPECT_EQ(Values("q.SDX", 0), (std::vector<double>{0, 1, 0.75, 0.75, 2, 1, 2, 5}));
    ResultDataPtr d = Open("q.SDX");
    const THistoryList& h = d->OperationHistory();
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h.back().Text, "Divide Signals: \"Sea\" divided by \"Air\" (b.SDX), alignment Last Value, result Normal, "
                             "2 point(s) with a zero denominator kept the previous value");

    // Relative mode in permille gives 1000·|(a − b)/b|; even with zero denominators every value
    // must stay finite.
    ASSERT_EQ(Cli("arith in.SDX --op divide --with b.SDX --mode relative --ratio-unit permille -o r.SDX").exitCode, 0);
    // Point 2: 1000 x |(2 - 2) / 2| = 0; point 3: 1000 x |(3 - 4) / 4| = 250.
    const std::vector<double> rel = Values("r.SDX", 0);
    EXPECT_EQ(rel[1], 0);
    EXPECT_EQ(rel[2], 250);
    for (double v : rel) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(SignalArithmeticCliTest, AlignmentsOnShiftedTimes) {
    // B two quarters later: 100, 200, 300 at the times of A's points 2, 3, 4.
    WriteChart(dir_ / "late.SDX", {100, 200, 300}, 2);
    // Interpolating adds nothing where B has no values: points 0, 1 and 5 to 7 keep A, and the
    // matched points give 3 + 100, 4 + 200 and 10 + 300.
    ASSERT_EQ(Cli("arith in.SDX --op add --with late.SDX --align interpolate -o i.SDX").exitCode, 0);
    EXPECT_EQ(Values("i.SDX", 0), (std::vector<double>{1, 2, 103, 204, 310, 10, 20, 40}));
    // Last value carries B's first value back to the start and its last forward: 1 − 100 = −99 and
    // 40 − 300 = −260.
    ASSERT_EQ(Cli("arith in.SDX --op subtract --with late.SDX --align last -o l.SDX").exitCode, 0);
    EXPECT_EQ(Values("l.SDX", 0), (std::vector<double>{-99, -98, -97, -196, -290, -290, -280, -260}));
    // Matching uses only equal times; the other five points give 0.
    ASSERT_EQ(Cli("arith in.SDX --op multiply --with late.SDX --align match -o m.SDX --json").exitCode, 0);
    EXPECT_EQ(Values("m.SDX", 0), (std::vector<double>{0, 0, 300, 800, 3000, 0, 0, 0}));
    // "Diff" is the result minus the input.
    EXPECT_EQ(Values("m.SDX", 1)[3], 796);
}

TEST_F(SignalArithmeticCliTest, TransformsAndTheirCharts) {
    // The offset is added before dividing by the factor: (1 + 1)/4 = 0.5 and (40 + 1)/4 = 10.25.
    const wstest::CliRun s = Cli("transform in.SDX --op scale --offset 1 --factor 4 --divide --unit Meter --decimals 3 -o s.SDX --json");
    ASSERT_EQ(s.exitCode, 0) << s.err;
    EXPECT_EQ(nlohmann::json::parse(s.out)["name"], "Scale Filter");
    EXPECT_EQ(Values("s.SDX", 0), (std::vector<double>{0.5, 0.75, 1, 1.25, 2.75, 2.75, 5.25, 10.25}));
    ResultDataPtr d = Open("s.SDX");
    auto& chart = dynamic_cast<TSignalDocument&>(*d);
    EXPECT_EQ(chart.Definition(0)->UnitName(), "Meter");
    EXPECT_EQ(chart.Definition(0)->Decimals, 3);

    // Blocks of three average (1+2+3)/3 = 2 and (4+10+10)/3 = 8, and the last two points (20+40)/2
    // = 30. The chart holds only this one array, without a "Diff" series.
    ASSERT_EQ(Cli("transform in.SDX --op average --block 3 -o a.SDX").exitCode, 0);
    EXPECT_EQ(Values("a.SDX", 0), (std::vector<double>{2, 8, 30}));
    ResultDataPtr avg = Open("a.SDX");
    EXPECT_EQ(dynamic_cast<TSignalDocument&>(*avg).ArrayCount(), 1);

    ASSERT_EQ(Cli("transform in.SDX --op derivative8 -o d.SDX").exitCode, 0);
    // (2x[n] + x[n-1] - x[n-3] - 2x[n-4]) / 8 at n = 7: (80 + 20 - 10 - 8) / 8.
    EXPECT_DOUBLE_EQ(Values("d.SDX", 0)[7], 82.0 / 8);
    ASSERT_EQ(Cli("transform in.SDX --op derivative2 -o roc.SDX").exitCode, 0);
    // Six hours apart: (2 - 1) / 360 per minute.
    EXPECT_NEAR(Values("roc.SDX", 0)[1], 1.0 / 360, 1e-12);
    ASSERT_EQ(Cli("transform in.SDX --op square -o sq.SDX").exitCode, 0);
    // The last value 40 squared.
    EXPECT_EQ(Values("sq.SDX", 0)[7], 1600);
}

TEST_F(SignalArithmeticCliTest, CorrelateWritesTheOverlayAndTheCoefficients) {
    const wstest::CliRun r = Cli("correlate in.SDX --with b.SDX -o c.ODX --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // All eight points of the two charts share times, so each counts as a pair.
    EXPECT_EQ(j["pairs"], 8);
    // scipy.stats on x = 1, 2, 3, 4, 10, 10, 20, 40 and y = 0, 2, 4, 0, 5, 10, 10, 8:
    // pearsonr 0.6499149847048594, spearmanr 0.7939539754135209, kendalltau (b) 0.6416236526819377,
    // numpy.cov 35.32142857142857.
    EXPECT_NEAR(j["pearson"].get<double>(), 0.6499149847048594, 1e-12);
    EXPECT_NEAR(j["spearman"].get<double>(), 0.7939539754135209, 1e-12);
    EXPECT_NEAR(j["kendallTauB"].get<double>(), 0.6416236526819377, 1e-12);
    EXPECT_NEAR(j["covariance"].get<double>(), 35.32142857142857, 1e-12);
    ResultDataPtr d = Open("c.ODX");
    EXPECT_EQ(d->Kind(), TFileKind::ODX);
    auto& chart = dynamic_cast<TSignalDocument&>(*d);
    // The chart holds seven definitions, the Pearson series at index 3.
    EXPECT_EQ(chart.DefinitionCount(), 7);
    EXPECT_EQ(chart.Definition(3)->Description, "Pearson's r");
    EXPECT_NE(d->OperationHistory().back().Text.find("8 pair(s) matched in time"), std::string::npos);
}

// The whole span as the period: each coefficient series holds one point, the coefficients printed.
TEST_F(SignalArithmeticCliTest, CorrelatePerPeriodWritesPointsOfTheCoefficients) {
    const wstest::CliRun r = Cli("correlate in.SDX --with b.SDX --period whole -o c.ODX --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // Definitions 2 to 6 hold the coefficients in this order, so each one's single point is
    // compared with the matching JSON value.
    const char* keys[] = {"covariance", "pearson", "spearman", "kendallTauB", "pairs"};
    for (int k = 0; k < 5; ++k) {
        const std::vector<double> v = Values("c.ODX", 2 + k);
        ASSERT_EQ(v.size(), 1u) << keys[k];
        EXPECT_NEAR(v[0], j[keys[k]].get<double>(), 1e-12) << keys[k];
    }
    ResultDataPtr d = Open("c.ODX");
    EXPECT_NE(d->OperationHistory().back().Text.find("per period of Whole: 1 period(s)"), std::string::npos)
        << d->OperationHistory().back().Text;
}

TEST_F(SignalArithmeticCliTest, LoggerDataGivesOnlyTheSignalUsed) {
    // A logger sample of 40 points with two channels, 30 apart.
    ASSERT_EQ(Cli("make-sample s.DAT --points 40 --channels temp,depth --interval 30").exitCode, 0);
    // Subtracting channel 1 from itself must give zeros, and the output keeps only the result and
    // "Diff", not the logger's other channel.
    const wstest::CliRun r = Cli("arith s.DAT --signal 1 --op subtract --with s.DAT --with-signal 1 -o z.SDX");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ResultDataPtr d = Open("z.SDX");
    auto& chart = dynamic_cast<TSignalDocument&>(*d);
    EXPECT_EQ(chart.ArrayCount(), 2);  // the result and "Diff"
    for (double v : Values("z.SDX", 0)) EXPECT_EQ(v, 0);
    // Correlating the file against its own channel 1 matches all 40 points in time.
    const wstest::CliRun c = Cli("correlate s.DAT --with s.DAT --with-signal 1 -o c.ODX --json");
    ASSERT_EQ(c.exitCode, 0) << c.err;
    EXPECT_EQ(nlohmann::json::parse(c.out)["pairs"], 40);
}

TEST_F(SignalArithmeticCliTest, BadInputIsRefusedAndNothingWritten) {
    // A chart with a signal but no points, for the empty-input refusals.
    WriteChart(dir_ / "empty.SDX", {});
    struct Case {
        const char* args;
        const char* message;
    };
    // Each case is checked only for a substring of stderr, so it may name the value, the option or
    // the file that was rejected.
    const Case cases[] = {
        {"arith in.SDX --op power --with b.SDX -o out.SDX", "--op must be add, subtract, multiply or divide"},
        {"arith in.SDX --op add --with b.SDX --align nearest -o out.SDX", "--align must be last, interpolate or match"},
        {"arith in.SDX --op add --with b.SDX --mode ratio -o out.SDX", "--mode applies to subtract and divide only"},
        {"arith in.SDX --op subtract --with b.SDX --mode ratio -o out.SDX", "--mode for subtract must be normal or absolute"},
        {"arith in.SDX --op divide --with b.SDX --ratio-unit ppb -o out.SDX", "--ratio-unit must be %, permille or ppm"},
        {"arith in.SDX --op divide --with b.SDX --unit Furlong -o out.SDX", "Unknown unit: Furlong"},
        {"arith in.SDX --op add --with missing.SDX -o out.SDX", "missing.SDX"},
        {"arith in.SDX --op add --with b.SDX --with-signal 2 -o out.SDX", "Signal index 2 is out of range"},
        {"arith in.SDX --op add --with b.SDX -o out.csv", "The signal chart must be named *.SDX"},
        {"arith empty.SDX --op add --with b.SDX -o out.SDX", "The signal has no points"},
        {"transform in.SDX --op scale --factor 0 --divide -o out.SDX", "The scaling factor must not be 0 when dividing"},
        {"transform in.SDX --op scale --decimals 16 -o out.SDX", "The decimals must lie between 0 and 15"},
        {"transform in.SDX --op average --block -2 -o out.SDX", "The block size must be 0"},
        {"transform in.SDX --op square --offset 1 -o out.SDX", "apply to --op scale only"},
        {"transform in.SDX --op roc --block 4 -o out.SDX", "--block applies to --op average and derivative8 only"},
        {"transform in.SDX --op cube -o out.SDX", "--op must be scale, square, average, roc, derivative2 or derivative8"},
        {"correlate in.SDX --with b.SDX -o out.SDX", "The correlation chart must be named *.ODX"},
        {"correlate empty.SDX --with b.SDX -o out.ODX", "The signal has no points"},
        {"correlate in.SDX --with b.SDX --period fortnight -o out.ODX", "Unknown period \"fortnight\""},
        {"correlate in.SDX --with b.SDX --period day --length 0 -o out.ODX", "The period length must be at least 1"},
    };
    // Every refusal must exit with 1 and create none of the three output names, whatever kind was
    // asked for.
    for (const Case& c : cases) {
        const wstest::CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "out.SDX")) << c.args;
        EXPECT_FALSE(fs::exists(dir_ / "out.ODX")) << c.args;
        EXPECT_FALSE(fs::exists(dir_ / "out.csv")) << c.args;
    }
    // An output that is the second chart is refused and the chart left as it was.
    const auto before = fs::file_size(dir_ / "b.SDX");
    const wstest::CliRun same = Cli("arith in.SDX --op add --with b.SDX -o b.SDX");
    EXPECT_EQ(same.exitCode, 1);
    EXPECT_EQ(fs::file_size(dir_ / "b.SDX"), before);
}

} // namespace
