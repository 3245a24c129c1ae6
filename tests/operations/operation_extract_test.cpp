// Signal extraction: windows of signals, signals made of event occurrences, overlay numbering, the
// history block, and the operation around it (project window, failures, cancel).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "app/operation_handler.h"
#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/overlay_chart_data.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "operations/operation_extract.h"
#include "project/single_file_project.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

using namespace ws;
using wstest::TRecordingUserInterface;

namespace {

namespace fs = std::filesystem;
using wstest::TempDir;

// Days as whole numbers, so adding multiples of kTick below stays exact; the half-tick times
// T(1.5) and T(4.5) need only one more binary digit than a whole tick.
constexpr double kT0 = 40000.0;         // 1909-07-06
constexpr double kTick = 1.0 / 1024.0;  // 84.375 s, exact in binary
// Time of tick k. For whole and half ticks the result is exact, which is why expected times below
// can be compared with EXPECT_DOUBLE_EQ. Fractions such as T(2.2) serve only as window bounds that
// fall between points.
double T(double k) { return kT0 + k * kTick; }

SignalUnitPtr Celsius() {
    return SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt);
}

// Values 2, 4, 1, 7, 3, 5, 6, 0, 8, 9 at ticks 0..9, numbered 11..20.
std::unique_ptr<TSignalChartData> MakeSignalChart() {
    // Point numbers start at 11 rather than 0 or 1, so a result numbered 13..16 shows that
    // extraction kept the source numbers instead of counting from the window's start.
    auto c = std::make_unique<TSignalChartData>();
    auto d = std::make_unique<TSignalDefinition>(Celsius());
    d->Description = "Water temperature";
    d->SetDecimals(2);
    c->AddSignal(std::move(d));
    c->Header0()->Recorder = "LOGGER 7";
    const double values[] = {2, 4, 1, 7, 3, 5, 6, 0, 8, 9};
    for (int k = 0; k < 10; ++k) c->AppendPoint(0, 11 + k, T(k), values[k]);
    return c;
}

// The same signal with types A, B, C and their events (amplitudes stored: 2, 3, 6, 2; one NaN).
std::unique_ptr<TSignalEventChartData> MakeEventChart() {
    // Points here are numbered 1..10, and event type i is the i-th definition added below (A = 0,
    // B = 1, C = 2).
    auto c = std::make_unique<TSignalEventChartData>();
    c->Definitions().Add(std::make_unique<TSignalDefinition>(Celsius()));
    c->PointArrays().Add(std::make_unique<ArrayOfSignalPoint>());
    const double values[] = {2, 4, 1, 7, 3, 5, 6, 0, 8, 9};
    for (int k = 0; k < 10; ++k) c->AppendPoint(k + 1, T(k), values[k]);
    c->AddEventDefinition("A", "Temp", 0, 0x0000FF);
    c->AddEventDefinition("B", "Temp", 1, 0x00FF00);
    c->AddEventDefinition("C", "Temp", 2, 0xFF0000);
    // AppendEvent takes the type index, then the start and end times, then the stored amplitude. A
    // occurs over ticks 0-1 and 6-8, B over 1-2 and 4-5, C over 2-4.
    c->AppendEvent(0, T(0), T(1), 2, 1);
    c->AppendEvent(1, T(1), T(2), 3, 1);
    c->AppendEvent(2, T(2), T(4), 6, 2);
    c->AppendEvent(1, T(4), T(5), 2, 2);
    // No stored amplitude; the "no amplitude" case expects this to come out as 0.
    c->AppendEvent(0, T(6), T(8), std::numeric_limits<long double>::quiet_NaN(), 1);
    return c;
}

// One extracted point flattened for comparison: time in days, value and point number.
struct P {
    double time, value;
    int32_t number;
};

// Reads only point array 0, since every result checked here holds a single signal.
std::vector<P> PointsOf(const TSignalDocument& d) {
    std::vector<P> out;
    for (const SignalPoint& p : d.PointArray(0).Points()) out.push_back({p.Time, p.Value, p.Number});
    return out;
}

