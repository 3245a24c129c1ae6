// Event detection called as the workbench and the command-line tool call it, on the fixture
// tests/data/events/levels.dat: temperatures 1, 1, 5, 5, 1, 3 at one-minute steps, and a depth
// channel without any value.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/event_detection.h"
#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "core/errors.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

// Each test builds requests from Request(), which points at the fixture chart and puts the data
// root and output file under the fixture's temp folder. The request names no level source or kind;
// each case adds those. ui_ collects the messages the detection shows, so tests can check for
// warnings.
class EventDetectionTest : public ::testing::Test {
protected:
    TEventDetectionRequest Request(const std::string& output) const {
        TEventDetectionRequest r;
        r.Chart = std::filesystem::path(WS_TEST_DATA) / "events" / "levels.dat";
        // Level templates saved by one run are found by later runs of the same test through this
        // data root.
        r.DataRoot = dir_.path() / "home";
        r.Output = dir_.path() / output;
        return r;
    }
    wstest::TempDir dir_{"app-event-detection"};
    wstest::TRecordingUserInterface ui_;
};

TEST_F(EventDetectionTest, DetectsTheEventsOfTheSignalAndWritesThem) {
    struct Case {
        const char* name;
        std::optional<TEventDetectionKind> kind;
        std::string levels;
        int32_t autoLevels;
        int32_t events, types;
        std::vector<double> lower;
    };
    // Band levels of 1, 1, 5, 5, 1, 3 with L = (0, 3): 1, 1, 2, 2, 1, 2, four stretches of two levels.
    // Slope runs with L = (0, 3), amplitude 2: flat, rise 1->5, flat, fall 5->1, rise 1->3.
    // Two even levels over 1..5 have the lower bounds 1 and 3: the same stretches as (0, 3).
    const Case cases[] = {
        {"ambient", std::nullopt, "0:3,3:10", 0, 4, 2, {0, 3}},
        {"slope", TEventDetectionKind::Behavioral, "0:3,3:10", 0, 5, 3, {0, 3}},
        {"automatic", TEventDetectionKind::Ambient, "", 2, 4, 2, {1, 3}},
        {"manual", TEventDetectionKind::Manual, "", 0, 0, 0, {}},
    };
    // The first case sets no kind and gets the band result of the given levels. The automatic case
    // splits 1..5 into two even levels of width 2, with lower bounds 1 and 3. Manual detects no
    // events and no types.
    for (const Case& c : cases) {
        TEventDetectionRequest r = Request(std::string(c.name) + ".ESX");
        r.Kind = c.kind;
        r.Levels = c.levels;
        r.AutoLevels = c.autoLevels;
        const TEventDetectionResult result = RunEventDetection(r, ui_);
        EXPECT_EQ(result.Events, c.events) << c.name;
        EXPECT_EQ(result.Types, c.types) << c.name;
        EXPECT_EQ(result.Levels, c.lower) << c.name;
        EXPECT_EQ(result.Written, r.Output) << c.name;

        // The file holds what the result says.
        ResultDataPtr written = OpenDocument(r.Output, LoadFull, KindBit(TFileKind::ESX), nullptr);
        auto* chart = dynamic_cast<TSignalEventChartData*>(written.get());
        ASSERT_NE(chart, nullptr) << c.name;
        EXPECT_EQ(chart->EventCount(), c.events) << c.name;
        EXPECT_EQ(chart->EventDefinitionCount(), c.types) << c.name;
    }
    // No case gives a warning or other message.
    EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(EventDetectionTest, AnUnsoundRequestGivesTheCommandsMessageAndWritesNothing) {
    struct Case {
        const char* name;
        void (*change)(TEventDetectionRequest&);
        std::string message;
    };
    const Case cases[] = {
        {"two level sources", [](TEventDetectionRequest& r) { r.Levels = "0:3,3:10"; r.AutoLevels = 3; },
         "Choose one of --levels, --template and --auto-levels"},
        {"manual with levels", [](TEventDetectionRequest& r) { r.Kind = TEventDetectionKind::Manual; r.Levels = "0:3,3:10"; },
         "--manual detects nothing: it takes no levels"},
        {"nothing to detect by", [](TEventDetectionRequest&) {}, "Choose --levels, --template, --slope or --manual"},
        {"no output", [](TEventDetectionRequest& r) { r.Levels = "0:3,3:10"; r.Output.clear(); },
         "No output file given (-o)"},
        {"short slope runs", [](TEventDetectionRequest& r) { r.Kind = TEventDetectionKind::Behavioral; r.MinPoints = 1; },
         "--min-points must be between 2 and 1000"},
        {"amplitude text", [](TEventDetectionRequest& r) { r.Kind = TEventDetectionKind::Behavioral; r.MinAmplitude = "abc"; },
         "'abc' is not a valid floating point value"},
        // The detector would take a negative threshold as its magnitude.
        {"negative amplitude", [](TEventDetectionRequest& r) { r.Kind = TEventDetectionKind::Behavioral; r.MinAmplitude = "-5"; },
         "--min-amplitude must be a number of 0 or more, not '-5'"},
        {"cut too long", [](TEventDetectionRequest& r) { r.Kind = TEventDetectionKind::Ambient; r.Cut = 40001; },
         "--cut must be between 0 and 40000"},
        {"missing template", [](TEventDetectionRequest& r) { r.TemplateName = "Missing"; },
         "No level template is named \"Missing\""},
        {"one automatic level", [](TEventDetectionRequest& r) { r.AutoLevels = 1; },
         "--auto-levels must be between 2 and 100"},
        {"manual template", [](TEventDetectionRequest& r) { r.Kind = TEventDetectionKind::Manual; r.SaveTemplate = "T"; },
         "--manual has no levels to save as a template"},
        {"signal out of range", [](TEventDetectionRequest& r) { r.Levels = "0:3,3:10"; r.Signal = 2; },
         "Signal index 2 is out of range: the chart has 2 signal(s)"},
        {"empty signal", [](TEventDetectionRequest& r) { r.Levels = "0:3,3:10"; r.Signal = 1; }, "Signal 1 has no points"},
        {"intersecting levels", [](TEventDetectionRequest& r) { r.Levels = "0:3,2:10"; },
         "Error, levels L1 and L2 intersect"},
    };
    // Each case changes the bare request from Request(). Left unchanged, it lacks a level source
    // and gives the "nothing to detect by" message.
    for (const Case& c : cases) {
        TEventDetectionRequest r = Request("bad.ESX");
        c.change(r);
        try {
            RunEventDetection(r, ui_);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        // After an error no output file exists, so checks run before anything is written.
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "bad.ESX")) << c.name;
    }
}

