// The mooring-line use cases over a multi-file project of two depth/tilt loggers and a temperature
// logger: the recorder list, the chart written from the project file, its shape at an instant, and the
// tilt angles of one logger.
#include <gtest/gtest.h>

#include "app/command_projects.h"
#include "app/mooring_line.h"
#include "app/new_project.h"
#include "charts/document_factory.h"
#include "charts/overlay_chart_data.h"
#include "field/mooring_line_chart.h"
#include "import/sample_generator.h"
#include "support/mooring_loggers.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using wstest::LoggerSample;

class MooringLineAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // "Top" near the surface with a gap at minute 2; "Bottom" deeper, every minute.
        wstest::WriteTiltLoggerDat(dir / "top.DAT", {{0, 0.5, 10, 20, 30}, {1, 0.6, 12, 20, 30}, {3, 0.9, 14, 20, 30}});
        wstest::WriteTiltLoggerDat(dir / "bottom.DAT",
                                   {{0, 15, 90, 0, 1}, {1, 16, 90, 0, 1}, {2, 17, 90, 0, 1}, {3, 18, 90, 0, 1}});
        ws::SampleOptions o;
        o.Points = 5;
        ws::WriteSampleDat(dir / "temp.DAT", o);
        std::vector<fs::path> members;
        for (const char* name : {"Top", "Bottom", "Temp"}) {
            ws::TNewProjectRequest r;
            r.DataFile = dir / (std::string(name) == "Top" ? "top.DAT" : std::string(name) == "Bottom" ? "bottom.DAT" : "temp.DAT");
            r.Name = name;
            members.push_back(ws::NewProjectFromLoggerFile(projects.Manager(), r).ProjectFile);
        }
        ws::TNewMfpRequest m;
        m.Name = "Line";
        m.Members = members;
        mfp = projects.Manager().NewMfp(m)->FileName();
    }
    wstest::TempDir dir{"mooring-app"};
    ws::TCommandProjects projects{dir / "home"};
    fs::path mfp;
};

TEST_F(MooringLineAppTest, RecorderListHoldsTheQualifyingMembers) {
    ASSERT_TRUE(projects.Manager().LoadProject(mfp));
    const auto recorders = ws::ListMooringRecorders(*projects.Manager().Current());
    ASSERT_EQ(recorders.size(), 2u);
    EXPECT_EQ(recorders[0].Name, "Top");
    EXPECT_EQ(recorders[1].Name, "Bottom");
    // A single-file project of a temperature logger has none.
    ASSERT_TRUE(projects.Manager().LoadProject(projects.Manager().SfpFileFor("Temp")));
    EXPECT_TRUE(ws::ListMooringRecorders(*projects.Manager().Current()).empty());
}

TEST_F(MooringLineAppTest, ChartFromTheProjectFileAndItsShape) {
    ws::TMooringLineRequest request;
    request.ProjectFile = mfp;
    request.DataRoot = dir / "home";
    request.Loggers = {{"bottom", 20}, {"TOP", 0}};  // names in any letter case, any order
    request.Output = dir / "line.ODX";
    const ws::TMooringLineResult r = ws::CreateMooringLineChart(request);
    EXPECT_EQ(r.Loggers, 2);
    EXPECT_EQ(r.Signals, 10);
    EXPECT_EQ(r.Names, (std::vector<std::string>{"Top", "Bottom"}));
    EXPECT_EQ(r.Positions, (std::vector<int32_t>{0, 20}));
    EXPECT_EQ(r.Points, 5 * 3 + 5 * 4);
    ASSERT_TRUE(fs::exists(dir / "line.ODX"));

    // Minute 2 is no instant (Top has no point there): --at 12:02 gives the instant of minute 1.
    ws::TMooringShapeRequest shape;
    shape.Chart = dir / "line.ODX";
    shape.At = 39965.5 + 2.0 / 1440;
    shape.Flexibility = 0;
    const ws::TMooringShapeResult s = ws::MooringShapeOfChart(shape);
    EXPECT_EQ(s.Instant, 1);
    EXPECT_NEAR(s.Time, 39965.5 + 1.0 / 1440, 1e-9);
    ASSERT_EQ(s.Shape.Loggers.size(), 2u);
    // Depths 0.6 and 16 over a rope of 20: slack 20 - 0 - 15.4; looseness 1 - 15.4/20 for both.
    EXPECT_NEAR(s.Shape.Slack, 4.6, 1e-9);
    EXPECT_NEAR(s.Shape.Looseness[0], 0.23, 1e-9);
    EXPECT_EQ(s.Shape.CenterDepth, 16);
    // Bottom's inclination 90 steps left; the straight rope (f = 0) falls 15.4, so an offset x is short
    // of 20 once x^2 < 400 - 237.16: 7 tenths (14) is too long, 6 tenths (12) short: 6.5 tenths, -13.
    EXPECT_NEAR(s.Shape.Loggers[1].X, -13, 1e-9);
}

TEST_F(MooringLineAppTest, RefusalsLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::vector<ws::TMooringLoggerChoice> loggers;
        const char* message;
    };
    const Case cases[] = {
        {"unknown", {{"Middle", 3}}, "'Middle' is no Depth/Tilt logger of the project; its loggers: Top, Bottom"},
        {"same position", {{"Top", 3}, {"Bottom", 3}}, "both at position 3"},
        {"temperature logger", {{"Temp", 3}}, "'Temp' is no Depth/Tilt logger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ws::TMooringLineRequest request;
        request.ProjectFile = mfp;
        request.DataRoot = dir / "home";
        request.Loggers = c.loggers;
        request.Output = dir / "bad.ODX";
        try {
            ws::CreateMooringLineChart(request);
            ADD_FAILURE() << "no refusal";
        } catch (const ws::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(dir / "bad.ODX"));
    }
    ws::TMooringLineRequest none;
    none.ProjectFile = projects.Manager().SfpFileFor("Temp");
    none.DataRoot = dir / "home";
    none.Loggers = {{"Temp", 0}};
    none.Output = dir / "bad.ODX";
    try {
        ws::CreateMooringLineChart(none);
        ADD_FAILURE() << "no refusal";
    } catch (const ws::Error& e) {
        EXPECT_STREQ(e.what(), "No DAT file in this project matches a Depth/Tilt logger!");
    }
}

TEST_F(MooringLineAppTest, TiltAnglesOfALoggerFile) {
    ws::TTiltAnglesRequest request;
    request.Chart = dir / "top.DAT";
    request.Csv = dir / "tilt.csv";
    const ws::TTiltAnglesResult r = ws::TiltAnglesOfChart(request);
    EXPECT_EQ(r.FirstTiltChannel, 2);
    ASSERT_EQ(r.Records.size(), 3u);
    // Tilts 10, 20, 30 (mooring_reference.py).
    EXPECT_NEAR(r.Records[0].Pitch, 71.56505117707799, 1e-12);
    EXPECT_NEAR(r.Records[0].Roll, 56.309932474020208, 1e-12);
    const std::string csv = wstest::ReadAll(dir / "tilt.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "Number,Time,Pitch,Roll");
    EXPECT_NE(csv.find("\n1,2009-06-01T12:00:00.000,71.56505117707799"), std::string::npos) << csv;

    request.Chart = dir / "temp.DAT";
    request.Csv.clear();
    EXPECT_THROW(ws::TiltAnglesOfChart(request), ws::Error);
}

} // namespace
