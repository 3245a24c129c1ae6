/*
 * Tool window for a running operation: one line per entry of the progress stack and a bar driven
 * by the outermost entry. The Cancel button and closing the window only set a flag. The runner
 * reads and clears that flag through TakeCancelRequest.
 */
#include "ui/operations/function_status_form.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/main/qt_util.h"

namespace ws::ui {

TFunctionStatusForm::TFunctionStatusForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Operation Status"));
    auto* layout = new QVBoxLayout(this);
    opStack_ = new QListWidget(this);
    opStack_->setObjectName(QStringLiteral("OpStack"));
    bar_ = new QProgressBar(this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(opStack_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    // The flag is only set here; nothing is stopped until the runner polls it.
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelRequested_ = true; });
    resize(420, 180);
}

void TFunctionStatusForm::SetStack(const ProgressStack& stack) {
    opStack_->clear();
    for (const TOperationSub& sub : stack) opStack_->addItem(Q(sub.DisplayLine()));
    if (stack.empty()) {
        bar_->setRange(0, 1);
        bar_->setValue(0);
        return;
    }
    // The outermost operation's steps drive the bar.
    const TOperationSub& outer = stack.front();
    // Example: TotalSteps 5 with 7 steps reported shows 5 of 5. TotalSteps 0 gives a 0..1 range.
    bar_->setRange(0, std::max(1, outer.TotalSteps));
    bar_->setValue(std::clamp(outer.StepsReported, 0, std::max(1, outer.TotalSteps)));
}

bool TFunctionStatusForm::TakeCancelRequest() {
    // Read-and-clear, so each request is reported once.
    const bool r = cancelRequested_;
    cancelRequested_ = false;
    return r;
}

void TFunctionStatusForm::closeEvent(QCloseEvent* event) {
    // Closing is the cancel path; the window itself goes when the operation has ended.
    cancelRequested_ = true;
    // The close is refused, so the window stays open.
    event->ignore();
}

} // namespace ws::ui