TEST_F(EventDetectionTest, StoresTheLevelTableAsATemplateAndKeepsAnExistingOneUnlessToldToReplaceIt) {
    TEventDetectionRequest save = Request("a.ESX");
    save.Levels = "0:3,3:10";
    save.SaveTemplate = "Warm";
    save.TemplateDescription = "two levels";
    // The level text is both used for detection and stored under the name Warm in the data root.
    const TEventDetectionResult stored = RunEventDetection(save, ui_);
    EXPECT_TRUE(stored.TemplateStored);
    EXPECT_FALSE(stored.TemplateKept);

    // The stored table detects as the text did.
    TEventDetectionRequest use = Request("b.ESX");
    use.TemplateName = "Warm";
    const TEventDetectionResult fromTemplate = RunEventDetection(use, ui_);
    EXPECT_EQ(fromTemplate.Levels, (std::vector<double>{0, 3}));
    EXPECT_EQ(fromTemplate.Events, 4);

    // The same name again: kept, with a warning before the chart is written.
    TEventDetectionRequest again = Request("c.ESX");
    again.Levels = "0:2,2:10";
    again.SaveTemplate = "Warm";
    // A second save under an existing name keeps the old table unless OverwriteTemplate is set. It
    // warns once through the interface, and the Warm template still yields levels 0 and 3.
    const TEventDetectionResult kept = RunEventDetection(again, ui_);
    EXPECT_TRUE(kept.TemplateKept);
    EXPECT_FALSE(kept.TemplateStored);
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_EQ(ui_.Messages[0].Caption, "Warning");
    EXPECT_EQ(ui_.Messages[0].Text, "the level template \"Warm\" exists and was kept (--overwrite-template replaces it)");
    EXPECT_EQ(RunEventDetection(use, ui_).Levels, (std::vector<double>{0, 3}));

    again.OverwriteTemplate = true;
    // With OverwriteTemplate the new table 0:2,2:10 replaces the old one, so later use of Warm
    // gives lower bounds 0 and 2.
    EXPECT_TRUE(RunEventDetection(again, ui_).TemplateStored);
    EXPECT_EQ(RunEventDetection(use, ui_).Levels, (std::vector<double>{0, 2}));
}

} // namespace
} // namespace ws
