#pragma once
// A user-interface bridge for tests: records every call (and the thread it came on) and answers from
// a script.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "charts/wavesifter_result_data.h"
#include "core/user_interface.h"

namespace ws::test {

class TRecordingUserInterface : public IUserInterface {
public:
    std::vector<UserMessage> Messages;
    std::vector<UserMessage> Questions;
    std::deque<DialogButton> Answers; // taken in order; the question's default once empty
    int ParameterRequests = 0;
    bool ParametersAnswer = true;
    std::function<bool(TOperation&)> OnParameters; // replaces ParametersAnswer when set
    std::vector<std::unique_ptr<TWavesifterResultData>> Opened;
    std::vector<ProgressStack> ProgressLog;
    // Answers the statistics dialog (false = cancelled, also when unset).
    std::function<bool(const IDataSeriesList&, TStatisticsInput&)> OnStatistics;
    int StatisticsRequests = 0;
    // Polled by the runner; return true to ask for a cancel.
    std::function<bool()> OnCancelPoll;
    std::atomic<bool> QuestionAnswered{false};
    std::thread::id Owner = std::this_thread::get_id();
    bool AllCallsOnOwner = true;

    void ShowMessage(const UserMessage& m) override {
        Check();
        Messages.push_back(m);
    }
    DialogButton Ask(const UserMessage& q, const QuestionButtons& b) override {
        Check();
        Questions.push_back(q);
        DialogButton answer = b.Default;
        if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        }
        QuestionAnswered = true;
        return answer;
    }
    bool RequestParameters(TOperation& op) override {
        Check();
        ++ParameterRequests;
        return OnParameters ? OnParameters(op) : ParametersAnswer;
    }
    bool RequestStatisticsInput(const IDataSeriesList& list, TStatisticsInput& input) override {
        Check();
        ++StatisticsRequests;
        return OnStatistics && OnStatistics(list, input);
    }
    void OpenChart(std::unique_ptr<TWavesifterResultData> doc) override {
        Check();
        Opened.push_back(std::move(doc));
    }
    void Progress(const ProgressStack& stack) override {
        Check();
        ProgressLog.push_back(stack);
    }
    bool CancelRequested() override {
        Check();
        return OnCancelPoll && OnCancelPoll();
    }

    // The display line of the innermost entry after every change ("" for an empty stack).
    std::vector<std::string> TopLines() const {
        std::vector<std::string> out;
        for (const auto& s : ProgressLog) out.push_back(s.empty() ? "" : s.back().DisplayLine());
        return out;
    }

private:
    void Check() {
        if (std::this_thread::get_id() != Owner) AllCallsOnOwner = false;
    }
};

} // namespace ws::test
