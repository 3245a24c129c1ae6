/*
 * Shows a list of event names, with OK enabled only while a row is current. A callback may add a
 * new type, which is appended and selected. Position reports the chosen row after acceptance.
 */
#include "ui/dialogs/select_event_window.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/main/qt_util.h"

namespace ws::ui {

TSelectEventWindow::TSelectEventWindow(const std::vector<std::string>& names, int preselected, NewTypeFn newType,
                                       QWidget* parent)
    : QDialog(parent), newTypeFn_(std::move(newType)) {
    setWindowTitle(QStringLiteral("Select Event"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select an Event to Mark"), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("Events"));
    for (const std::string& n : names) list_->addItem(Q(n));
    layout->addWidget(list_, 1);
    newType_ = new QPushButton(QStringLiteral("New Event Type"), this);
    layout->addWidget(newType_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(newType_, &QPushButton::clicked, this, &TSelectEventWindow::NewEventType);
    // Every row change, whether by click or from code, rechecks OK.
    connect(list_, &QListWidget::currentRowChanged, this, &TSelectEventWindow::Sync);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        // A double-click accepts only when a row is current.
        if (Position() >= 0) accept();
    });
    SetPosition(preselected);
    Sync();
}

int TSelectEventWindow::Position() const { return list_->currentRow(); }

void TSelectEventWindow::SetPosition(int position) {
    // A position outside the list, including -1, clears the current row, so OK is disabled.
    list_->setCurrentRow(position >= 0 && position < list_->count() ? position : -1);
    Sync();
}

void TSelectEventWindow::NewEventType() {
    if (!newTypeFn_) return;
    const std::optional<std::string> name = newTypeFn_();
    // When the callback gives no name, the list is left unchanged.
    if (!name) return;
    list_->addItem(Q(*name));
    // The new name is last, so selecting count - 1 picks it and enables OK.
    SetPosition(list_->count() - 1);
}

void TSelectEventWindow::Sync() { buttons_->button(QDialogButtonBox::Ok)->setEnabled(Position() >= 0); }

} // namespace ws::ui
