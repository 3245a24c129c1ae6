// The overlay chart use case on a small project (a 20-point sample logger file, temperature and depth):
// the workbench's road (the open project, the chart handed back) and the command line's (the project
// file, the chart written) give the same chart; the history says where the signals came from.
#include <gtest/gtest.h>

#include "app/change_alias.h"
#include "app/overlay_chart.h"
#include "charts/document_factory.h"
#include "charts/overlay_chart_data.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "support/sample_project.h"
#include "support/temp_dir.h"

namespace {

using namespace ws;

// The workbench road sets only Current, so the chart is handed back in memory, nothing is written
// and the chart points at the open project. The command-line road names the project file, a data
// root and an output, so the chart is written and then reopened here. The rest of the test
// compares the two charts definition by definition, point by point and history entry by history
// entry.
TEST(OverlayChartUseCase, BothRoadsGiveTheSameChart) {
    wstest::TempDir dir("overlay_app");
    wstest::SampleProject sample(dir.path());
    ASSERT_TRUE(sample.project);

    // Both roads start from this request: channels 1 and 2 of s.DAT, cut into bursts of 8 points.
    TOverlayChartRequest request;
    request.Select = {{"s.DAT", 1}, {"s.DAT", 2}};
    request.Options.Remap.Remap = TOverlayRemap::Burst;
    request.Options.Remap.BurstCount = 8;

    // Each road works on its own copy, so the fields it sets (Current here, Project, DataRoot and
    // Output below) never leak into the other road's request.
    TOverlayChartRequest workbench = request;
    workbench.Current = sample.project.get();
    const TOverlayChartResult held = CreateOverlayChart(workbench);
    ASSERT_TRUE(held.Chart);
    EXPECT_TRUE(held.Written.empty());
    EXPECT_EQ(held.Chart->Project(), sample.project.get());

    TOverlayChartRequest cli = request;
    cli.Project = sample.project->FileName();
    cli.DataRoot = dir.path() / "home";
    cli.Output = dir.path() / "b.ODX";
    const TOverlayChartResult written = CreateOverlayChart(cli);
    EXPECT_EQ(written.Written, cli.Output);
    // AnyKind lets the factory pick the document type from the file; the dynamic_cast yields null
    // unless the written file came back as an overlay chart, and the ASSERT then stops the test
    // before any dereference.
    ResultDataPtr loaded = OpenDocument(cli.Output, LoadFull, AnyKind, nullptr);
    auto* file = dynamic_cast<TOverlayChartData*>(loaded.get());
    ASSERT_TRUE(file);

    // 20 points in bursts of 8: 8, 8, 4 per channel.
    TOverlayChartData& a = *held.Chart;
    ASSERT_EQ(a.DefinitionCount(), 6);
    ASSERT_EQ(file->DefinitionCount(), 6);
    // Definitions are named channel-burst: channel 1 gives 1-1, 1-2, 1-3 with 8, 8 and 4 points,
    // and channel 2 gives 2-1, 2-2, 2-3 with the same sizes.
    const int sizes[] = {8, 8, 4, 8, 8, 4};
    const char* names[] = {"1-1", "1-2", "1-3", "2-1", "2-2", "2-3"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a.PointCount(i), sizes[i]);
        EXPECT_EQ(a.Definition(i)->Description, names[i]);
        EXPECT_EQ(file->Definition(i)->Description, names[i]);
        EXPECT_EQ(file->Definition(i)->FileSource, a.Definition(i)->FileSource);
        ASSERT_EQ(file->PointCount(i), a.PointCount(i));
        for (int k = 0; k < a.PointCount(i); ++k) {
            // Within each definition, point k is expected at Time k + 1, so every burst's first
            // point sits at Time 1.
            EXPECT_EQ(file->Point(i, k).Time, double(k + 1));
            EXPECT_EQ(file->Point(i, k).Value, a.Point(i, k).Value);
            EXPECT_EQ(file->Point(i, k).Number, a.Point(i, k).Number);
        }
    }
    ASSERT_EQ(file->OperationHistory().size(), a.OperationHistory().size());
    for (size_t i = 0; i < a.OperationHistory().size(); ++i) {
        EXPECT_EQ(file->OperationHistory()[i].Code, a.OperationHistory()[i].Code);
        EXPECT_EQ(file->OperationHistory()[i].Text, a.OperationHistory()[i].Text);
    }
    // PROJ and DAT once each although two channels of the file were taken; then the overlay block.
    const auto& h = a.OperationHistory();
    ASSERT_GE(h.size(), 9u);
    EXPECT_EQ(h[0].Code, "PROJ");
    EXPECT_EQ(h[1].Code, "DAT");
    EXPECT_EQ(h[1].Text, "DAT file: s.DAT");
    // The signal count in this line is the number of definitions (2 channels × 3 bursts = 6), not
    // the number of channels chosen.
    EXPECT_EQ(h[2].Text, "Created an Burst Overlay Chart from 6 signals");
    EXPECT_EQ(h[3].Text, std::string(66, '-'));
    EXPECT_EQ(h[6].Text.substr(0, 12), "Created at: ");
    EXPECT_NE(h[6].Text.find("00:00:00"), std::string::npos);
    EXPECT_EQ(h[8].Text, "Signal information");
    // Each signal's block opens with an ORIGn entry, followed by its Start and Points lines. ORIG0
    // sits at index 9 and ORIG1 at index 14, so each block spans five entries, and the history
    // ends with a SEP entry.
    EXPECT_EQ(h[9].Code, "ORIG0");
    EXPECT_EQ(h[9].Text.substr(0, 2), "1-");
    EXPECT_NE(h[9].Text.find(" origins from s.DAT"), std::string::npos);
    EXPECT_EQ(h[10].Text.substr(0, 8), " Start: ");
    EXPECT_EQ(h[13].Text, " Points: 8");
    EXPECT_EQ(h[14].Code, "ORIG1");
    EXPECT_EQ(h.back().Code, "SEP");
}

