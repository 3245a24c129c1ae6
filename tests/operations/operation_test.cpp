/*
 * Tests the operation framework, where RunOperation and ExecuteOperation build an operation
 * through a factory and run its steps. The outcome is then opened on the interface, handed back,
 * or reported as failed or cancelled. TestOperation mimics a five-step extraction, and
 * TestInput::Behaviour steers its third step to copy, throw, wait for a cancel question or send a
 * message. TRecordingUserInterface records progress lines, parameter requests, questions, messages
 * and opened documents. g_documentsAlive counts live TestDocument objects, so each test can check
 * whether the result was freed or kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "files/binary.h"
#include "operations/operation.h"
#include "support/recording_ui.h"

using namespace ws;
using wstest::TRecordingUserInterface;

namespace {

// Raised by each TestDocument constructor and lowered by its destructor, and reset in SetUp so
// every test counts only its own documents.
std::atomic<int> g_documentsAlive{0};

// Smallest concrete result document: an SDX binary whose name prefix, root tag and kind letter are
// fixed values.
class TestDocument : public TWavesifterResultData {
public:
    TestDocument() : TWavesifterResultData(tBinary::CreateForKind(TFileKind::SDX)) { ++g_documentsAlive; }
    ~TestDocument() override { --g_documentsAlive; }
    std::string NamePrefix() const override { return "TS"; }
    std::string RootTag() const override { return "SIGNAL-CHART"; }
    char KindLetter() const override { return '#'; }
};

// Chooses what step 3 of TestOperation does.
enum class Step3 { Copy, Throw, ThrowStd, WaitForCancelQuestion, Message };

struct TestInput : TOperationInput {
    Step3 Behaviour = Step3::Copy;
    TRecordingUserInterface* Ui = nullptr;
    // Set as step 3 starts, so a test can tell whether the run got past its first two steps; the
    // cancel poll also waits on it.
    std::atomic<bool> Step3Reached{false};
};

// Shaped like the extraction: five steps, the parameters asked in the first, the result built in the
// second and handed back in the last.
class TestOperation : public TOperation {
public:
    using TOperation::TOperation;
    std::string Name() const override { return "Extract Signal"; }

    // SetInput comes first so the parameter request in step 1 works on this input.
    std::unique_ptr<TWavesifterResultData> Run(TOperationInput& input) override {
        SetInput(input);
        auto& in = static_cast<TestInput&>(input);
        // Steps 4 and 5 have no action: they only report their text, which is why their progress
        // lines still appear.
        const TOperationStep steps[] = {
            {StepValidateInput, [&] { RequestUserInput(); }},
            {StepInitializing, [&] { result_ = std::make_unique<TestDocument>(); }},
            {"Copying Data", [&] { CopyData(in); }},
            {StepAppendingHistory, {}},
            {StepFinalizing, {}},
        };
        RunSteps(steps, 5);
        // The document moves to the caller. If a step throws, result_ stays in the operation and
        // is destroyed with it, which frees the document made in step 2.
        return std::move(result_);
    }

private:
    void CopyData(TestInput& in) {
        in.Step3Reached = true;
        switch (in.Behaviour) {
        case Step3::Throw: throw Error("Result signal is empty");
        case Step3::ThrowStd: throw std::out_of_range("index 7");
        case Step3::Message: ShowMessage({"Note", "from the worker", MessageType::Warning}); break;
        case Step3::WaitForCancelQuestion:
            // Keeps reporting progress until the cancel question was answered; a cancel ends it there.
            for (int i = 0; !in.Ui->QuestionAnswered; ++i) {
                Status().CheckCancelled();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (i > 30000) throw Error("the cancel question never came");
            }
            break;
        case Step3::Copy: break;
        }
    }
    std::unique_ptr<TWavesifterResultData> result_;
};

// Every call of the returned factory makes a fresh TestOperation bound to the given status.
OperationFactory Factory() {
    return [](TFunctionStatus& s) { return std::make_unique<TestOperation>(s); };
}

class OperationTest : public ::testing::Test {
protected:
    TRecordingUserInterface ui;
    TestInput input;
    void SetUp() override {
        g_documentsAlive = 0;
        input.Ui = &ui;
    }
};

} // namespace

// The default input asks the user and shows the result, so the document is opened and nothing is
// handed back.
TEST_F(OperationTest, CompletedRunReportsStepsInOrderAndOpensTheResult) {
    auto kept = RunOperation(ui, Factory(), input);
    EXPECT_EQ(kept, nullptr);
    ASSERT_EQ(ui.Opened.size(), 1u);
    EXPECT_EQ(g_documentsAlive, 1);
    EXPECT_EQ(ui.ParameterRequests, 1);
    EXPECT_TRUE(ui.Messages.empty());
    // Step 1's parameter request pushes a nested one-step "Get User Input" entry. When that entry
    // ends, the outer line is shown again before step 2, and the final empty line follows the end
    // of the run.
    EXPECT_EQ(ui.TopLines(), (std::vector<std::string>{
                                 "Extract Signal (0/5): ",
                                 "Extract Signal (1/5): Validate Input Data",
                                 "Get User Input (0/1): ",
                                 "Get User Input (1/1): Waiting",
                                 "Extract Signal (1/5): Validate Input Data",
                                 "Extract Signal (2/5): Initializing",
                                 "Extract Signal (3/5): Copying Data",
                                 "Extract Signal (4/5): Appending History",
                                 "Extract Signal (5/5): Finalizing Result",
                                 "",
                             }));
    // The nested entry sits above the operation's own.
    ASSERT_EQ(ui.ProgressLog[3].size(), 2u);
    // The fourth snapshot is taken while the request is waiting; its first entry is the outer
    // operation.
    EXPECT_EQ(ui.ProgressLog[3][0].Name, "Extract Signal");
    EXPECT_TRUE(ui.AllCallsOnOwner);
    // Once the run is over the running flag is clear, so another operation may start.
    EXPECT_FALSE(OperationRunning());
}

TEST_F(OperationTest, ParametersAreNotAskedWhenAskUserIsClearAndResultCanBeKept) {
    // AskUser off skips the request in step 1, and ShowResult off hands the document to the caller
    // instead of opening it.
    input.AskUser = false;
    input.ShowResult = false;
    auto kept = RunOperation(ui, Factory(), input);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(ui.ParameterRequests, 0);
    EXPECT_TRUE(ui.Opened.empty());
}

TEST_F(OperationTest, CancelledInputPanelLeavesNothingAndSaysNothing) {
    // A refused parameter panel stops the run in step 1, before step 2 makes a document, so none
    // is ever alive.
    ui.ParametersAnswer = false;
    TOperationOutcome outcome = ExecuteOperation(ui, Factory(), input);
    EXPECT_EQ(outcome.Kind, TOperationOutcomeKind::Cancelled);
    EXPECT_EQ(outcome.Result, nullptr);
    EXPECT_FALSE(input.Step3Reached);
    EXPECT_TRUE(ui.Opened.empty());
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(g_documentsAlive, 0);
    // A cancellation gives a null result from RunOperation rather than an exception.
    EXPECT_EQ(RunOperation(ui, Factory(), input), nullptr); // and RunOperation raises nothing for it
}

TEST_F(OperationTest, WorkerExceptionsReachTheCallerUnchangedAndFreeThePartialResult) {
    input.Behaviour = Step3::Throw;
    try {
        // RunOperation rethrows the step's exception as it is; ExecuteOperation instead returns a
        // Failed outcome carrying its what() text.
        RunOperation(ui, Factory(), input);
        FAIL() << "no exception";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Result signal is empty");
    }
    EXPECT_EQ(g_documentsAlive, 0); // the document made in step 2 is gone
    EXPECT_TRUE(ui.Opened.empty());
    EXPECT_TRUE(ui.Messages.empty()); // the caller shows it, once

    input.Behaviour = Step3::ThrowStd;
    EXPECT_THROW(RunOperation(ui, Factory(), input), std::out_of_range);
    TOperationOutcome outcome = ExecuteOperation(ui, Factory(), input);
    EXPECT_EQ(outcome.Kind, TOperationOutcomeKind::Failed);
    EXPECT_EQ(outcome.Message, "index 7");
    EXPECT_EQ(g_documentsAlive, 0);
    EXPECT_FALSE(OperationRunning());
}

TEST_F(OperationTest, CancelMidRunAfterYesLeavesNoDocumentAndNoMessage) {
    input.Behaviour = Step3::WaitForCancelQuestion;
    bool asked = false;
    // The poll reports a cancel request just once, on the first poll after step 3 started;
    // std::exchange sets asked, so every later poll returns false.
    ui.OnCancelPoll = [&] { return input.Step3Reached && !std::exchange(asked, true); };
    // Yes confirms the cancel, so the next CheckCancelled in step 3 throws and the outcome is
    // Cancelled, not Failed.
    ui.Answers = {DialogButton::Yes};
    TOperationOutcome outcome = ExecuteOperation(ui, Factory(), input);
    EXPECT_EQ(outcome.Kind, TOperationOutcomeKind::Cancelled);
    ASSERT_EQ(ui.Questions.size(), 1u);
    EXPECT_EQ(ui.Questions[0].Caption, "Cancel Operation");
    EXPECT_EQ(ui.Questions[0].Text, "Cancel operation?");
    EXPECT_EQ(ui.Questions[0].Type, MessageType::Warning);
    EXPECT_TRUE(ui.Opened.empty());
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(g_documentsAlive, 0);
    // The last progress shown is still step 3: the operation never got further.
    EXPECT_EQ(ui.TopLines().back(), "Extract Signal (3/5): Copying Data");
}

TEST_F(OperationTest, CancelQuestionAnsweredNoLetsTheOperationFinish) {
    input.Behaviour = Step3::WaitForCancelQuestion;
    bool asked = false;
    ui.OnCancelPoll = [&] { return input.Step3Reached && !std::exchange(asked, true); };
    // No drops the cancel request; QuestionAnswered ends the wait and the run goes on through step
    // 5.
    ui.Answers = {DialogButton::No};
    TOperationOutcome outcome = ExecuteOperation(ui, Factory(), input);
    EXPECT_EQ(outcome.Kind, TOperationOutcomeKind::Completed);
    EXPECT_EQ(ui.Questions.size(), 1u);
    EXPECT_EQ(ui.Opened.size(), 1u);
    auto lines = ui.TopLines();
    ASSERT_GE(lines.size(), 2u);
    // The last line is the empty one shown after the run ends, so the final step is second from
    // the end.
    EXPECT_EQ(lines[lines.size() - 2], "Extract Signal (5/5): Finalizing Result");
}

TEST_F(OperationTest, WorkerMessagesAreShownOnTheInterfaceThread) {
    input.Behaviour = Step3::Message;
    // The message sent from step 3 reaches the interface once, and every interface call was made
    // on the thread that owns it.
    RunOperation(ui, Factory(), input);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Caption, "Note");
    EXPECT_EQ(ui.Messages[0].Text, "from the worker");
    EXPECT_TRUE(ui.AllCallsOnOwner);
}

TEST_F(OperationTest, OnlyOneOperationRunsAtATime) {
    std::string nested;
    // A second RunOperation started from inside the first one's parameter request is refused with
    // an Error. Returning true then lets the outer run finish and open its result.
    ui.OnParameters = [&](TOperation&) {
        TestInput other;
        try {
            RunOperation(ui, Factory(), other);
        } catch (const Error& e) {
            nested = e.what();
        }
        return true;
    };
    RunOperation(ui, Factory(), input);
    EXPECT_EQ(nested, "An operation is already running");
    EXPECT_EQ(ui.Opened.size(), 1u);
}

TEST(TFunctionStatus, StackEntriesAndStepTexts) {
    TFunctionStatus status;
    // EndOperation on an empty stack does nothing and throws nothing.
    status.EndOperation(); // empty: nothing happens
    EXPECT_TRUE(status.Stack().empty());
    status.BeginOperation("Regression", 5);
    ASSERT_EQ(status.Stack().size(), 1u);
    EXPECT_EQ(status.Stack()[0].DisplayLine(), "Regression (0/5): ");
    // A 300-byte step text is cut to 255 bytes.
    status.ReportStep(std::string(300, 'x'));
    EXPECT_EQ(status.Stack()[0].StepText.size(), 255u);
    // A long text is cut on a whole UTF-8 character: 254 bytes then a two-byte character.
    status.ReportStep(std::string(254, 'a') + "\xC3\xA9" + "tail");
    // The two-byte character would take bytes 255 and 256, past the limit, so the cut falls before
    // it and "tail" is lost too.
    EXPECT_EQ(status.Stack()[0].StepText, std::string(254, 'a'));
    // Each ReportStep call counts as a reported step, whatever its length.
    EXPECT_EQ(status.Stack()[0].StepsReported, 2);
    status.Cancel();
    // After Cancel, both ReportStep and EndOperation throw eCancelled, and the throwing
    // EndOperation leaves the entry on the stack.
    EXPECT_THROW(status.ReportStep("next"), eCancelled);
    EXPECT_THROW(status.EndOperation(), eCancelled);
    EXPECT_EQ(status.Stack().size(), 1u);
}
