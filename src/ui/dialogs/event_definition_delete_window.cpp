/*
 * Builds the type-deletion dialog: the given names in a list plus OK/Cancel, with OK enabled only
 * while a list row is current. The answer is the list's current row, which Position reads after
 * the dialog closes.
 */
#include "ui/dialogs/event_definition_delete_window.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/main/qt_util.h"

namespace ws::ui {

TEventDefinitionDeleteWindow::TEventDefinitionDeleteWindow(const std::vector<std::string>& names, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Delete event type"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Defined Events:"), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("Definitions"));
    for (const std::string& n : names) list_->addItem(Q(n));
    layout->addWidget(list_, 1);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Nothing is preselected: deleting is not undone, so the user names the type.
    connect(list_, &QListWidget::currentRowChanged, this,
            [this](int row) { buttons_->button(QDialogButtonBox::Ok)->setEnabled(row >= 0); });
    // Going through SetPosition disables OK even though the list emits no row change here.
    SetPosition(-1);
}

int TEventDefinitionDeleteWindow::Position() const { return list_->currentRow(); }

void TEventDefinitionDeleteWindow::SetPosition(int position) {
    // Any position outside the list, negative included, clears the selection instead of picking a
    // row.
    list_->setCurrentRow(position >= 0 && position < list_->count() ? position : -1);
    // Set here as well as in the row-change handler, because setCurrentRow emits nothing when the
    // row is already the requested one.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(Position() >= 0);
}

} // namespace ws::ui
