/*
 * Provides the Qt side of the workbench's user interface: messages, questions, text input,
 * dialogs, parameter panels and the progress window. One instance is registered globally through
 * SetWorkbenchUserInterface, and its destructor unregisters it. Calls from other threads reach the
 * main thread through ShowMessageBoxSafe, which calls back into the instance there. Responder
 * callbacks can answer messages, questions, dialogs and text prompts in place of the real widgets,
 * and quiet_ suppresses boxes. The status window is shown for progress only between
 * BeginOperationDisplay and EndOperationDisplay.
 */
#include "ui/main/qt_user_interface.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "charts/wavesifter_result_data.h"
#include "operations/operation.h"
#include "ui/dialogs/statistics.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_util.h"
#include "ui/operations/function_status_form.h"

namespace ws::ui {

namespace {
TQtUserInterface* g_ui = nullptr;

// Without an application object this is false, so such calls take the cross-thread path, where
// ShowMessageBoxSafe returns None.
bool OnMainThread() { return qApp && QThread::currentThread() == qApp->thread(); }

QMessageBox::Icon IconOf(MessageType t) {
    switch (t) {
        case MessageType::Information: return QMessageBox::Information;
        case MessageType::Warning: return QMessageBox::Warning;
        case MessageType::Error: return QMessageBox::Critical;
        case MessageType::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// All and YesToAll both map to YesToAll; ShowBox relabels the All button and tells the answers
// apart by the button object, not by Qt's value.
QMessageBox::StandardButton StandardOf(DialogButton b) {
    switch (b) {
        case DialogButton::Ok: return QMessageBox::Ok;
        case DialogButton::Cancel: return QMessageBox::Cancel;
        case DialogButton::Yes: return QMessageBox::Yes;
        case DialogButton::No: return QMessageBox::No;
        case DialogButton::Abort: return QMessageBox::Abort;
        case DialogButton::Retry: return QMessageBox::Retry;
        case DialogButton::Ignore: return QMessageBox::Ignore;
        case DialogButton::All: return QMessageBox::YesToAll;
        case DialogButton::NoToAll: return QMessageBox::NoToAll;
        case DialogButton::YesToAll: return QMessageBox::YesToAll;
        case DialogButton::None: return QMessageBox::NoButton;
    }
    return QMessageBox::NoButton;
}

// Shows a box on the main thread; the answer is one of the offered buttons.
DialogButton ShowBox(QWidget* owner, const UserMessage& m, const QuestionButtons& buttons) {
    QMessageBox box(IconOf(m.Type), Q(m.Caption), Q(m.Text), QMessageBox::NoButton, owner);
    std::vector<std::pair<QAbstractButton*, DialogButton>> map;
    for (DialogButton b : buttons.Buttons) {
        QAbstractButton* button = box.addButton(StandardOf(b));
        if (b == DialogButton::All) button->setText(QStringLiteral("All"));
        map.emplace_back(button, b);
        if (b == buttons.Default) box.setDefaultButton(qobject_cast<QPushButton*>(button));
    }
    // With no buttons requested, a single OK is added, so map.front() below always exists.
    if (map.empty()) map.emplace_back(box.addButton(QMessageBox::Ok), DialogButton::Ok);
    box.exec();
    for (const auto& [button, b] : map)
        if (box.clickedButton() == button) return b;
    // Closed with Escape or the frame: the cancelling answer when there is one, else the default.
    for (DialogButton b : buttons.Buttons)
        if (b == DialogButton::Cancel || b == DialogButton::No) return b;
    return buttons.Default != DialogButton::None ? buttons.Default : map.front().second;
}
} // namespace

TQtUserInterface* WorkbenchUserInterface() { return g_ui; }
void SetWorkbenchUserInterface(TQtUserInterface* ui) { g_ui = ui; }

TQtUserInterface::TQtUserInterface(QObject* parent) : QObject(parent) {}

// The global is cleared only if this is still the registered instance, and then the status window
// is deleted.
TQtUserInterface::~TQtUserInterface() {
    if (g_ui == this) g_ui = nullptr;
    delete status_.data();
}

// Boxes go over the active modal dialog when there is one, so they are not hidden behind it;
// otherwise they go over the main form.
QWidget* TQtUserInterface::BoxOwner() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return static_cast<QWidget*>(main_);
}

// Off the main thread the message is forwarded and waited for. On it, every message is logged
// before quiet_ or the responder can swallow it.
void TQtUserInterface::ShowMessage(const UserMessage& message) {
    if (!OnMainThread()) {
        ShowMessageBoxSafe(message, true);
        return;
    }
    log_.push_back(message);
    if (quiet_) return;
    if (responder_ && responder_(message, {{DialogButton::Ok}, DialogButton::Ok})) return;
    ShowBox(BoxOwner(), message, {{DialogButton::Ok}, DialogButton::Ok});
}

// Unlike ShowMessage, the responder is asked before quiet_ is checked, and quiet mode answers with
// the default button.
DialogButton TQtUserInterface::Ask(const UserMessage& question, const QuestionButtons& buttons) {
    if (!OnMainThread()) return ShowMessageBoxSafe(question, true, buttons);
    log_.push_back(question);
    if (responder_)
        if (std::optional<DialogButton> answer = responder_(question, buttons)) return *answer;
    if (quiet_) return buttons.Default;
    return ShowBox(BoxOwner(), question, buttons);
}

// The responder's answer is also set as the dialog's result, so code that reads result() sees the
// returned value.
int TQtUserInterface::ExecDialog(QDialog* dialog) {
    if (dialogResponder_)
        if (std::optional<int> result = dialogResponder_(dialog)) {
            dialog->setResult(*result);
            return *result;
        }
    FitOnScreen(dialog);
    return dialog->exec();
}

// Quiet mode accepts the proposed value, and Cancel in the input dialog gives nullopt.
std::optional<std::string> TQtUserInterface::InputText(const std::string& caption, const std::string& prompt,
                                                       const std::string& value) {
    if (inputResponder_)
        if (auto answer = inputResponder_(caption, prompt, value)) return *answer;
    if (quiet_) return value;
    bool ok = false;
    const QString text = QInputDialog::getText(BoxOwner(), Q(caption), Q(prompt), QLineEdit::Normal, Q(value), &ok);
    if (!ok) return std::nullopt;
    return S(text);
}

void TQtUserInterface::RegisterParameterPanel(std::type_index type, ParameterPanel panel) {
    panels_[type] = std::move(panel);
}

bool TQtUserInterface::RequestStatisticsInput(const IDataSeriesList& list, TStatisticsInput& input) {
    if (!main_) return false;
    return main_->StatisticsDialog()->Edit(list, input);
}

// The lookup uses the operation's dynamic type; a type without a panel needs no parameters and
// counts as confirmed.
bool TQtUserInterface::RequestParameters(TOperation& operation) {
    auto it = panels_.find(std::type_index(typeid(operation)));
    if (it == panels_.end()) return true;
    return it->second(operation);
}

void TQtUserInterface::OpenChart(std::unique_ptr<TWavesifterResultData> document) {
    if (!document) return;
    if (main_) main_->OpenChartWindow(std::move(document), true);
}

TFunctionStatusForm* TQtUserInterface::StatusWindow() {
    if (!status_) status_ = new TFunctionStatusForm(main_);
    return status_.data();
}

// The window appears only while display is wanted and the stack is not empty, and an empty stack
// hides it again.
void TQtUserInterface::Progress(const ProgressStack& stack) {
    TFunctionStatusForm* w = StatusWindow();
    w->SetStack(stack);
    if (displayWanted_ && !stack.empty() && !w->isVisible()) {
        FitOnScreen(w);
        PlaceStatusWindow(w);
        w->show();
        w->raise();
    } else if (stack.empty() && w->isVisible()) {
        // The operation ended; a dialog that started it may stay open, the status window goes.
        w->hide();
    }
}

void TQtUserInterface::PlaceStatusWindow(QWidget* status) const {
    // In the bottom right corner of the main window, over the chart area: never over the menus, the
    // tool bar or the project tree.
    if (!main_ || !main_->isVisible()) return;
    const QWidget* area = main_->findChild<QMdiArea*>();
    const QRect inside = area ? QRect(area->mapToGlobal(QPoint(0, 0)), area->size())
                              : QRect(main_->mapToGlobal(QPoint(0, 0)), main_->size());
    // The larger of frame and client size is used, so the decoration is counted. Example: an area
    // spanning x 0..799 and a 300 wide frame give x = 799 - 300 - 12 = 487; max keeps the window
    // inside when it is wider than the area.
    const QSize frame = status->frameGeometry().size().expandedTo(status->size());
    const int margin = 12;
    status->move(std::max(inside.left(), inside.right() - frame.width() - margin),
                 std::max(inside.top(), inside.bottom() - frame.height() - margin));
}

void TQtUserInterface::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 100); }