// Sizes are asserted first so that want[i] stays in range; ASSERT_EQ returns from this helper
// only, and the calling test goes on.
void ExpectPoints(const std::vector<P>& got, const std::vector<P>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].time, want[i].time) << "point " << i;
        EXPECT_DOUBLE_EQ(got[i].value, want[i].value) << "point " << i;
        EXPECT_EQ(got[i].number, want[i].number) << "point " << i;
    }
}

// From and To of 0 leave that side of the window open, as the point counts of 10, 3 and 2 below
// show. AskUser is cleared on every input built here.
TOperationExtractData Input(TSignalDocument& doc, int32_t index, double from = 0, double to = 0) {
    TOperationExtractData in;
    in.Document = &doc;
    in.SignalIndex = index;
    in.From = from;
    in.To = to;
    in.AskUser = false;
    return in;
}

} // namespace

TEST(ExtractSignal, WindowKeepsPointsFromFromToToInclusiveInWholeMilliseconds) {
    auto src = MakeSignalChart();
    // Half a millisecond off the point times still names those points.
    const double halfMs = 0.4 / MSecsPerDay;
    // From lies 0.4 ms after T(2) and To 0.4 ms before T(5). Taken in whole milliseconds, both
    // fall back onto those ticks, so ticks 2..5 are kept with their source numbers 13..16.
    auto r = ExtractSignal(Input(*src, 0, T(2) + halfMs, T(5) - halfMs));
    ExpectPoints(PointsOf(*r), {{T(2), 1, 13}, {T(3), 7, 14}, {T(4), 3, 15}, {T(5), 5, 16}});
    EXPECT_EQ(r->Definition(0)->Description, "Water temperature");
    EXPECT_EQ(r->Definition(0)->Decimals, 2);
    EXPECT_EQ(r->Header0()->Recorder, "LOGGER 7");
    EXPECT_GT(r->Header0()->Created, 0);
    EXPECT_EQ(r->Headers().Count(), 1);

    // Open sides take everything from the start or up to the end.
    EXPECT_EQ(ExtractSignal(Input(*src, 0))->PointCount(0), 10);
    // Open end: ticks 7, 8 and 9.
    EXPECT_EQ(ExtractSignal(Input(*src, 0, T(7)))->PointCount(0), 3);
    // Open start: ticks 0 and 1.
    EXPECT_EQ(ExtractSignal(Input(*src, 0, 0, T(1)))->PointCount(0), 2);
}

