// The "Multiple Events" operation and its source dialog logic.
#include <gtest/gtest.h>

#include <algorithm>

#include "charts/event_signal_chart_data.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "events/operation_multiple_event.h"
#include "model/signal_definition_manager.h"
#include "support/recording_ui.h"

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace ws {
namespace operation_multiple_event_test_file {
namespace {

constexpr double kT0 = 40000.0;  // 2009-07-06
// One tick is 1/1024 of a day, since TDateTime counts days.
constexpr double kTick = 1.0 / 1024.0;
double T(double k) { return kT0 + k * kTick; }

// Builds one event chart: a temperature signal of `points` samples valued 1.5·k, one event type
// per name with id t and colour 0x10·t, the file name, and one "SGNL" history entry.
std::unique_ptr<TSignalEventChartData> Chart(const std::string& file, const std::vector<std::string>& types, int points) {
    auto c = std::make_unique<TSignalEventChartData>();
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = "Sig " + file;
    c->Definitions().Add(std::move(d));
    c->PointArrays().Add(std::make_unique<ArrayOfSignalPoint>());
    for (int k = 0; k < points; ++k) c->AppendPoint(k, T(k), k * 1.5);
    for (size_t t = 0; t < types.size(); ++t)
        c->AddEventDefinition(types[t], "Celsius", static_cast<int32_t>(t), static_cast<int32_t>(0x10 * t));
    c->SetFileName(file);
    c->AddHistory(file, "SGNL", "from " + file);
    return c;
}

class MultiEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        a_ = Chart("A.ESX", {"T+", "T-"}, 4);
        // The duplicate names show whether types are mapped by position rather than by name.
        b_ = Chart("B.ESX", {"X", "X"}, 3);  // two types of the same name
        a_->AppendEvent(1, T(0), T(1), 2.5, 1);
        a_->AppendEvent(0, T(1), T(3), 3, 2);
        b_->AppendEvent(0, T(0), T(2), 1, 0);
        b_->AppendEvent(1, T(1), T(2), 4, -1);
        b_->AppendEvent(7, T(1), T(2), 4, -1);  // a type the chart does not have: left out
    }
    std::unique_ptr<TSignalEventChartData> a_, b_;
};

TEST_F(MultiEventTest, CombinesSignalsTypesEventsAndWritesTheHistoryBlock) {
    // Signals, headers, types and events of the sources are appended in source order.
    auto mex = CombineEventCharts({a_.get(), b_.get()}, nullptr);
    ASSERT_EQ(mex->DefinitionCount(), 2);
    EXPECT_EQ(mex->Definition(1)->Description, "Sig B.ESX");
    EXPECT_EQ(mex->PointCount(0), 4);
    EXPECT_EQ(mex->PointCount(1), 3);
    // Point 3 of chart A has the value 3 × 1.5.
    EXPECT_EQ(mex->Point(0, 3).Value, 4.5);
    ASSERT_EQ(mex->Headers().Count(), 2);
    EXPECT_EQ(mex->Header(1)->Recorder, "B.ESX");
    std::vector<std::string> names;
    for (const auto& d : mex->EventDefinitions()) names.push_back(d->Name + "#" + std::to_string(d->Id));
    // Names gain the 1-based source number as a prefix. Ids are renumbered consecutively across
    // sources, so B's ids 0 and 1 become 2 and 3.
    EXPECT_EQ(names, (std::vector<std::string>{"1T+#0", "1T-#1", "2X#2", "2X#3"}));
    // The colour comes from B's second type, whose source colour was 0x10 × 1.
    EXPECT_EQ(mex->EventDefinition(3)->Color, 0x10);
    // Five events were appended, but the type-7 event of B had no definition and is dropped.
    ASSERT_EQ(mex->EventCount(), 4);
    // Types are mapped by position: the second "X" keeps its own events.
    EXPECT_EQ(mex->Event(0)->Type, 1);
    EXPECT_EQ(mex->Event(1)->Type, 0);
    EXPECT_EQ(mex->Event(2)->Type, 2);
    // B's type 1 maps to the combined id 3.
    EXPECT_EQ(mex->Event(3)->Type, 3);
    EXPECT_EQ(mex->Event(3)->AmplitudeValue(), 4);
    // Amplitude and level are carried over unchanged, including the negative level.
    EXPECT_EQ(mex->Event(3)->Level, -1);

    // History: both sources' entries, then the block chained under "UnSaved".
    const THistoryList& h = mex->OperationHistory();
    ASSERT_GE(h.size(), 3u);
    EXPECT_EQ(h[0].Text, "from A.ESX");
    EXPECT_EQ(h[1].Text, "from B.ESX");
    EXPECT_EQ(h[2].Code, "MEV");
    EXPECT_EQ(h[2].Text, "Created a Multi Event Chart from 2 signals");
    EXPECT_EQ(h[2].Source, "B.ESX\\UnSaved");
    // Returns the text of the first entry with the code, or "(none)".
    auto find = [&](const std::string& code) -> std::string {
        for (const auto& e : h)
            if (e.Code == code) return e.Text;
        return "(none)";
    };
    // Code suffixes use the 0-based signal index, while the header text counts from 1.
    EXPECT_EQ(find("SHEAD1"), "Signal 2");
    EXPECT_EQ(find("SNAME0"), "- Name: Sig A.ESX");
    EXPECT_EQ(find("SORIG1"), "- Origin: B.ESX");
    EXPECT_EQ(find("SPARAM0"), "- Parameter: Temperature");
    EXPECT_EQ(find("SUNIT0"), "- Unit: Celsius");
    EXPECT_EQ(find("SSTART0"), "- Starts at: " + FormatDateTime("ddddd tt", T(0)));
    EXPECT_EQ(find("SEND1"), "- Ends at: " + FormatDateTime("ddddd tt", T(2)));
    // Three ticks are 253.125 s.
    EXPECT_EQ(find("SDUR0"), "- Duration: 00:04:13");
    // The entry for combined type id 3 shows its prefixed name.
    EXPECT_EQ(find("E3"), "2X:");
    EXPECT_EQ(h.back().Code, "SEP");
}

TEST_F(MultiEventTest, RunsAsAnOperationWithItsFiveSteps) {
    wstest::TRecordingUserInterface ui;
    TOperationMultipleEventData input;
    input.Charts = {a_.get(), b_.get()};
    input.AskUser = false;
    input.ShowResult = true;
    TOperationOutcome out = ExecuteOperation(ui, [](TFunctionStatus& s) { return std::make_unique<TOperationMultipleEvent>(s); }, input);
    ASSERT_EQ(out.Kind, TOperationOutcomeKind::Completed) << out.Message;
    ASSERT_EQ(ui.Opened.size(), 1u);
    EXPECT_NE(dynamic_cast<TMultiEventChartData*>(ui.Opened[0].get()), nullptr);
    EXPECT_EQ(ui.ParameterRequests, 0);
    const std::vector<std::string> lines = ui.TopLines();
    // Only steps 1, 3 and 5 are checked among the recorded top lines.
    for (const char* line : {"Multiple Events (1/5): Validate Input Data", "Multiple Events (3/5): Combining Events",
                             "Multiple Events (5/5): Finalizing Result"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;

    // One chart is not enough: the operation fails with its message and leaves no result.
    wstest::TRecordingUserInterface ui2;
    TOperationMultipleEventData one;
    one.Charts = {a_.get()};
    one.AskUser = true;  // the dialog is asked for first
    TOperationOutcome failed = ExecuteOperation(ui2, [](TFunctionStatus& s) { return std::make_unique<TOperationMultipleEvent>(s); }, one);
    EXPECT_EQ(failed.Kind, TOperationOutcomeKind::Failed);
    EXPECT_EQ(failed.Message, "At least two event charts are needed for a multi-event chart");
    EXPECT_EQ(ui2.ParameterRequests, 1);
    EXPECT_TRUE(ui2.Opened.empty());
}

TEST(MultiEventSourceListTest, FiltersCaptionsChecksAndTheModifiedQuestion) {
    // Entries are path, alias, project and the open-and-modified flag. The final true selects
    // aliases as captions, falling back to the file name.
    TMultiEventSourceList list({{"/p/A.ESX", "Dive A", "Trip", false},
                                {"/p/B.ESX", "", "Trip", true},
                                {"/q/C.ESX", "Dive C", "Other", false}},
                               true);
    // "All Projects" comes first, then one "+" filter per project in first-seen order.
    EXPECT_EQ(list.Filters(), (std::vector<std::string>{"* All Projects", "+ Trip", "+ Other"}));
    EXPECT_EQ(list.Caption(0), "Dive A");
    EXPECT_EQ(list.Caption(1), "B.ESX");  // no alias: the file name
    list.SetFilter(2);
    EXPECT_EQ(list.Visible(), (std::vector<int32_t>{2}));
    list.SetFilter(0);
    EXPECT_EQ(list.Visible().size(), 3u);

    // An unmodified file is checked without a question, so both callbacks may be null.
    EXPECT_TRUE(list.SetChecked(0, true, nullptr, nullptr));
    // A single checked file is not enough for OK.
    EXPECT_FALSE(list.OkEnabled());
    int saved = 0;
    std::string asked;
    auto ask = [&](DialogButton b) {
        return [&asked, b](const UserMessage& m) {
            asked = m.Caption + ": " + m.Text;
            return b;
        };
    };
    // Cancel leaves the open, modified file unchecked; OK saves it and checks it.
    EXPECT_FALSE(list.SetChecked(1, true, ask(DialogButton::Cancel), [&](int32_t) { ++saved; }));
    EXPECT_EQ(asked, "File modified: File is currently open and modified, do you wish to save it now?");
    EXPECT_EQ(saved, 0);
    // The save callback receives the entry index; after saving, the file is checked.
    EXPECT_TRUE(list.SetChecked(1, true, ask(DialogButton::Ok), [&](int32_t) { ++saved; }));
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(list.OkEnabled());
    EXPECT_EQ(list.CheckedFiles().size(), 2u);
    TMultiEventSourceList names({{"/p/A.ESX", "Dive A", "Trip", false}}, false);
    // With aliases off, the caption is the file name even when an alias exists.
    EXPECT_EQ(names.Caption(0), "A.ESX");
}

} // namespace
}  // namespace operation_multiple_event_test_file
} // namespace ws
