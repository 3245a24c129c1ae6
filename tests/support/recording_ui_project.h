#pragma once
// A user-interface bridge for tests: records every message and question and answers questions from
// a queue (the question's default when the queue is empty).
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "charts/wavesifter_result_data.h"
#include "core/user_interface.h"

namespace ws {

class RecordingUserInterface : public IUserInterface {
public:
    std::vector<UserMessage> Messages;
    std::vector<UserMessage> Questions;
    std::deque<DialogButton> Answers;

    void ShowMessage(const UserMessage& message) override { Messages.push_back(message); }
    DialogButton Ask(const UserMessage& question, const QuestionButtons& buttons) override {
        Questions.push_back(question);
        if (Answers.empty()) return buttons.Default;
        const DialogButton a = Answers.front();
        Answers.pop_front();
        return a;
    }
    bool RequestParameters(TOperation&) override { return true; }
    void OpenChart(std::unique_ptr<TWavesifterResultData>) override {}
    void Progress(const ProgressStack&) override {}
};

} // namespace ws
