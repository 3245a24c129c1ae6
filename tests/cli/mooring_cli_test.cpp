// wavesifter-cli mooring-line, mooring-shape and tilt-angles on a multi-file project of two
// depth/tilt loggers made here.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/command_projects.h"
#include "app/new_project.h"
#include "support/cli_runner.h"
#include "support/mooring_loggers.h"

namespace {

// Creates three depth/tilt logger files in SetUp and groups them into a multi-file project named
// Line, one single-file project per logger. The tests then run mooring-line, mooring-shape and
// tilt-angles on that project. Start::OwnHome and the in-process TCommandProjects rooted at
// dir_/home put the projects where the command runs find them through --home. Logger F gets an
// extra header line that declares its depth in feet, and mooring-line must refuse it.
class MooringCliTest : public wstest::CliTest {
protected:
    MooringCliTest() : CliTest("cli_mooring", Start::OwnHome) {}
    void SetUp() override {
        CliTest::SetUp();
        // According to the worked values below, each row's first number is the minute and its
        // second the depth: minute 0 has depths 0.5 and 25, minute 1 has depths 0.8 and 5.
        wstest::WriteTiltLoggerDat(dir_ / "a.DAT", {{0, 0.5, 10, 20, 30}, {1, 0.8, 10, 20, 30}});
        wstest::WriteTiltLoggerDat(dir_ / "b.DAT", {{0, 25, 90, 0, 1}, {1, 5, 90, 0, 1}});
        wstest::WriteTiltLoggerDat(dir_ / "f.DAT", {{0, 25, 90, 0, 1}}, "#99\tFeet\tDepth(ft)\tDepth(ft)\t2\t2");
        // The projects are made in-process below the data root the runs use.
        ws::TCommandProjects projects(dir_ / "home");
        ws::TNewMfpRequest group;
        group.Name = "Line";
        for (const char* n : {"A", "B", "F"}) {
            ws::TNewProjectRequest r;
            // Maps the project name "A" to "a.DAT", "B" to "b.DAT" and "F" to "f.DAT" by letter
            // offset.
            r.DataFile = dir_ / (std::string(1, static_cast<char>(n[0] - 'A' + 'a')) + ".DAT");
            r.Name = n;
            group.Members.push_back(ws::NewProjectFromLoggerFile(projects.Manager(), r).ProjectFile);
        }
        // The multi-file project lists the three member projects in the order they were made.
        mfp_ = projects.Manager().NewMfp(group)->FileName();
    }
    std::filesystem::path mfp_;
    std::string Mfp() { return wstest::Quote(mfp_.string()); }
    using CliRun = wstest::CliRun;
};

TEST_F(MooringCliTest, ChartShapeAndTiltAngles) {
    // The loggers are given B first. The output lists them sorted by position (10, then 30), with
    // the names in the same order.
    CliRun r = Cli("mooring-line " + Mfp() + " --home " + P("home") + " --logger B=30 --logger A=10 -o " +
                   P("m.ODX") + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["loggers"], 2);
    EXPECT_EQ(j["signals"], 10);
    EXPECT_EQ(j["positions"], nlohmann::json::array({10, 30}));
    EXPECT_EQ(j["names"], nlohmann::json::array({"A", "B"}));

    // Minute 0: positions 10/30, depths 0.5/25; minute 1: depths 0.8/5 (the worked pair, shifted).
    r = Cli("mooring-shape " + P("m.ODX") + " --at 2009-06-01T12:01:00 --flexibility 0 --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto s = nlohmann::json::parse(r.out);
    EXPECT_EQ(s["instant"], 1);
    EXPECT_EQ(s["time"], "2009-06-01T12:01:00.000");
    // The loggers are 30 - 10 = 20 apart in position. At minute 1 their depths differ by 5 - 0.8 =
    // 4.2, which leaves a slack of 20 - 4.2 = 15.8.
    EXPECT_NEAR(s["slack"].get<double>(), 20 - 4.2, 1e-9);
    EXPECT_EQ(s["floating"], 0);
    EXPECT_EQ(s["center"], 5);
    EXPECT_EQ(s["slackest"], "B");
    ASSERT_EQ(s["loggers"].size(), 2u);
    // For A: 1 - 4.2 / 20 = 0.79.
    EXPECT_NEAR(s["loggers"][0]["looseness"].get<double>(), 1 - 4.2 / 20, 1e-9);
    EXPECT_EQ(s["line"].size(), 4u);

    r = Cli("tilt-angles " + P("a.DAT") + " --csv " + P("t.csv"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Wrote 2 record(s)"), std::string::npos) << r.out;
    // The CSV row for record 2 at minute 1 must carry this exact angle, written in full precision.
    EXPECT_NE(wstest::Slurp(dir_ / "t.csv").find("2,2009-06-01T12:01:00.000,71.56505117707799"), std::string::npos);
}

TEST_F(MooringCliTest, RefusalsNameTheReasonAndWriteNothing) {
    struct Case {
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"--logger A=10 --logger B=10", "are both at position 10"},
        {"--logger A=10 --logger F=20", "'F' records depth in Feet"},
        {"--logger A=x", "is not NAME=POSITION"},
        {"--logger A=1 --from 2009-06-01T13:00 --to 2009-06-01T12:00", "end of the date filter lies before its start"},
        {"--logger Nobody=1", "'Nobody' is no Depth/Tilt logger of the project"},
    };
    for (const auto& c : cases) {
        const CliRun r = Cli("mooring-line " + Mfp() + " --home " + P("home") + " " + c.args + " -o " + P("bad.ODX"));
        EXPECT_NE(r.exitCode, 0) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // No refusal may leave an output file behind, so the check after each case also covers the
        // cases before it.
        EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.ODX")) << c.args;
    }
    // mooring-shape is given a logger DAT file instead of a chart made by mooring-line, and must
    // fail.
    const CliRun r = Cli("mooring-shape " + P("a.DAT") + " --at 2009-06-01T12:00:00");
    EXPECT_NE(r.exitCode, 0);
}

} // namespace
