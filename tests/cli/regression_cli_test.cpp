// wavesifter-cli regression, curve-fit, band-compare and compare-signals on small charts written here,
// with values whose results are worked out by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "charts/document_factory.h"
#include "charts/overlay_chart_data.h"
#include "charts/signal_chart_data.h"
#include "model/signal_definition_manager.h"
#include "app/loaded_project.h"
#include "support/cli_runner.h"
#include "support/sample_project.h"

namespace {

using wstest::CliRun;

// Point times are counted in days, so Min is one minute in those units and each chart written
// below steps one minute per point from T0.
constexpr double T0 = 45000, Min = 1.0 / 1440;

// Each test writes its own small charts into dir_ and runs the command line as a separate process
// against them.
class RegressionCliTest : public wstest::CliTest {
protected:
    RegressionCliTest() : CliTest("cli_regression", Start::OwnHome) {}

    // Builds a one-signal chart whose unit is found or created from group and unit, numbers point
    // i as i + 1 at time T0 + i·step, and saves it as dir_/name.
    void Write(const std::string& name, const char* group, const char* unit, const std::vector<double>& values,
               double step = Min) {
        ws::TSignalChartData c;
        c.AddSignalForUnit(ws::SignalDefinitionManager().FindOrCreateUnit(group, unit, false, std::nullopt, std::nullopt));
        for (size_t i = 0; i < values.size(); ++i)
            c.AppendPoint(0, static_cast<int32_t>(i + 1), T0 + static_cast<double>(i) * step, values[i]);
        c.SetFileName(dir_ / name);
        c.Save();
    }
    // Loads the whole file whatever its kind, so one helper serves the SDX, REA and FIT outputs
    // alike.
    ws::ResultDataPtr Open(const std::string& name) { return ws::OpenDocument(dir_ / name, ws::LoadFull, ws::AnyKind, nullptr); }
    // The static_cast takes for granted that name holds a signal document; it is used only on
    // charts the tests know to be signal charts.
    std::vector<double> Values(const std::string& name, int signal) {
        auto d = Open(name);
        const auto& s = static_cast<ws::TSignalDocument&>(*d);
        std::vector<double> out;
        for (int i = 0; i < s.PointCount(signal); ++i) out.push_back(s.Point(signal, i).Value);
        return out;
    }
};

TEST_F(RegressionCliTest, RegressionJsonChartAndCoefficientFile) {
    // A 1, 2, 3, 4 and B 3, 5, 7, 9 a minute apart: B = 1 + 2A, A = −0.5 + 0.5B, r² 1.
    Write("a.SDX", "Temperature", "Celsius", {1, 2, 3, 4});
    Write("b.SDX", "Depth", "Meter", {3, 5, 7, 9});
    // With --period Whole every point falls in one period, and the coefficient file is written
    // beside the output as R1.txt.
    CliRun r = Cli("regression " + P("a.SDX") + " " + P("b.SDX") + " --period Whole -o " + P("r.REA") + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["periods"].size(), 1u);
    const auto& p = j["periods"][0];
    EXPECT_EQ(p["points"], 4);
    EXPECT_NEAR(p["linear"]["slope"].get<double>(), 2, 1e-12);
    EXPECT_NEAR(p["linear"]["intercept"].get<double>(), 1, 1e-12);
    EXPECT_NEAR(p["linear"]["r2"].get<double>(), 1, 1e-12);
    // The inverse fit regresses A on B; from B = 1 + 2A it follows that A = (B − 1) / 2, giving
    // slope 0.5 and intercept −0.5.
    EXPECT_NEAR(j["inverse"][0]["linear"]["slope"].get<double>(), 0.5, 1e-12);
    EXPECT_NEAR(j["inverse"][0]["linear"]["intercept"].get<double>(), -0.5, 1e-12);
    // B = 1 + 2A is also the quadratic with a = 0.
    EXPECT_NEAR(p["quadratic"]["a"].get<double>(), 0, 1e-9);
    EXPECT_NEAR(p["quadratic"]["b"].get<double>(), 2, 1e-9);
    EXPECT_NEAR(p["quadratic"]["c"].get<double>(), 1, 1e-9);
    ASSERT_TRUE(std::filesystem::exists(dir_ / "R1.txt"));
    // Only the first line is checked: the forward intercept 1 and slope 2, then the inverse
    // intercept −0.5 and slope 0.5, each in full precision.
    const std::string coefficients = wstest::Slurp(dir_ / "R1.txt");
    EXPECT_EQ(coefficients.substr(0, coefficients.find('\n')),
              "Linear Regression\t1.0000000000000000e+00\t2.0000000000000000e+00\t-5.0000000000000000e-01\t"
              "5.0000000000000000e-01");
    auto chart = Open("r.REA");
    auto* rea = dynamic_cast<ws::TOverlayChartData*>(chart.get());
    ASSERT_NE(rea, nullptr);
    EXPECT_EQ(rea->Kind(), ws::TFileKind::REA);
    EXPECT_EQ(rea->DefinitionCount(), 16);
    // Series 3 holds the fitted B for the four input points; at point 2, A = 3 gives 1 + 2·3 = 7.
    EXPECT_EQ(rea->PointCount(3), 4);  // lr B
    EXPECT_NEAR(rea->Point(3, 2).Value, 7, 1e-12);

    // A second run in the same folder takes the next free name.
    r = Cli("regression " + P("a.SDX") + " " + P("b.SDX") + " -o " + P("r2.REA"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "R2.txt"));
}

// Every case must leave neither the chart nor a coefficient file behind, so a refusal has to come
// before anything is written.
TEST_F(RegressionCliTest, FailedRegressionWritesNothing) {
    Write("a.SDX", "Temperature", "Celsius", {1, 2, 3});
    struct Case {
        std::string args, message;
    } cases[] = {
        {P("a.SDX") + " " + P("a.SDX") + " --signal-b 3 -o " + P("x.REA"), "Signal index 3 is out of range"},
        {P("a.SDX") + " " + P("a.SDX") + " -o " + P("x.SDX"), "must be named *.REA"},
        {P("a.SDX") + " " + P("a.SDX") + " --period Fortnight -o " + P("x.REA"), "--period"},
        {P("a.SDX") + " " + P("a.SDX") + " -o " + P("a.SDX"), "*.REA"},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli("regression " + c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "x.REA"));
        EXPECT_FALSE(std::filesystem::exists(dir_ / "R1.txt")) << c.args;
    }
}