// One channel with the Daily remap: every definition must share the unit of the first, and Points
// counts all 20 points of that channel.
TEST(OverlayChartUseCase, OnlyTheChosenChannelIsCopiedAndEmptySelectionsAreRefused) {
    wstest::TempDir dir("overlay_app2");
    wstest::SampleProject sample(dir.path());
    TOverlayChartRequest r;
    r.Current = sample.project.get();
    r.Select = {{"s.DAT", 2}};
    r.Options.Remap.Remap = TOverlayRemap::Daily;
    const TOverlayChartResult out = CreateOverlayChart(r);
    for (int i = 0; i < out.Chart->DefinitionCount(); ++i)
        EXPECT_EQ(out.Chart->Definition(i)->UnitName(), out.Chart->Definition(0)->UnitName());
    EXPECT_EQ(out.Points, 20);

    r.Select.clear();
    // An empty selection is refused, and so is channel 3, which the two-channel sample file does
    // not have.
    EXPECT_THROW(CreateOverlayChart(r), Error);
    r.Select = {{"s.DAT", 3}};
    EXPECT_THROW(CreateOverlayChart(r), Error);
    // From these cases: a single signal is refused with None or Shift but allowed with Weekly, two
    // signals are allowed with None, and zero signals are refused even with Burst.
    EXPECT_FALSE(OverlaySelectionAllowed(1, TOverlayRemap::None));
    EXPECT_FALSE(OverlaySelectionAllowed(1, TOverlayRemap::Shift));
    EXPECT_TRUE(OverlaySelectionAllowed(1, TOverlayRemap::Weekly));
    EXPECT_TRUE(OverlaySelectionAllowed(2, TOverlayRemap::None));
    EXPECT_FALSE(OverlaySelectionAllowed(0, TOverlayRemap::Burst));
}

