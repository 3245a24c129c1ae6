/*
 * Dialog that edits TBandCompareParameters: radio buttons pick level or band and inside or
 * outside, and two line edits hold the limits. SetParameters fills the widgets, Parameters reads
 * and validates them, and TryAccept closes the dialog only when Parameters succeeds. UpdateEnabled
 * runs on each level toggle and after filling, so the band-only inputs follow the mode.
 */
#include "ui/dialogs/band_compare_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/errors.h"
#include "ui/dialogs/signal_filter_dialogs.h"

namespace ws::ui {

QString TFunctionBandCompareForm::LimitText(double value) {
    // Trims trailing zeros from four decimals but keeps at least one digit after the point: 2.5
    // gives "2.5000" then "2.5", 3 gives "3.0", 1.23456 gives "1.2346".
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) >= 0 &&
           text.indexOf(QLatin1Char('.')) < text.size() - 2)
        text.chop(1);
    return text;
}

TFunctionBandCompareForm::TFunctionBandCompareForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Level/Band Compare"));
    auto* layout = new QVBoxLayout(this);
    auto* mode = new QGroupBox(this);
    auto* modeLayout = new QHBoxLayout(mode);
    level_ = new QRadioButton(QStringLiteral("Level"), mode);
    band_ = new QRadioButton(QStringLiteral("Band"), mode);
    level_->setObjectName(QStringLiteral("Level"));
    band_->setObjectName(QStringLiteral("Band"));
    modeLayout->addWidget(level_);
    modeLayout->addWidget(band_);
    layout->addWidget(mode);
    auto* form = new QFormLayout;
    low_ = new QLineEdit(this);
    high_ = new QLineEdit(this);
    low_->setObjectName(QStringLiteral("LowLimit"));
    high_->setObjectName(QStringLiteral("HighLimit"));
    form->addRow(QStringLiteral("Low Limit"), low_);
    form->addRow(QStringLiteral("High Limit"), high_);
    layout->addLayout(form);
    auto* choice = new QGroupBox(this);
    auto* choiceLayout = new QHBoxLayout(choice);
    inside_ = new QRadioButton(QStringLiteral("Inside Band"), choice);
    outside_ = new QRadioButton(QStringLiteral("Outside Band"), choice);
    inside_->setObjectName(QStringLiteral("InsideBand"));
    outside_->setObjectName(QStringLiteral("OutsideBand"));
    choiceLayout->addWidget(inside_);
    choiceLayout->addWidget(outside_);
    layout->addWidget(choice);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFunctionBandCompareForm::TryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Radio buttons in one group box exclude each other, so toggling either changes level_ and
    // watching it alone catches every mode change.
    connect(level_, &QRadioButton::toggled, this, &TFunctionBandCompareForm::UpdateEnabled);
    // Starts from default parameters, which also sets the enabled state.
    SetParameters({});
}

void TFunctionBandCompareForm::SetParameters(const TBandCompareParameters& p) {
    (p.Band ? band_ : level_)->setChecked(true);
    (p.Inside ? inside_ : outside_)->setChecked(true);
    low_->setText(LimitText(p.Low));
    high_->setText(LimitText(p.High));
    UpdateEnabled();
}

bool TFunctionBandCompareForm::Parameters(TBandCompareParameters& p, QString& reason) const {
    TBandCompareParameters out;
    out.Band = band_->isChecked();
    out.Inside = inside_->isChecked();
    if (!ParseUserNumber(low_->text(), out.Low)) {
        reason = QStringLiteral("'%1' is not a valid floating point value").arg(low_->text());
        return false;
    }
    // In level mode the high limit is not read and keeps its default.
    if (out.Band && !ParseUserNumber(high_->text(), out.High)) {
        reason = QStringLiteral("'%1' is not a valid floating point value").arg(high_->text());
        return false;
    }
    // Range rules belong to CheckBandCompare; its Error text becomes the reason shown to the user.
    try {
        CheckBandCompare(out);
    } catch (const Error& e) {
        reason = QString::fromUtf8(e.what());
        return false;
    }
    // p is written only on success, so a failed call leaves the caller's values as they were.
    p = out;
    return true;
}

void TFunctionBandCompareForm::UpdateEnabled() {
    const bool band = band_->isChecked();
    high_->setEnabled(band);
    inside_->setEnabled(band);
    outside_->setEnabled(band);
}

void TFunctionBandCompareForm::TryAccept() {
    TBandCompareParameters p;
    QString reason;
    // Returning without accept keeps the dialog open for correction.
    if (!Parameters(p, reason)) {
        QMessageBox::warning(this, windowTitle(), reason);
        return;
    }
    accept();
}

} // namespace ws::ui
