/*
 * Puts the project layer's questions and messages to an optional IUserInterface; with a null
 * bridge, questions take their default answer and messages are dropped.
 */
#include "project/ui_bridge.h"

#include "core/user_interface.h"

namespace ws {

bool AskOkAbort(IUserInterface* ui, const std::string& caption, const std::string& text) {
    if (ui == nullptr) return true;
    // Any answer other than Abort counts as OK.
    return ui->Ask({caption, text, MessageType::Error}, OkAbortButtons(DialogButton::Ok)) != DialogButton::Abort;
}

// The default answer is also the button the dialog offers first. Any answer other than Yes or No
// falls back to it.
bool AskYesNo(IUserInterface* ui, const std::string& caption, const std::string& text, bool defaultAnswer) {
    const DialogButton fallback = defaultAnswer ? DialogButton::Yes : DialogButton::No;
    if (ui == nullptr) return defaultAnswer;
    const DialogButton answer = ui->Ask({caption, text, MessageType::Confirmation}, YesNoButtons(fallback));
    if (answer == DialogButton::Yes) return true;
    if (answer == DialogButton::No) return false;
    return defaultAnswer;
}

void ShowError(IUserInterface* ui, const std::string& caption, const std::string& text) {
    if (ui) ui->ShowMessage({caption, text, MessageType::Error});
}

void ShowWarning(IUserInterface* ui, const std::string& caption, const std::string& text) {
    if (ui) ui->ShowMessage({caption, text, MessageType::Warning});
}

} // namespace ws