// The alias is set on file 0 without saving a chart; ListOnly requests return the candidate list
// instead of building a chart.
TEST(OverlayChartUseCase, UseAliasLabelsTheCandidatesOnBothRoads) {
    wstest::TempDir dir("overlay_app_alias");
    wstest::SampleProject sample(dir.path());
    ASSERT_TRUE(sample.project);
    TChangeAliasRequest alias;
    alias.Index = 0;
    alias.Alias = "Harbour logger";
    alias.SaveChart = false;
    ASSERT_TRUE(ChangeAlias(*sample.project, alias));

    TOverlayChartRequest workbench;
    workbench.Current = sample.project.get();
    workbench.ListOnly = true;
    TOverlayChartRequest cli = workbench;
    // Clearing Current makes the command-line road load the project from its file, so it sees the
    // alias only if the alias reached the project file.
    cli.Current = nullptr;
    cli.Project = sample.project->FileName();
    cli.DataRoot = dir.path() / "home";

    struct Road {
        const char* name;
        TOverlayChartRequest request;
    };
    // The Road is taken by value, so setting UseAlias changes a copy and leaves the workbench and
    // cli templates as built.
    for (Road road : {Road{"workbench", workbench}, Road{"cli", cli}}) {
        for (bool useAlias : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (useAlias ? " with alias" : " without alias"));
            road.request.UseAlias = useAlias;
            const TOverlayChartResult r = CreateOverlayChart(road.request);
            ASSERT_EQ(r.Candidates.size(), 2u);  // temperature and depth of s.DAT
            for (const TOverlayCandidate& c : r.Candidates) {
                // With the alias: the project's name and the file's alias; without: the project file's
                // name and the data file's full path.
                const std::string project = useAlias ? "Demo" : "Demo.SFP";
                const std::string file = useAlias ? "Harbour logger" : c.FullPath.string();
                EXPECT_EQ(c.ProjectLabel, project);
                EXPECT_EQ(c.FileLabel, file);
                EXPECT_EQ(c.LineText(), project + " - " + c.SignalCaption + " - DAT (" + file + ")");
            }
        }
    }
}

// SetRegional resets the regional settings to their defaults before the texts are compared,
// because BpmCursorText formats numbers. In the cases, n is the distance between the cursors,
// order-independent (10 and 110 give 100) and 1 when they coincide. The BPM is printed with two
// decimals, so 2142.857... appears as 2142.86.
TEST(OverlayChartUseCase, BpmBetweenTheTwoCursors) {
    SetRegional(RegionalSettings{});
    // Hand computation: fs * 60 / n.
    struct Case {
        int64_t first, second;
        int32_t fs;
        int64_t samples;
        double bpm;
        const char* text;
    } cases[] = {
        {10, 110, 100, 100, 60.0, "BPM 60.00\nNr. Samples 100\nfs 100"},      // 100 * 60 / 100
        {110, 10, 100, 100, 60.0, "BPM 60.00\nNr. Samples 100\nfs 100"},      // order does not matter
        {5, 12, 250, 7, 15000.0 / 7, "BPM 2142.86\nNr. Samples 7\nfs 250"},   // 250 * 60 / 7 = 2142.857...
        {3, 3, 200, 1, 12000.0, "BPM 12000.00\nNr. Samples 1\nfs 200"},        // cursors together: n = 1
        {0, 3, 0, 3, 0.0, "BPM 0.00\nNr. Samples 3\nfs 0"},                    // no sampling frequency stored
    };
    for (const Case& c : cases) {
        const TCursorBpm bpm = BpmBetweenCursors(c.first, c.second, c.fs);
        EXPECT_EQ(bpm.Samples, c.samples);
        EXPECT_EQ(bpm.SamplingFrequency, c.fs);
        EXPECT_DOUBLE_EQ(bpm.Bpm, c.bpm);
        EXPECT_EQ(BpmCursorText(bpm), c.text);
    }
}

} // namespace
