#pragma once
// The workbench's side of the user-interface bridge: message boxes, questions and input boxes on the
// main thread, parameter panels of operations, result charts opened in chart windows, and the
// operation status window. Calls from other threads are carried to the main thread as a structure
// (caption, text and type travel separately, so any text is shown as it is) and, when the caller
// waits, block it until the user has answered.
//
// Tests (and scripted runs) may install a responder that answers questions and input boxes without
// showing a window; every message shown is also kept in a log.
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/user_interface.h"

class QDialog;
class QWidget;

namespace ws::ui {

class TMainForm;
class TFunctionStatusForm;

class TQtUserInterface : public QObject, public IUserInterface {
    Q_OBJECT
public:
    explicit TQtUserInterface(QObject* parent = nullptr);
    ~TQtUserInterface() override;

    // --- IUserInterface ---
    void ShowMessage(const UserMessage& message) override;
    DialogButton Ask(const UserMessage& question, const QuestionButtons& buttons) override;
    bool RequestParameters(TOperation& operation) override;
    // The time-averaging statistics dialog of the main window.
    bool RequestStatisticsInput(const IDataSeriesList& list, TStatisticsInput& input) override;
    void OpenChart(std::unique_ptr<TWavesifterResultData> document) override;
    void Progress(const ProgressStack& stack) override;
    void ProcessEvents() override;
    bool CancelRequested() override;

    // Runs a modal dialog: through the dialog responder when one is set (scripted runs and tests answer
    // dialogs without an event loop), else with QDialog::exec. Returns the dialog's result code.
    int ExecDialog(QDialog* dialog);
    using DialogResponder = std::function<std::optional<int>(QDialog*)>;
    void SetDialogResponder(DialogResponder responder) { dialogResponder_ = std::move(responder); }

    // An input box; no value when cancelled.
    std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                         const std::string& value);

    // --- Hooks ---
    using Responder = std::function<std::optional<DialogButton>(const UserMessage&, const QuestionButtons&)>;
    using InputResponder = std::function<std::optional<std::optional<std::string>>(
        const std::string& caption, const std::string& prompt, const std::string& value)>;
    // Answers questions without a window while set (returning no value falls back to the window).
    void SetResponder(Responder responder) { responder_ = std::move(responder); }
    void SetInputResponder(InputResponder responder) { inputResponder_ = std::move(responder); }
    // When set, messages are only logged, never shown (scripted runs, tests).
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    const std::vector<UserMessage>& MessageLog() const { return log_; }
    void ClearMessageLog() { log_.clear(); }

    // Parameter panels by operation class (RequestParameters); without one the record stands.
    using ParameterPanel = std::function<bool(TOperation&)>;
    void RegisterParameterPanel(std::type_index type, ParameterPanel panel);

    void SetMainForm(TMainForm* main) { main_ = main; }
    // The window that owns boxes: the active modal dialog when one is up, else the main window.
    QWidget* BoxOwner() const;

    // The status window of the running operation (created on first use, hidden between operations).
    TFunctionStatusForm* StatusWindow();
    // Where the status window shows: the bottom right corner of the main window's chart area.
    void PlaceStatusWindow(QWidget* status) const;
    // Shows the status window while operations of a command run: from their first progress report on,
    // so a dialog asked before the first operation starts stands alone.
    void BeginOperationDisplay();
    void EndOperationDisplay();

private:
    Responder responder_;
    DialogResponder dialogResponder_;
    InputResponder inputResponder_;
    bool quiet_ = false;
    std::vector<UserMessage> log_;
    std::unordered_map<std::type_index, ParameterPanel> panels_;
    TMainForm* main_ = nullptr;
    QPointer<TFunctionStatusForm> status_;
    bool displayWanted_ = false;
};

// The process-wide bridge the workbench installed (nullptr before).
TQtUserInterface* WorkbenchUserInterface();
void SetWorkbenchUserInterface(TQtUserInterface* ui);

// A message box that may be called from any thread. On the main thread it is shown at once; from
// another thread it is carried over as a structure: with wait the caller blocks until the box is
// answered and gets the button, without wait it returns DialogButton::None at once.
DialogButton ShowMessageBoxSafe(const UserMessage& message, bool wait,
                                const QuestionButtons& buttons = {{DialogButton::Ok}, DialogButton::Ok});

} // namespace ws::ui
