#pragma once
// The operation status window: the progress stack of the running operation ("Extract Signal (2/5):
// Initializing"), a progress bar and "Cancel". Closing it or pressing "Cancel" asks the runner to stop;
// the runner then asks "Cancel operation?" while the worker waits at its next progress report.
#include <QWidget>

#include "core/user_interface.h"

class QListWidget;
class QProgressBar;
class QPushButton;

namespace ws::ui {

class TFunctionStatusForm : public QWidget {
    Q_OBJECT
public:
    explicit TFunctionStatusForm(QWidget* parent = nullptr);
    void SetStack(const ProgressStack& stack);
    // True once after the user asked to cancel.
    bool TakeCancelRequest();
    void RequestCancel() { cancelRequested_ = true; }

    QListWidget* OpStack() const { return opStack_; }
    QProgressBar* Bar() const { return bar_; }
    QPushButton* Button1() const { return cancel_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QListWidget* opStack_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool cancelRequested_ = false;
};

} // namespace ws::ui
