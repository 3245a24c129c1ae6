// The multi-event chart called directly, from two event charts of tests/data/events/levels.dat
// (temperatures 1, 1, 5, 5, 1, 3): level events (4 events, 2 types) and slope events (5 events,
// 3 types).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/event_detection.h"
#include "app/multi_event.h"
#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "core/errors.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

// Detect runs event detection of the given kind on levels.dat with the levels "0:3,3:10" and
// returns the path of the chart it wrote; ui_ is shared by detection and the multi-event run.
class MultiEventTest : public ::testing::Test {
protected:
    std::filesystem::path Detect(const std::string& name, TEventDetectionKind kind) {
        TEventDetectionRequest r;
        r.Chart = std::filesystem::path(WS_TEST_DATA) / "events" / "levels.dat";
        r.Kind = kind;
        r.Levels = "0:3,3:10";
        r.Output = dir_.path() / name;
        RunEventDetection(r, ui_);
        return r.Output;
    }
    wstest::TempDir dir_{"app-multi-event"};
    wstest::TRecordingUserInterface ui_;
};

TEST_F(MultiEventTest, CombinesTheChartsIntoOneMultiEventChart) {
    TMultiEventRequest r;
    r.Charts = {Detect("s.ESX", TEventDetectionKind::Behavioral), Detect("l.ESX", TEventDetectionKind::Ambient)};
    r.Output = dir_.path() / "m.MEX";
    // The two kinds give charts of different size, so the totals below count the types and events
    // of both.
    const TMultiEventResult result = RunMultiEvent(r, ui_);
    // One signal per chart; the types and events of both: 3 + 2 types, 5 + 4 events.
    EXPECT_EQ(result.Signals, 2);
    EXPECT_EQ(result.Types, 5);
    EXPECT_EQ(result.Events, 9);
    EXPECT_EQ(result.Written, r.Output);
    // Reopening with only MEX allowed checks the written file's kind, and its 9 events show that
    // none was lost or merged.
    ResultDataPtr written = OpenDocument(r.Output, LoadFull, KindBit(TFileKind::MEX), nullptr);
    auto* mex = dynamic_cast<TMultiEventChartData*>(written.get());
    ASSERT_NE(mex, nullptr);
    EXPECT_EQ(mex->EventCount(), 9);
}

TEST_F(MultiEventTest, NeedsTwoEventChartsAndWritesNothingOtherwise) {
    struct Case {
        const char* name;
        std::vector<std::filesystem::path> charts;
        std::string message;
    };
    // One detected chart is reused by the cases below and by the request without output.
    const std::filesystem::path one = Detect("one.ESX", TEventDetectionKind::Ambient);
    const Case cases[] = {
        {"one chart", {one}, "At least two event charts are needed for a multi-event chart"},
        {"no chart", {}, "At least two event charts are needed for a multi-event chart"},
    };
    for (const Case& c : cases) {
        TMultiEventRequest r;
        r.Charts = c.charts;
        r.Output = dir_.path() / "bad.MEX";
        try {
            RunMultiEvent(r, ui_);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        // The output file must never be created for a refused request.
        EXPECT_FALSE(std::filesystem::exists(r.Output)) << c.name;
    }
    TMultiEventRequest noOutput;
    noOutput.Charts = {one, one};
    // Two copies of the same chart but no Output must still throw; only the type of the error is
    // checked.
    EXPECT_THROW(RunMultiEvent(noOutput, ui_), Error);
}

} // namespace
} // namespace ws
