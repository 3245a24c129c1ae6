#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/errors.h"
#include "operations/task_operation.h"
#include "support/recording_ui.h"

using namespace ws;
using wstest::TRecordingUserInterface;

namespace {

// A step that, like a reader, polls the stop at every record until it is stopped. The time bound only
// keeps a fault from hanging the run: the stop arrives within one poll of the runner (200 ms).
void ReadUntilStopped(std::atomic<bool>& reached) {
    reached = true;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
        CheckStop("load");
        std::this_thread::yield();
    }
    throw std::runtime_error("the stop never reached the reader");
}

} // namespace

TEST(TaskOperationTest, StepsRunOffTheCallingThreadInOrderAndReadProgressMovesTheBar) {
    TRecordingUserInterface ui;
    std::thread::id stepThread;
    std::vector<int> order;
    TOperationOutcome outcome = RunTask(ui, "New Project",
                                        {{"Reading logger file",
                                          [&] {
                                              stepThread = std::this_thread::get_id();
                                              order.push_back(1);
                                              for (double f : {0.25, 0.5, 0.75}) ReportProgress(f);
                                          }},
                                         {"Saving", [&] { order.push_back(2); }}});
    EXPECT_EQ(outcome.Kind, TOperationOutcomeKind::Completed);
    EXPECT_NE(stepThread, std::this_thread::get_id());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(ui.AllCallsOnOwner);
    // The progress the step reported shows as the fraction of its entry (whole percents).
    bool sawHalf = false;
    for (const auto& stack : ui.ProgressLog)
        if (!stack.empty() && stack.back().Name == "New Project" && stack.back().Fraction == 0.5) sawHalf = true;
    EXPECT_TRUE(sawHalf);
    // Outside an operation the reports go nowhere.
    ReportProgress(0.5);
}

TEST(TaskOperationTest, ConfirmedCancelStopsAReaderInsideItsStepAndIsTakenBackAfterwards) {
    TRecordingUserInterface ui;
    std::atomic<bool> reached{false};
    bool asked = false;
    ui.OnCancelPoll = [&] { return reached && !std::exchange(asked, true); };
    ui.Answers = {DialogButton::Yes};
    bool laterStepRan = false;
    TOperationOutcome outcome = RunTask(ui, "New Project",
                                        {{"Reading logger file", [&] { ReadUntilStopped(reached); }},
                                         {"Saving", [&] { laterStepRan = true; }}});
    EXPECT_EQ(outcome.Kind, TOperationOutcomeKind::Cancelled);
    ASSERT_EQ(ui.Questions.size(), 1u);
    EXPECT_EQ(ui.Questions[0].Text, "Cancel operation?");
    EXPECT_FALSE(laterStepRan);
    EXPECT_TRUE(ui.Messages.empty());
    // The stop raised for the reader does not outlive the operation: the next one runs normally.
    EXPECT_FALSE(StopRequested());
    EXPECT_EQ(RunTask(ui, "Again", {{"Step", [] { CheckStop("load"); }}}).Kind, TOperationOutcomeKind::Completed);
}

TEST(TaskOperationTest, AStopRaisedBeforeTheOperationStaysRaised) {
    // Ctrl-C in the command-line tool: the runner must not clear a stop it did not raise.
    TRecordingUserInterface ui;
    ui.OnCancelPoll = [] { return true; };
    ui.Answers = {DialogButton::Yes};
    RequestStop();
    TOperationOutcome outcome = RunTask(ui, "Load", {{"Reading", [] { CheckStop("load"); }}});
    EXPECT_EQ(outcome.Kind, TOperationOutcomeKind::Cancelled);
    EXPECT_TRUE(StopRequested());
    ClearStopRequest();
}

TEST(TaskOperationTest, AFailingStepEndsTheTaskWithItsMessageAndSkipsTheRest) {
    TRecordingUserInterface ui;
    bool laterStepRan = false;
    TOperationOutcome outcome =
        RunTask(ui, "Open Chart", {{"Loading chart", [] { throw Error("Invalid file format"); }},
                                   {"Showing", [&] { laterStepRan = true; }}});
    EXPECT_EQ(outcome.Kind, TOperationOutcomeKind::Failed);
    EXPECT_EQ(outcome.Message, "Invalid file format");
    EXPECT_FALSE(laterStepRan);
    EXPECT_TRUE(ui.Messages.empty());  // the caller words the message
}
