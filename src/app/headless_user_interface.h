#pragma once
// The user-interface bridge of the command-line tool: messages go to stderr, questions take their
// default answer, parameters are taken as given, opened charts are kept for the command to collect,
// and progress is drawn on stderr only when stderr is a terminal.
#include <iosfwd>
#include <memory>
#include <vector>

#include "core/user_interface.h"

namespace ws {

class THeadlessUserInterface : public IUserInterface {
public:
    // progressBar: draw progress lines (default: when stderr is a terminal).
    THeadlessUserInterface();
    THeadlessUserInterface(std::ostream& err, bool progressBar);
    ~THeadlessUserInterface() override;

    void ShowMessage(const UserMessage& message) override;
    DialogButton Ask(const UserMessage& question, const QuestionButtons& buttons) override;
    bool RequestParameters(TOperation& operation) override;
    void OpenChart(std::unique_ptr<TWavesifterResultData> document) override;
    void Progress(const ProgressStack& stack) override;

    // The documents handed to OpenChart so far, in order; the list is emptied.
    std::vector<std::unique_ptr<TWavesifterResultData>> TakeOpenedCharts();

    static const char* ButtonName(DialogButton button);

private:
    void ClearProgressLine();

    std::ostream& err_;
    bool progressBar_;
    bool progressShown_ = false;
    std::vector<std::unique_ptr<TWavesifterResultData>> opened_;
};

} // namespace ws