// The status form takes the request, so each cancel is reported once; without a window the answer
// is false.
bool TQtUserInterface::CancelRequested() { return status_ && status_->TakeCancelRequest(); }

// Any stale stack is cleared before display is enabled, so the first Progress call starts fresh.
void TQtUserInterface::BeginOperationDisplay() {
    StatusWindow()->SetStack({});
    displayWanted_ = true;
}

void TQtUserInterface::EndOperationDisplay() {
    displayWanted_ = false;
    if (status_) {
        status_->SetStack({});
        status_->hide();
    }
}

// A question is anything with more than one button. On the main thread with wait, show runs
// directly, since a blocking queued call to the same thread would deadlock. Without wait it is
// queued and None returns at once; from another thread with wait, the caller blocks until the main
// thread answers.
DialogButton ShowMessageBoxSafe(const UserMessage& message, bool wait, const QuestionButtons& buttons) {
    auto show = [message, buttons]() -> DialogButton {
        TQtUserInterface* ui = WorkbenchUserInterface();
        const bool question = buttons.Buttons.size() > 1;
        if (ui) {
            if (question) return ui->Ask(message, buttons);
            ui->ShowMessage(message);
            return DialogButton::Ok;
        }
        return ShowBox(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                         : QApplication::activeWindow(),
                       message, buttons);
    };
    if (!qApp) return DialogButton::None;
    if (OnMainThread() && wait) return show();
    if (!wait) {
        QMetaObject::invokeMethod(qApp, [show] { show(); }, Qt::QueuedConnection);
        return DialogButton::None;
    }
    DialogButton answer = DialogButton::None;
    QMetaObject::invokeMethod(qApp, [&answer, show] { answer = show(); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace ws::ui
