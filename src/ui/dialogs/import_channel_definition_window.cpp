/*
 * Runs the modal dialog that defines one value column of a text import: its unit, its number of
 * decimals and whether its axis is inverted. Prepare loads the fields, and Execute loads them and
 * shows the dialog. Each edit of the decimals or of the unit reruns RefreshStatus, which writes
 * the first problem into the status line and enables OK only while the text is "Status: OK". After
 * an accepted run the caller reads the chosen values back through GetUnit, GetDecimals and
 * GetInverted.
 */
#include "ui/dialogs/import_channel_definition_window.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/regional_settings.h"
#include "import/import_data_reader.h"
#include "model/signal_point.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

TImportChannelDefinitionWindow::TImportChannelDefinitionWindow(tSignalDefinitionManager& catalogue,
                                                               TSelectUnitPanel::EditUnits editUnits, QWidget* parent)
    : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    group_ = new QGroupBox(this);
    auto* form = new QFormLayout(group_);
    unit_ = new TSelectUnitPanel(catalogue, std::move(editUnits), group_);
    form->addRow(QStringLiteral("Unit"), unit_);
    decimals_ = new QLineEdit(group_);
    form->addRow(QStringLiteral("Decimals"), decimals_);
    inverted_ = new QCheckBox(QStringLiteral("Use inverted axis"), group_);
    form->addRow(inverted_);
    layout->addWidget(group_);
    status_ = new QLabel(this);
    layout->addWidget(status_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons_);
    // The dialog is accepted here only while OK is enabled, so a result accepted this way has
    // passed RefreshStatus's checks.
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (OkButton()->isEnabled()) accept();
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(decimals_, &QLineEdit::textChanged, this, [this] { RefreshStatus(); });
    connect(unit_, &TSelectUnitPanel::UnitChanged, this, [this] { RefreshStatus(); });
    setMinimumWidth(295);
}

QPushButton* TImportChannelDefinitionWindow::OkButton() const { return buttons_->button(QDialogButtonBox::Ok); }

void TImportChannelDefinitionWindow::Prepare(int channel, const SignalUnitPtr& unit, int decimals, bool inverted) {
    setWindowTitle(QStringLiteral("Channel %1").arg(channel));
    group_->setTitle(QStringLiteral("Define Channel %1").arg(channel));
    // The list is refilled before SetUnit so that the unit is looked up among the catalogue's
    // current units.
    unit_->Refill();
    unit_->SetUnit(unit);
    decimals_->setText(QString::number(decimals));
    inverted_->setChecked(inverted);
    // RefreshStatus runs last so that the status line and the OK button match all of the loaded
    // values, not only the last field set.
    RefreshStatus();
}

bool TImportChannelDefinitionWindow::Execute(int channel, const SignalUnitPtr& unit, int decimals, bool inverted) {
    Prepare(channel, unit, decimals, inverted);
    return exec() == QDialog::Accepted;
}

SignalUnitPtr TImportChannelDefinitionWindow::GetUnit() const { return unit_->Unit(); }

int TImportChannelDefinitionWindow::GetDecimals() const {
    bool ok = false;
    // The text is trimmed the same way RefreshStatus trims it, and any text that toInt rejects
    // gives 0.
    const int n = decimals_->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool TImportChannelDefinitionWindow::GetInverted() const { return inverted_->isChecked(); }

// The checks run in this order and only the first failure is shown: the unit, then empty decimals,
// then non-digits, then the range. For example, "2.5" and "-1" both stop at the digits-only test
// as "Non-numeric", while "16" reaches the range check against MaxDecimals.
void TImportChannelDefinitionWindow::RefreshStatus() {
    const std::string text = S(decimals_->text().trimmed());
    QString status = QStringLiteral("Status: OK");
    if (!unit_->Unit()) status = QStringLiteral("Err: Channel units missing");
    else if (text.empty()) status = QStringLiteral("Err: # decimals missing");
    else if (!IsNumeric(text, Regional().DecimalSeparator) || text.find_first_not_of("0123456789") != std::string::npos)
        status = QStringLiteral("Err: Non-numeric # decimals");
    // The logger file keeps at most 15 decimals.
    else if (GetDecimals() > TImportDataReader::MaxDecimals)
        status = QStringLiteral("Err: # decimals from 0 to %1").arg(TImportDataReader::MaxDecimals);
    status_->setText(status);
    // OK is enabled by comparing the status text with the success message, so the two literals
    // must stay identical.
    OkButton()->setEnabled(status == QStringLiteral("Status: OK"));
}

} // namespace ws::ui