TEST(ExtractSignal, FailuresHaveClearMessages) {
    auto src = MakeSignalChart();
    struct Case {
        int32_t index;
        double from, to;
        const char* message;
    } cases[] = {
        {0, T(2.2), T(2.8), "Result signal is empty"},
        {0, T(20), 0, "Result signal is empty"},
        {1, 0, 0, "No signal selected"},
        {-1, 0, 0, "No signal selected"},
        {0, T(5), T(2), "The end of the time window lies before its start"},
    };
    // T(2.2)..T(2.8) holds no tick and T(20) lies past tick 9, so both windows are empty. Index 1
    // has no signal because the chart holds only one. T(5) before T(2) is a reversed window.
    for (const Case& c : cases) {
        try {
            ExtractSignal(Input(*src, c.index, c.from, c.to));
            // Reached only if nothing was thrown.
            ADD_FAILURE() << c.message << ": no error";
        } catch (const Error& e) {
            // The whole message must match, not just its type.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ExtractSignal, ChoicesListSignalsThenTypesWithTheirWindows) {
    auto ev = MakeEventChart();
    // Signals come first, then one choice per event type, so with one signal, index 1 is A, 2 is B
    // and 3 is C.
    EXPECT_EQ(ExtractChoices(*ev), (std::vector<std::string>{"Celsius (Temperature)", "A", "B", "C"}));
    EXPECT_EQ(ExtractSignalCount(*ev), 1);
    // A signal's window runs from its first point to its last.
    EXPECT_EQ(ExtractChoiceWindow(*ev, 0), std::make_pair(T(0), T(9)));
    EXPECT_EQ(ExtractChoiceWindow(*ev, 1), std::make_pair(T(0), T(8))); // A: earliest start, latest end
    // B: starts at T(1) and T(4), ends at T(2) and T(5).
    EXPECT_EQ(ExtractChoiceWindow(*ev, 2), std::make_pair(T(1), T(5)));
    // Index 4 is past the four choices.
    EXPECT_THROW(ExtractChoiceWindow(*ev, 4), ERangeError);
    auto sdx = MakeSignalChart();
    // A plain signal chart names its choice by the signal's description, not by its unit and
    // parameter.
    EXPECT_EQ(ExtractChoices(*sdx), (std::vector<std::string>{"Water temperature"}));
}

TEST(ExtractSignal, OccurrencesOfATypeBecomePointsByInsertMode) {
    auto ev = MakeEventChart();
    using M = TExtractInsertMode;
    struct Case {
        const char* name;
        int32_t index;
        M mode;
        bool onOff;
        double from, to;
        std::vector<P> want;
    } cases[] = {
        // B occurs over ticks 1-2 and 4-5; the window clips both; four points each, numbered per occurrence.
        {"on/off clipped", 2, M::FirstPoint, true, T(1.5), T(4.5),
         {{T(1.5), 0, 1}, {T(1.5), 1, 1}, {T(2), 1, 1}, {T(2), 0, 1},
          {T(4), 0, 2}, {T(4), 1, 2}, {T(4.5), 1, 2}, {T(4.5), 0, 2}}},
        {"first", 2, M::FirstPoint, false, 0, 0, {{T(1), 3, 1}, {T(4), 2, 2}}},
        {"middle", 2, M::MiddlePoint, false, 0, 0, {{T(1.5), 3, 1}, {T(4.5), 2, 2}}},
        {"last", 2, M::LastPoint, false, 0, 0, {{T(2), 3, 1}, {T(5), 2, 2}}},
        // C over ticks 2-4: samples 1, 7, 3 -> range 6 at the smallest sample's time.
        {"max amplitude", 3, M::MaximumAmplitude, false, 0, 0, {{T(2), 6, 1}}},
        {"min amplitude", 3, M::MinimumAmplitude, false, 0, 0, {{T(2), 6, 1}}},
        // An occurrence ending before the window is skipped; the one reaching into it is clipped.
        {"window start", 2, M::FirstPoint, false, T(3), 0, {{T(4), 2, 1}}},
        // A's second occurrence has no stored amplitude: 0, never NaN.
        {"no amplitude", 1, M::LastPoint, false, 0, 0, {{T(1), 2, 1}, {T(8), 0, 2}}},
    };
    // Index 2 is B, with stored amplitudes 3 and 2; index 3 is C, with 6; index 1 is A, with 2 and
    // NaN. The first-point, middle-point and last-point modes put that amplitude at the
    // occurrence's start, midpoint or end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOperationExtractData in = Input(*ev, c.index, c.from, c.to);
        in.InsertMode = c.mode;
        in.OnOffSignal = c.onOff;
        auto r = ExtractSignal(in);
        ExpectPoints(PointsOf(*r), c.want);
        // The new signal is unitless with 4 decimals, named after the type.
        EXPECT_EQ(r->Definition(0)->Unit, SignalDefinitionManager().NoUnit());
        EXPECT_EQ(r->Definition(0)->Decimals, 4);
        // The result's recorder is the chosen type's name from the choice list.
        EXPECT_EQ(r->Header0()->Recorder, ExtractChoices(*ev)[static_cast<size_t>(c.index)]);
    }
}

TEST(ExtractSignal, AmplitudeFromAnAssociatedChartAndAtTheSignalsEnds) {
    auto ev = MakeEventChart();
    // Another signal: 10, 20, ..., 100 at ticks 0..9 but one point less at each end.
    auto other = std::make_unique<TSignalChartData>();
    other->AddSignal(std::make_unique<TSignalDefinition>(Celsius()));
    // Ticks 1..8 with values 20..90, numbered by tick, so A's first occurrence (ticks 0-1)
    // overlaps the association at tick 1 only.
    for (int k = 1; k < 9; ++k) other->AppendPoint(0, k, T(k), 10.0 * (k + 1));

    TOperationExtractData in = Input(*ev, 1); // A: ticks 0-1 and 6-8
    in.InsertMode = TExtractInsertMode::MaximumAmplitude;
    // With this set, amplitudes are taken as the range of the associated chart's samples inside
    // each occurrence, not from the stored values.
    in.UseExternalAmplitude = true;
    in.Association = other.get();
    // First occurrence starts before the other signal: samples from its first (tick 1) to tick 1 -> 0.
    // Second: samples at ticks 6, 7, 8 -> 70..90, range 20 at tick 6.
    ExpectPoints(PointsOf(*ExtractSignal(in)), {{T(1), 0, 1}, {T(6), 20, 2}});

    in.Association = nullptr;
    EXPECT_THROW(ExtractSignal(in), Error); // external amplitude asked for, no chart chosen
}

TEST(ExtractSignal, OverlaySignalCountedByItsHeaderIsNumberedByPosition) {
    for (const int32_t tag34 : {4, 5}) {
        SCOPED_TRACE(tag34);
        TOverlayChartData o(TFileKind::ODX);
        o.AddSignal(std::make_unique<TSignalDefinition>(Celsius()));
        // Reuses the overlay's first header when it has one, otherwise adds an empty one, so the
        // header tags set below are always on header 0.
        TChartFileHeader* h = o.Header0() ? o.Header0() : o.AddEmptyHeader();
        h->HeaderNumber33 = 77;
        h->HeaderNumber34 = tag34;
        for (int k = 0; k < 4; ++k) o.AppendPoint(0, 100 + k, T(k), k);
        auto r = ExtractSignal(Input(o, 0, T(1), T(2)));
        // With tag 4, points are renumbered by their one-based position in the source (ticks 1 and
        // 2 become 2 and 3) and both header tags are copied. With 5, the source numbers 101 and
        // 102 survive and tag 34 is reset to 0.
        if (tag34 == 4) {
            ExpectPoints(PointsOf(*r), {{T(1), 1, 2}, {T(2), 2, 3}});
            EXPECT_EQ(r->Header0()->HeaderNumber33, 77);
            EXPECT_EQ(r->Header0()->HeaderNumber34, 4);
        } else {
            ExpectPoints(PointsOf(*r), {{T(1), 1, 101}, {T(2), 2, 102}});
            EXPECT_EQ(r->Header0()->HeaderNumber34, 0);
        }
    }
}

TEST(ExtractSignal, HistoryIsTheSourcesThenTheSignalBlockRenamedOnSave) {
    TempDir dir("extract");
    auto src = MakeSignalChart();
    src->SetFileName(dir.path() / "A.SDX");
    // Two history entries the source already carries. The result must copy them first, then add
    // its own block.
    src->OperationHistory().push_back({"Trip.DAT", "DAT", "DAT file: Trip.DAT"});
    src->OperationHistory().push_back({"Trip.DAT\\A.SDX", "SGNL", "Created a Signal Chart"});

    auto r = ExtractSignal(Input(*src, 0, T(2), T(5)));
    const THistoryList& h = r->OperationHistory();
    const std::vector<std::string> codes = {"DAT", "SGNL", "SGNL", "SEP", "HEAD", "REC", "CREATED", "SEP", "HEAD",
                                            "ORIG", "OPINFO", "PARAM", "UNIT", "ORIG", "START", "END", "SIGDUR", "SEP"};
    ASSERT_EQ(h.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(h[i].Code, codes[i]) << i;
    // The block chains under the source's last path.
    for (size_t i = 2; i < h.size(); ++i) EXPECT_EQ(h[i].Source, "Trip.DAT\\A.SDX\\UnSaved") << i;
    EXPECT_EQ(h[2].Text, "Created a Signal Chart");
    EXPECT_EQ(h[5].Text, "Recorder: LOGGER 7");
    EXPECT_EQ(h[9].Text, "Origin: A.SDX");
    EXPECT_EQ(h[10].Text, "Operation: SDX -> Signal graph");
    EXPECT_EQ(h[11].Text, "Parameter: Temperature");
    EXPECT_EQ(h[12].Text, "Units: Celsius");
    EXPECT_EQ(h[13].Text, "    Water temperature");
    // The duration is built from the window's end and start, T(5) and T(2).
    EXPECT_EQ(h[16].Text, "Total signal duration: " + DurationText(T(5), T(2)));

    // Saving under a name replaces UnSaved with that name in the block, while the copied entries
    // keep their own sources.
    r->SetFileName(dir.path() / "B.SDX");
    r->Save();
    // Opened again from disk to check that the renamed history is what was written.
    ResultDataPtr back = OpenDocument(dir.path() / "B.SDX", LoadFull, KindBit(TFileKind::SDX), nullptr);
    const THistoryList& saved = back->OperationHistory();
    ASSERT_EQ(saved.size(), codes.size());
    EXPECT_EQ(saved[0].Source, "Trip.DAT");
    EXPECT_EQ(saved.back().Source, "Trip.DAT\\A.SDX\\B.SDX");
}

class ExtractOperationTest : public ::testing::Test {
protected:
    // The project is saved before any test runs, so the reread below finds a file. The source
    // chart is attached to the project and named so the result can be tied to the same project.
    void SetUp() override {
        project_ = std::make_unique<TSingleFileProject>(env_);
        project_->Name = "Trip";
        project_->SetFileName(dir_.path() / "Trip.SFP");
        project_->Save();
        src_ = MakeSignalChart();
        src_->SetProject(project_.get());
        src_->SetFileName(dir_.path() / "Trip_S1.SDX");
    }
    TempDir dir_{"extract"};
    TProjectEnvironment env_;
    std::unique_ptr<TSingleFileProject> project_;
    std::unique_ptr<TSignalChartData> src_;
};

TEST_F(ExtractOperationTest, PanelChoicesRunTheStepsAndTheProjectKeepsTheWindow) {
    TRecordingUserInterface ui;
    // Stands in for the user's answer to the panel: it sets a window of ticks 3..6 and confirms.
    ui.OnParameters = [&](TOperation& op) {
        auto* in = dynamic_cast<TOperationExtractData*>(op.Input());
        in->From = T(3);
        in->To = T(6);
        return true;
    };
    double from = 0, to = 0;
    // from and to are passed in as 0 and must come back holding the window chosen on the panel.
    const TOperationOutcome outcome = tOperationHandler::Extract(ui, *src_, 0, from, to, true);
    ASSERT_EQ(outcome.Kind, TOperationOutcomeKind::Completed);
    // The caller gets the window the user chose.
    EXPECT_EQ(from, T(3));
    EXPECT_EQ(to, T(6));
    ASSERT_EQ(ui.Opened.size(), 1u);
    auto* chart = dynamic_cast<TSignalChartData*>(ui.Opened[0].get());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->PointCount(0), 4);
    EXPECT_EQ(chart->Project(), project_.get());
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(ui.AllCallsOnOwner);

    const auto lines = ui.TopLines();
    const std::vector<std::string> steps = {"Extract Signal (1/5): Validate Input Data", "Extract Signal (2/5): Initializing",
                                            "Extract Signal (3/5): Copying Data", "Extract Signal (4/5): Appending History",
                                            "Extract Signal (5/5): Finalizing Result"};
    auto at = lines.begin();
    // Each search starts at the previous match, so the five step lines must appear in this order,
    // with other lines allowed between them.
    for (const auto& s : steps) {
        at = std::find(at, lines.end(), s);
        EXPECT_NE(at, lines.end()) << s;
    }

    // The window was remembered and saved with the project.
    EXPECT_EQ(project_->LastCutStart, T(3));
    EXPECT_EQ(project_->LastCutEnd, T(6));
    TSingleFileProject reread(env_);
    reread.Load(dir_.path() / "Trip.SFP");
    // After a reload, the stored window is compared within 1e-9 days rather than bit for bit.
    EXPECT_NEAR(reread.LastCutStart, T(3), 1e-9);
    EXPECT_NEAR(reread.LastCutEnd, T(6), 1e-9);
}

TEST_F(ExtractOperationTest, EmptyResultFailsWithItsMessageOnceAndLeavesNothing) {
    TRecordingUserInterface ui;
    double from = T(2.2), to = T(2.8);
    const TOperationOutcome outcome = tOperationHandler::Extract(ui, *src_, 0, from, to, false);
    EXPECT_EQ(outcome.Kind, TOperationOutcomeKind::Failed);
    // A failed outcome carries no result, and the error is reported exactly once.
    EXPECT_FALSE(outcome.Result);
    EXPECT_TRUE(ui.Opened.empty());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Result signal is empty");
    EXPECT_EQ(ui.Messages[0].Type, MessageType::Error);
}

TEST_F(ExtractOperationTest, CancelAtThePanelOrDuringTheRunLeavesNothingAndSaysNothing) {
    {
        TRecordingUserInterface ui;
        // Declining the panel ends the run before anything is extracted or remembered.
        ui.ParametersAnswer = false;
        double from = 0, to = 0;
        EXPECT_EQ(tOperationHandler::Extract(ui, *src_, 0, from, to, true).Kind, TOperationOutcomeKind::Cancelled);
        EXPECT_TRUE(ui.Opened.empty());
        EXPECT_TRUE(ui.Messages.empty());
        EXPECT_EQ(project_->LastCutStart, 0); // nothing remembered either
    }
    {
        // The user closes the status window once the panel is answered and confirms the question.
        TRecordingUserInterface ui;
        bool answered = false;
        // The panel sets a flag, and the first cancel poll after it returns true while clearing
        // the flag through std::exchange. So exactly one poll reports the status window closed,
        // and the queued Yes confirms the cancel.
        ui.OnParameters = [&](TOperation&) { return answered = true; };
        ui.OnCancelPoll = [&] { return std::exchange(answered, false); };
        ui.Answers = {DialogButton::Yes};
        double from = 0, to = 0;
        EXPECT_EQ(tOperationHandler::Extract(ui, *src_, 0, from, to, true).Kind, TOperationOutcomeKind::Cancelled);
        EXPECT_TRUE(ui.Opened.empty());
        EXPECT_TRUE(ui.Messages.empty());
        ASSERT_EQ(ui.Questions.size(), 1u);
        EXPECT_EQ(ui.Questions[0].Text, "Cancel operation?");
    }
}

TEST(tOperationHandler, MultipleEventsRunsTheOperationAndShowsItsFailureOnce) {
    TRecordingUserInterface ui;
    auto a = MakeEventChart(), b = MakeEventChart();
    // Two event charts are the least the operation accepts; the one result is opened as a MEX
    // chart.
    TOperationOutcome ok = tOperationHandler::MultipleEvents(ui, {a.get(), b.get()}, nullptr, false);
    EXPECT_EQ(ok.Kind, TOperationOutcomeKind::Completed);
    ASSERT_EQ(ui.Opened.size(), 1u);
    EXPECT_EQ(ui.Opened[0]->Kind(), TFileKind::MEX);

    TRecordingUserInterface ui2;
    // A single chart fails with one message under the operation's caption, and nothing is opened.
    TOperationOutcome failed = tOperationHandler::MultipleEvents(ui2, {a.get()}, nullptr, false);
    EXPECT_EQ(failed.Kind, TOperationOutcomeKind::Failed);
    EXPECT_TRUE(ui2.Opened.empty());
    ASSERT_EQ(ui2.Messages.size(), 1u);
    EXPECT_EQ(ui2.Messages[0].Caption, "Multiple Events");
    EXPECT_EQ(ui2.Messages[0].Text, "At least two event charts are needed for a multi-event chart");
}
