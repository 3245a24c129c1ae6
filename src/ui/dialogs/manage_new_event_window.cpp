/*
 * Builds the event-type dialog as a form of three fields above an OK/Cancel box, and reads the
 * fields back through Name, Parameter and Color after it closes. OK is enabled only while the name
 * holds something other than whitespace. That check runs on every edit and once at construction,
 * so a dialog opened with an empty name starts with OK off.
 */
#include "ui/dialogs/manage_new_event_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/color_button.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

TManageNewEventWindow::TManageNewEventWindow(bool edit, const std::string& name, const std::string& parameter,
                                             int32_t color, QWidget* parent)
    : QDialog(parent) {
    // edit changes only the title; the fields start from the given values in both cases.
    setWindowTitle(edit ? QStringLiteral("Edit event") : QStringLiteral("New event"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new QLineEdit(Q(name), this);
    name_->setObjectName(QStringLiteral("EventName"));
    color_ = new TColorButton(this);
    color_->SetColor(color);
    parameter_ = new QLineEdit(Q(parameter), this);
    parameter_->setObjectName(QStringLiteral("Parameter"));
    form->addRow(QStringLiteral("Event name:"), name_);
    form->addRow(QStringLiteral("Color:"), color_);
    form->addRow(QStringLiteral("Parameter:"), parameter_);
    layout->addLayout(form);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A type needs a name: it is how events and exports refer to it.
    const auto sync = [this] { buttons_->button(QDialogButtonBox::Ok)->setEnabled(!name_->text().trimmed().isEmpty()); };
    connect(name_, &QLineEdit::textChanged, this, sync);
    sync();
}

// Trimmed the same way the OK check trims, so the name read after OK is the text that check
// accepted; the parameter is returned untrimmed.
std::string TManageNewEventWindow::Name() const { return S(name_->text().trimmed()); }
std::string TManageNewEventWindow::Parameter() const { return S(parameter_->text()); }
int32_t TManageNewEventWindow::Color() const { return color_->Color(); }

} // namespace ws::ui