TEST_F(RegressionCliTest, ProjectListsTheCoefficientFile) {
    Write("a.SDX", "Temperature", "Celsius", {1, 2, 3, 4});
    Write("b.SDX", "Depth", "Meter", {3, 5, 7, 9});
    wstest::SampleProject sample(dir_);
    const std::filesystem::path projectFile = sample.project->FileName();
    const std::filesystem::path folder = sample.project->ProjectDirectory();
    const std::string before = wstest::Slurp(projectFile);
    // A failed run leaves the project as it was.
    CliRun r = Cli("regression " + P("a.SDX") + " " + P("b.SDX") + " --signal-b 2 -o " + P("x.REA") + " --project " +
                   wstest::Quote(projectFile.string()));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(wstest::Slurp(projectFile), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "R1.txt"));

    // With --project the coefficient file goes to the project's folder rather than beside the
    // output, and the reloaded project must list it as its one external file.
    r = Cli("regression " + P("a.SDX") + " " + P("b.SDX") + " -o " + P("r.REA") + " --project " +
            wstest::Quote(projectFile.string()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The file goes to the project's folder, and the output names it.
    EXPECT_TRUE(std::filesystem::exists(folder / "R1.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "R1.txt"));
    EXPECT_NE(r.out.find((folder / "R1.txt").string()), std::string::npos) << r.out;
    ws::TLoadedProject reloaded(projectFile);
    ASSERT_EQ(reloaded.project->ExternalCount(), 1);
    EXPECT_TRUE(std::filesystem::equivalent(reloaded.project->GetExternalPath(0), folder / "R1.txt"));
}

TEST_F(RegressionCliTest, CurveFitWritesTheChart) {
    // v = 2 + 3·x with x = elapsed days + 1: one period, slope 3, intercept 2.
    std::vector<double> v;
    // Times step one minute, so x runs from 1 to 1 + 9/1440 days and v from 5 to just above 8; the
    // looser tolerance allows for x values this close together.
    for (int i = 0; i < 10; ++i) v.push_back(2 + 3 * (i * Min + 1));
    Write("s.SDX", "Temperature", "Celsius", v);
    const CliRun r = Cli("curve-fit " + P("s.SDX") + " --period \"1 Day\" -o " + P("s.FIT") + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["periods"].size(), 1u);
    EXPECT_NEAR(j["periods"][0]["linear"]["slope"].get<double>(), 3, 1e-7);
    EXPECT_NEAR(j["periods"][0]["linear"]["intercept"].get<double>(), 2, 1e-7);
    auto chart = Open("s.FIT");
    auto* fit = dynamic_cast<ws::TOverlayChartData*>(chart.get());
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->Kind(), ws::TFileKind::FIT);
    EXPECT_EQ(fit->DefinitionCount(), 25);
}

TEST_F(RegressionCliTest, BandCompareWorkedCases) {
    // Worked values sit on both sides of the limits 10 and 20 and on them, so the tests show
    // whether a limit itself counts as inside.
    Write("s.SDX", "Temperature", "Celsius", {9.9, 10, 10.1, 9, 20, 21});
    CliRun r = Cli("band-compare " + P("s.SDX") + " --low 10 -o " + P("level.SDX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With only --low, a point gives 1 when strictly below 10: 9.9 and 9 give 1, while 10 itself
    // gives 0.
    EXPECT_EQ(Values("level.SDX", 0), (std::vector<double>{1, 0, 0, 1, 0, 0}));
    r = Cli("band-compare " + P("s.SDX") + " --low 10 --high 20 --outside -o " + P("out.SDX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Outside 10 to 20 marks 9.9, 9 and 21; the limits 10 and 20 count as inside and give 0.
    EXPECT_EQ(Values("out.SDX", 0), (std::vector<double>{1, 0, 0, 1, 0, 1}));
    auto chart = Open("out.SDX");
    bool named = false;
    // The band's limits must appear in the operation history text of the saved chart.
    for (const auto& e : chart->OperationHistory())
        named = named || e.Text.find("Outside Band 10 to 20") != std::string::npos;
    EXPECT_TRUE(named);
    // Inverted limits are refused before anything is written.
    r = Cli("band-compare " + P("s.SDX") + " --low 20 --high 10 -o " + P("bad.SDX"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("The low limit 20 is above the high limit 10"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.SDX"));
}

TEST_F(RegressionCliTest, CompareSignalsRatio) {
    Write("a.SDX", "Temperature", "Celsius", {5, 10, 4});
    Write("b.SDX", "Temperature", "Celsius", {10, 5, 5});
    // The ratio series holds 50, 50 and 80: 5 of 10, 5 of 10 and 4 of 5, each time the smaller
    // value as a percent of the larger. Two of these equal the level 50, so the JSON counts two
    // ones.
    CliRun r = Cli("compare-signals " + P("a.SDX") + " " + P("b.SDX") +
                   " --measure ratio --relation = --level 50 -o " + P("c.SDX") + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["points"], 3);
    EXPECT_EQ(j["ones"], 2);
    EXPECT_EQ(Values("c.SDX", 0), (std::vector<double>{1, 1, 0}));
    EXPECT_EQ(Values("c.SDX", 1), (std::vector<double>{50, 50, 80}));
    Write("m.SDX", "Depth", "Meter", {1, 2, 3});
    // Celsius against Meter is refused for different units, and no output file may appear.
    r = Cli("compare-signals " + P("a.SDX") + " " + P("m.SDX") + " --level 1 -o " + P("d.SDX"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("different units"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "d.SDX"));
}

} // namespace
