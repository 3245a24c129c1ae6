/*
 * Lets the user pick one type from a copied list and edit its name, parameter and colour. A row
 * change calls Load, which refills and enables the fields from the copy. Sync keeps OK enabled
 * only while a row is chosen and the trimmed name is not empty. Edits are never written back into
 * types_: Fields returns the typed values for the caller to apply at Position.
 */
#include "ui/dialogs/event_definition_edit_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/color_button.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

// List rows are added in the order of types_, so a row index is also an index into the copy.
TEventDefinitionEditWindow::TEventDefinitionEditWindow(std::vector<TTypeFields> types, QWidget* parent)
    : QDialog(parent), types_(std::move(types)) {
    setWindowTitle(QStringLiteral("Edit Definition"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select definition to edit"), this));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("Definitions"));
    for (const TTypeFields& t : types_) list_->addItem(Q(t.Name));
    layout->addWidget(list_, 1);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("EventName"));
    color_ = new TColorButton(this);
    parameter_ = new QLineEdit(this);
    parameter_->setObjectName(QStringLiteral("Parameter"));
    form->addRow(QStringLiteral("Event name:"), name_);
    form->addRow(QStringLiteral("Color:"), color_);
    form->addRow(QStringLiteral("Parameter:"), parameter_);
    layout->addLayout(form);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::currentRowChanged, this, &TEventDefinitionEditWindow::Load);
    connect(name_, &QLineEdit::textChanged, this, &TEventDefinitionEditWindow::Sync);
    // The first type is selected when there is one; an empty list leaves every field disabled and
    // OK off.
    SetPosition(types_.empty() ? -1 : 0);
}

int TEventDefinitionEditWindow::Position() const { return list_->currentRow(); }

void TEventDefinitionEditWindow::SetPosition(int position) {
    list_->setCurrentRow(position >= 0 && position < list_->count() ? position : -1);
    // Called directly because setCurrentRow emits no currentRowChanged when the row does not
    // change.
    Load();
}

void TEventDefinitionEditWindow::Load() {
    // The fields show the picked type until the user changes them.
    const int p = Position();
    // The row is also checked against types_, so a row beyond the copy shows empty fields.
    const bool any = p >= 0 && static_cast<size_t>(p) < types_.size();
    name_->setText(any ? Q(types_[static_cast<size_t>(p)].Name) : QString());
    parameter_->setText(any ? Q(types_[static_cast<size_t>(p)].Parameter) : QString());
    color_->SetColor(any ? types_[static_cast<size_t>(p)].Color : 0);
    name_->setEnabled(any);
    parameter_->setEnabled(any);
    color_->setEnabled(any);
    // Called explicitly because setText emits no textChanged when the text is unchanged.
    Sync();
}

void TEventDefinitionEditWindow::Sync() {
    // Whitespace-only names count as empty, matching the trim in Fields.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(Position() >= 0 && !name_->text().trimmed().isEmpty());
}

TTypeFields TEventDefinitionEditWindow::Fields() const {
    // The name is trimmed, but the parameter is returned exactly as typed.
    return {S(name_->text().trimmed()), S(parameter_->text()), color_->Color()};
}

} // namespace ws::ui
