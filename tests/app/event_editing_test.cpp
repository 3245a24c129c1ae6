// Event editing called directly, on the level events of tests/data/events/levels.dat (temperatures
// 1, 1, 5, 5, 1, 3 at one-minute steps from 2009-06-01 12:00): with levels 0:3,3:10 the rows are
// TL1 12:00-12:01, TL2 12:01-12:03, TL1 12:03-12:04, TL2 12:04-12:05.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/event_detection.h"
#include "app/event_editing.h"
#include "core/errors.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

class EventEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEventDetectionRequest r;
        r.Chart = std::filesystem::path(WS_TEST_DATA) / "events" / "levels.dat";
        r.Levels = "0:3,3:10";
        r.Output = chart_;
        wstest::TRecordingUserInterface ui;
        RunEventDetection(r, ui);
    }
    wstest::TempDir dir_{"app-event-editing"};
    std::filesystem::path chart_ = dir_.path() / "a.ESX";
};

TEST_F(EventEditingTest, EditsRunInOrderAndTheTableShowsTheResult) {
    TEventEditingRequest r;
    r.Chart = chart_;
    r.Edits = {{TEventEditKind::NewType, "Dive,Depth,clRed"},
               {TEventEditKind::Add, "Dive,2009-06-01T12:02:00,@5"},
               {TEventEditKind::Remove, "1"},
               {TEventEditKind::EditType, "TL2,High"}};
    r.Output = dir_.path() / "b.ESX";
    r.Table = true;
    const TEventEditingResult result = RunEventEditing(r);
    EXPECT_TRUE(result.Saved);
    EXPECT_EQ(result.Written, r.Output);
    EXPECT_EQ(result.Types, 3);
    ASSERT_EQ(result.Table.size(), 4u);
    // Row 1 (TL1 12:00-12:01) went; the Dive event starting 12:02 sits after the event starting 12:01.
    EXPECT_EQ(result.Table[0].Type, "High");
    EXPECT_EQ(result.Table[1].Type, "Dive");
    EXPECT_EQ(result.Table[1].Player, "Depth");
    // The Dive event covers the values 5, 5, 1, 3 (12:02 to point 5 at 12:05): amplitude 5 - 1 = 4.
    EXPECT_EQ(static_cast<double>(result.Table[1].Amplitude), 4.0);
    EXPECT_EQ(result.Events, 4);

    // The original stays as it was; the copy opens with the edits.
    TEventEditingRequest look;
    look.Chart = r.Output;
    look.Table = true;
    const TEventEditingResult copy = RunEventEditing(look);
    EXPECT_FALSE(copy.Saved);
    ASSERT_EQ(copy.Table.size(), 4u);
    EXPECT_EQ(copy.Table[1].Type, "Dive");
    look.Chart = chart_;
    EXPECT_EQ(RunEventEditing(look).Table[0].Type, "TL1");
}

TEST_F(EventEditingTest, AFailingEditWritesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        std::vector<TEventEdit> edits;
        std::string message;
    };
    const Case cases[] = {
        {"row out of range", {{TEventEditKind::Remove, "1"}, {TEventEditKind::Remove, "99"}}, "No event row 99 (rows are 1 to 3)"},
        {"backwards event", {{TEventEditKind::Add, "TL1,2009-06-01T12:03:00,2009-06-01T12:02:00"}},
         "The event must end after it starts: TL1,2009-06-01T12:03:00,2009-06-01T12:02:00"},
        {"no such point", {{TEventEditKind::Add, "TL1,@1,@99"}}, "No point @99 in the chart's signal"},
        {"no such type", {{TEventEditKind::DeleteType, "Nope"}}, "No event type \"Nope\""},
        {"bad colour", {{TEventEditKind::NewType, "X,Y,notacolour"}}, "'notacolour' is not a colour"},
        {"too few parts", {{TEventEditKind::EditType, "TL1"}}, "--edit-type takes TYPE,NEWNAME[,PARAMETER[,COLOR]]"},
        // A second type of a name would make the name address two types.
        {"type name exists", {{TEventEditKind::NewType, "TL2,Other"}},
         "An event type named \"TL2\" exists already (--edit-type changes it)"},
        // The signal runs from 12:00 to 12:05.
        {"event before the signal", {{TEventEditKind::Add, "TL1,2009-06-01T11:59:59,@1"}},
         "The event TL1,2009-06-01T11:59:59,@1 lies outside the signal's time span (2009-06-01T12:00:00.000 to "
         "2009-06-01T12:05:00.000)"},
        {"event after the signal", {{TEventEditKind::Add, "TL1,@4,2009-06-02T00:00:00"}},
         "The event TL1,@4,2009-06-02T00:00:00 lies outside the signal's time span (2009-06-01T12:00:00.000 to "
         "2009-06-01T12:05:00.000)"},
    };
    const std::string before = wstest::ReadAll(chart_);
    for (const Case& c : cases) {
        TEventEditingRequest r;
        r.Chart = chart_;
        r.Edits = c.edits;
        try {
            RunEventEditing(r);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        EXPECT_EQ(wstest::ReadAll(chart_), before) << c.name;
    }
}

TEST_F(EventEditingTest, WithoutEditsOrOutputNothingIsSaved) {
    const std::string before = wstest::ReadAll(chart_);
    TEventEditingRequest r;
    r.Chart = chart_;
    // Nothing to do at all is refused rather than ending well having done nothing.
    try {
        RunEventEditing(r);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Nothing to do: give an edit (--add, --remove, --new-type, --edit-type, "
                                         "--delete-type), --table or an output (-o)");
    }
    // The table alone reads the chart and saves nothing.
    r.Table = true;
    const TEventEditingResult result = RunEventEditing(r);
    EXPECT_FALSE(result.Saved);
    EXPECT_EQ(result.Table.size(), 4u);
    EXPECT_EQ(result.Events, 4);
    EXPECT_EQ(wstest::ReadAll(chart_), before);
}

} // namespace
} // namespace ws
