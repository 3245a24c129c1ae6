#pragma once
// A user-interface bridge for tests: records every call (and the thread it came on) and answers from
// a script. Unscripted, it confirms parameters, answers questions with their default, cancels the
// statistics dialog and never asks for a cancel.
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

namespace wstest {

class TRecordingUserInterface : public ws::IUserInterface {
public:
    std::vector<ws::UserMessage> Messages;
    std::vector<ws::UserMessage> Questions;
    std::deque<ws::DialogButton> Answers; // taken in order; the question's default once empty
    int ParameterRequests = 0;
    bool ParametersAnswer = true;
    std::function<bool(ws::TOperation&)> OnParameters; // replaces ParametersAnswer when set
    std::vector<std::unique_ptr<ws::TWavesifterResultData>> Opened;
    std::vector<ws::ProgressStack> ProgressLog;
    // Answers the statistics dialog (false = cancelled, also when unset).
    std::function<bool(const ws::IDataSeriesList&, ws::TStatisticsInput&)> OnStatistics;
    int StatisticsRequests = 0;
    // Polled by the runner; return true to ask for a cancel.
    std::function<bool()> OnCancelPoll;
    std::atomic<bool> QuestionAnswered{false};
    std::thread::id Owner = std::this_thread::get_id();
    bool AllCallsOnOwner = true;

    void ShowMessage(const ws::UserMessage& m) override {
        Check();
        Messages.push_back(m);
    }
    ws::DialogButton Ask(const ws::UserMessage& q, const ws::QuestionButtons& b) override {
        Check();
        Questions.push_back(q);
        ws::DialogButton answer = b.Default;
        if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        }
        QuestionAnswered = true;
        return answer;
    }
    bool RequestParameters(ws::TOperation& op) override {
        Check();
        ++ParameterRequests;
        return OnParameters ? OnParameters(op) : ParametersAnswer;
    }
    bool RequestStatisticsInput(const ws::IDataSeriesList& list, ws::TStatisticsInput& input) override {
        Check();
        ++StatisticsRequests;
        return OnStatistics && OnStatistics(list, input);
    }
    void OpenChart(std::unique_ptr<ws::TWavesifterResultData> doc) override {
        Check();
        Opened.push_back(std::move(doc));
    }
    void Progress(const ws::ProgressStack& stack) override {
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

} // namespace wstest
