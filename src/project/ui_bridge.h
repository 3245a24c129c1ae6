#pragma once
// The questions and messages of the project layer, put to the IUserInterface bridge. Without a bridge
// every question takes its default answer and messages are dropped.
#include <string>

namespace ws {

class IUserInterface;

// OK/Abort error box; true for OK (the default).
bool AskOkAbort(IUserInterface* ui, const std::string& caption, const std::string& text);
// Yes/No question box; the default answer is taken without a bridge or when the bridge gives none.
bool AskYesNo(IUserInterface* ui, const std::string& caption, const std::string& text, bool defaultAnswer);
void ShowError(IUserInterface* ui, const std::string& caption, const std::string& text);
void ShowWarning(IUserInterface* ui, const std::string& caption, const std::string& text);

} // namespace ws
