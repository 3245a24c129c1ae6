/*
 * Implements the command-line user interface over an output stream. Messages, and questions with
 * their chosen answers, are printed as whole lines. The progress bar redraws one line using a
 * carriage return and the ANSI erase-line code, and ClearProgressLine wipes that line before any
 * message so text does not land after a half-drawn bar. Charts handed to OpenChart are stored
 * until TakeOpenedCharts moves them out.
 */
#include "app/headless_user_interface.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <utility>

#include "charts/wavesifter_result_data.h"

namespace ws {

// Progress bars are drawn only when stderr is a terminal, so redirected output gets no control
// codes.
THeadlessUserInterface::THeadlessUserInterface() : THeadlessUserInterface(std::cerr, isatty(STDERR_FILENO) == 1) {}

THeadlessUserInterface::THeadlessUserInterface(std::ostream& err, bool progressBar)
    : err_(err), progressBar_(progressBar) {}

THeadlessUserInterface::~THeadlessUserInterface() = default;

const char* THeadlessUserInterface::ButtonName(DialogButton b) {
    switch (b) {
    case DialogButton::Ok: return "OK";
    case DialogButton::Cancel: return "Cancel";
    case DialogButton::Yes: return "Yes";
    case DialogButton::No: return "No";
    case DialogButton::Abort: return "Abort";
    case DialogButton::Retry: return "Retry";
    case DialogButton::Ignore: return "Ignore";
    case DialogButton::All: return "All";
    case DialogButton::NoToAll: return "No to All";
    case DialogButton::YesToAll: return "Yes to All";
    default: return "None";
    }
}

void THeadlessUserInterface::ClearProgressLine() {
    if (progressShown_) {
        // A carriage return followed by ESC [K erases the current terminal line. The flag makes
        // this do nothing when no bar is showing.
        err_ << "\r\033[K" << std::flush;
        progressShown_ = false;
    }
}

void THeadlessUserInterface::ShowMessage(const UserMessage& m) {
    ClearProgressLine();
    if (!m.Caption.empty()) err_ << m.Caption << ": ";
    err_ << m.Text << "\n" << std::flush;
}

DialogButton THeadlessUserInterface::Ask(const UserMessage& q, const QuestionButtons& buttons) {
    ClearProgressLine();
    // The answer is the default button; with no default, the first offered button; with neither,
    // None.
    DialogButton answer = buttons.Default;
    if (answer == DialogButton::None && !buttons.Buttons.empty()) answer = buttons.Buttons.front();
    if (!q.Caption.empty()) err_ << q.Caption << ": ";
    err_ << q.Text << " -> " << ButtonName(answer) << "\n" << std::flush;
    return answer;
}

// Parameters are accepted as already set, and nothing is asked.
bool THeadlessUserInterface::RequestParameters(TOperation&) { return true; }

void THeadlessUserInterface::OpenChart(std::unique_ptr<TWavesifterResultData> document) {
    // Null documents are dropped.
    if (document) opened_.push_back(std::move(document));
}

std::vector<std::unique_ptr<TWavesifterResultData>> THeadlessUserInterface::TakeOpenedCharts() {
    // std::exchange moves the list out and leaves an empty one behind.
    return std::exchange(opened_, {});
}

void THeadlessUserInterface::Progress(const ProgressStack& stack) {
    if (!progressBar_) return;
    if (stack.empty()) {
        ClearProgressLine();
        return;
    }
    const TOperationSub& top = stack.back();
    constexpr int width = 20;
    double done = top.StepsReported;
    // The bar follows the innermost operation, and a reported fraction replaces one counted step.
    // For example, 3 steps with fraction 0.5 out of 10 gives 2.5, which fills 5 of the 20 cells.
    if (top.Fraction >= 0 && top.StepsReported > 0) done += top.Fraction - 1;
    int filled = top.TotalSteps > 0 ? static_cast<int>(done * width / top.TotalSteps) : 0;
    // Clamped to 0..width, so overshooting or negative counts still draw a 20-cell bar.
    if (filled > width) filled = width;
    if (filled < 0) filled = 0;
    err_ << "\r\033[K[" << std::string(filled, '#') << std::string(width - filled, ' ') << "] " << top.DisplayLine()
         << std::flush;
    progressShown_ = true;
}

} // namespace ws
