// wavesifter-cli overlay on a project made here from a sample logger file (hourly points from Monday
// 28 December 2020 00:00, channels temp and depth) and a signal chart of its first channel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/change_alias.h"
#include "charts/document_factory.h"
#include "charts/overlay_chart_data.h"
#include "project/file_handler.h"
#include "project/project_environment.h"
#include "project/single_file_project.h"
#include "support/cli_runner.h"

namespace {

namespace fs = std::filesystem;
using wstest::CliRun;
using wstest::Quote;

// The base gets the folder name "cli_overlay" and Start::OwnHome. The project made in SetUp lies
// under dir_/home.
class OverlayCliTest : public wstest::CliTest {
protected:
    OverlayCliTest() : CliTest("cli_overlay", Start::OwnHome) {}
    void SetUp() override {
        // This fixture calls the base SetUp first and then builds its sample files.
        CliTest::SetUp();
        // 300 hourly points in two channels, temp and depth, start at 2020-12-28 00:00. The weekly
        // test splits these points into weeks.
        ASSERT_EQ(Cli("make-sample " + P("s.DAT") +
                      " --points 300 --channels temp,depth --interval 3600 --start '2020-12-28 00:00:00'")
                      .exitCode,
                  0);
        // The project is named Trip. SetUp checks that its file exists at
        // home/Projects/SFP/Trip/Trip.SFP.
        const CliRun made = Cli("new-project " + P("s.DAT") + " --name Trip");
        ASSERT_EQ(made.exitCode, 0) << made.err;
        sfp_ = dir_ / "home" / "Projects" / "SFP" / "Trip" / "Trip.SFP";
        ASSERT_TRUE(fs::exists(sfp_));
        // There is no -o here. This run makes the signal chart that the list shows as the third
        // candidate, after the two channels of s.DAT.
        const CliRun sig = Cli("signal " + Quote(sfp_.string()));
        ASSERT_EQ(sig.exitCode, 0) << sig.err;
    }
    // Load returns null when the file is not an overlay chart. In that case d still owns the
    // document and frees it. Ownership moves to the returned pointer only after the cast succeeds.
    std::unique_ptr<ws::TOverlayChartData> Load(const std::string& name) {
        ws::ResultDataPtr d = ws::OpenDocument(dir_ / name, ws::LoadFull, ws::AnyKind, nullptr);
        auto* o = dynamic_cast<ws::TOverlayChartData*>(d.get());
        if (!o) return nullptr;
        d.release();
        return std::unique_ptr<ws::TOverlayChartData>(o);
    }
    fs::path sfp_;
};

TEST_F(OverlayCliTest, ListsEveryChannelAndTheSignalChart) {
    const CliRun r = Cli("overlay " + Quote(sfp_.string()) + " --list --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // Channels come first, numbered from 1 within their file; the signal chart follows.
    ASSERT_EQ(j["candidates"].size(), 3u) << r.out;  // temp, depth of the DAT file; the signal chart
    EXPECT_EQ(j["candidates"][0]["signal"], 1);
    EXPECT_EQ(j["candidates"][1]["signal"], 2);
    EXPECT_EQ(j["candidates"][0]["loggerData"], true);
    EXPECT_EQ(j["candidates"][2]["loggerData"], false);
    const std::string line = j["candidates"][0]["line"];
    // rfind(…, 0) == 0 checks that the line starts with "Trip.SFP - ".
    EXPECT_EQ(line.rfind("Trip.SFP - ", 0), 0u) << line;  // the project's file name, "Use Alias" being off
    EXPECT_NE(line.find(" - DAT ("), std::string::npos) << line;
    EXPECT_NE(j["candidates"][2]["line"].get<std::string>().find(" - SIG "), std::string::npos);
}

TEST_F(OverlayCliTest, WeeklyOverlayOfOneChannelAcrossNewYear) {
    // 300 hourly points from Monday 28 Dec 2020: weeks of 168, 132 points, both from that Monday.
    const CliRun r = Cli("overlay " + Quote(sfp_.string()) + " --select s.DAT:2 --remap weekly -o " + P("w.ODX") +
                         " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto chart = Load("w.ODX");
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->DefinitionCount(), 2);
    EXPECT_EQ(chart->PointCount(0), 168);
    EXPECT_EQ(chart->PointCount(1), 132);
    // Both weeks are mapped onto the same start time. The second week's first point keeps its
    // original number: 168 + 1 = 169.
    EXPECT_EQ(chart->Point(1, 0).Time, chart->Point(0, 0).Time);
    EXPECT_EQ(chart->Point(1, 0).Number, 169);
    // The remapped signals are described by week number, "1" and "2", not by channel.
    EXPECT_EQ(chart->Definition(0)->Description, "1");
    EXPECT_EQ(chart->Definition(1)->Description, "2");
    // The history names the logger file and the project once, and the overlay.
    int proj = 0, dat = 0;
    bool ovrl = false;
    // The operation history is expected to hold exactly one PROJ entry and one DAT entry, plus an
    // OVRL entry with the given text.
    for (const auto& e : chart->OperationHistory()) {
        proj += e.Code == "PROJ";
        dat += e.Code == "DAT";
        if (e.Code == "OVRL") {
            EXPECT_EQ(e.Text, "Created an Weekly Overlay Chart from 2 signals");
            ovrl = true;
        }
    }
    EXPECT_EQ(proj, 1);
    EXPECT_EQ(dat, 1);
    EXPECT_TRUE(ovrl);
    const auto j = nlohmann::json::parse(r.out);
    // One selected channel becomes two signals, one per week.
    EXPECT_EQ(j["signals"].size(), 2u);
    // Only the selected s.DAT:2 is marked checked in the JSON candidates.
    EXPECT_EQ(j["candidates"][1]["checked"], true);
    EXPECT_EQ(j["candidates"][0]["checked"], false);
}

TEST_F(OverlayCliTest, InterpolatedOverlayOfTwoSignals) {
    const CliRun r = Cli("overlay " + Quote(sfp_.string()) + " --select s.DAT:1 --select s.DAT:2 --interpolate -o " +
                         P("i.ODX"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // 600 is 2 × 300. Both channels share the same hourly time stamps.
    EXPECT_NE(r.out.find("Wrote 2 signal(s) with 600 point(s)"), std::string::npos) << r.out;
    auto chart = Load("i.ODX");
    ASSERT_TRUE(chart);
    bool found = false;
    for (const auto& e : chart->OperationHistory())
        found |= e.Text == "Created an interpolated Overlay Chart from 2 signals";
    EXPECT_TRUE(found);
}

TEST_F(OverlayCliTest, RefusalsNameTheReasonAndWriteNothing) {
    const std::string p = "overlay " + Quote(sfp_.string());
    struct Case {
        std::string args, message;
    } cases[] = {
        {" --select s.DAT:1 -o " + P("x.ODX"), "Select at least two signals"},
        {" --select s.DAT:1 --remap shift -o " + P("x.ODX"), "Select at least two signals"},
        {" --select s.DAT:9 --remap daily -o " + P("x.ODX"), "no such signal in the project"},
        {" --select nothere.SDX --remap daily -o " + P("x.ODX"), "no such signal in the project"},
        {" --select s.DAT:1 --remap hourly -o " + P("x.ODX"), "--remap: 'hourly'"},
        {" --select s.DAT:1 --remap daily -o " + P("x.SDX"), "must be named *.ODX"},
        {" --select s.DAT:1 --remap daily", "No output file given"},
        {" -o " + P("x.ODX"), "Give --list or at least one --select"},
    };
    // One --select with no --remap, or with shift, is too few signals. s.DAT:9 and nothere.SDX
    // name nothing in the project. hourly is not an accepted --remap value. An output must end in
    // .ODX and must be given at all. Either --list or --select is needed.
    for (const Case& c : cases) {
        const CliRun r = Cli(p + c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // Both names are checked after every case, so a file left by any case also fails the cases
        // after it.
        EXPECT_FALSE(fs::exists(dir_ / "x.ODX"));
        EXPECT_FALSE(fs::exists(dir_ / "x.SDX"));
    }
}

TEST_F(OverlayCliTest, AliasOptionLabelsTheLinesWithTheProjectNameAndTheFileAlias) {
    {
        // The block ends before the CLI runs, so the alias reaches those runs only through what
        // ChangeAlias stores on disk.
        ws::tFileHandler handler;
        ws::TProjectEnvironment env;
        // env keeps a pointer to handler. handler is declared first, so it outlives env and
        // project, which are destroyed in reverse order.
        env.FileHandler = &handler;
        ws::TSingleFileProject project(env);
        project.Load(sfp_);
        ws::TChangeAliasRequest alias;
        // Index 0 is s.DAT, the project's first file.
        alias.Index = 0;  // s.DAT
        alias.Alias = "Harbour logger";
        alias.SaveChart = false;
        ASSERT_TRUE(ws::ChangeAlias(project, alias));
    }
    const CliRun plain = Cli("overlay " + Quote(sfp_.string()) + " --list --json");
    const CliRun aliased = Cli("overlay " + Quote(sfp_.string()) + " --alias --list --json");
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(aliased.exitCode, 0) << aliased.err;
    const auto p = nlohmann::json::parse(plain.out)["candidates"];
    const auto a = nlohmann::json::parse(aliased.out)["candidates"];
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(p.size(), 3u);
    // The caption is read from the output and not rebuilt. Only the parts around it are checked.
    const std::string caption = a[0]["caption"];
    // "Use Alias": the project's name and the file's alias; otherwise the project file's name and the path.
    EXPECT_EQ(a[0]["line"], "Trip - " + caption + " - DAT (Harbour logger)");
    // Without --alias, the parenthesis holds the file path that the candidate reports, not an
    // alias.
    EXPECT_EQ(p[0]["line"], "Trip.SFP - " + caption + " - DAT (" + p[0]["file"].get<std::string>() + ")");
    const std::string signalLine = a[2]["line"];
    EXPECT_EQ(signalLine.rfind("Trip - ", 0), 0u) << signalLine;
    // With --alias, the signal chart's line shows no part of the project folder's path.
    EXPECT_EQ(signalLine.find(sfp_.parent_path().string()), std::string::npos) << signalLine;
    // The selection still names the files, so a chart is built the same way with the option.
    const CliRun built = Cli("overlay " + Quote(sfp_.string()) + " --alias --select s.DAT:1 --select s.DAT:2 -o " +
                             P("a.ODX"));
    ASSERT_EQ(built.exitCode, 0) << built.err;
    auto chart = Load("a.ODX");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->DefinitionCount(), 2);
}

} // namespace
