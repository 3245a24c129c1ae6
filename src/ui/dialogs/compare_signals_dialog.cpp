/*
 * Builds the compare-signals dialog: a signal list box filled from a project, a level field, a
 * relation combo, three measure radios and two checkboxes. UpdateEnabled ties OK to a selected
 * chart and the denominator checkbox to the non-Absolute measures, and runs again on each list row
 * or radio change. OK goes through TryAccept, which runs Parameters and accepts only when the
 * level parses; callers read the choice back with SelectedDocument and Parameters.
 */
#include "ui/dialogs/compare_signals_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/dialogs/signal_filter_dialogs.h"
#include "ui/main/project_pickers.h"

namespace ws::ui {

TCompareSignalsWindow::TCompareSignalsWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Compare signals"));
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(this);
    layout->addWidget(prompt_);
    box_ = new TSelectSignalBox(this);
    layout->addWidget(box_);
    auto* form = new QFormLayout;
    level_ = new QLineEdit(QStringLiteral("1"), this);
    level_->setObjectName(QStringLiteral("Level"));
    form->addRow(QStringLiteral("Level"), level_);
    relation_ = new QComboBox(this);
    relation_->setObjectName(QStringLiteral("Relation"));
    relation_->addItems({QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("="), QStringLiteral("<="), QStringLiteral(">=")});
    form->addRow(QStringLiteral("Relation"), relation_);
    layout->addLayout(form);
    auto* measure = new QGroupBox(QStringLiteral("Measure"), this);
    auto* measureLayout = new QHBoxLayout(measure);
    // Index i stands for TComparisonMeasure value i: Parameters casts the index to the measure and
    // MeasureRadio casts back, so this order must match the enum.
    const char* names[] = {"Absolute", "Relative", "Ratio"};
    for (int i = 0; i < 3; ++i) {
        measures_[i] = new QRadioButton(QString::fromLatin1(names[i]), measure);
        measures_[i]->setObjectName(QString::fromLatin1(names[i]));
        measureLayout->addWidget(measures_[i]);
        connect(measures_[i], &QRadioButton::toggled, this, &TCompareSignalsWindow::UpdateEnabled);
    }
    // Checking the first radio fires toggled, but UpdateEnabled returns early here because ok_ is
    // still null.
    measures_[0]->setChecked(true);
    layout->addWidget(measure);
    larger_ = new QCheckBox(QStringLiteral("Larger value defines denominator"), this);
    larger_->setObjectName(QStringLiteral("LargerDenominator"));
    larger_->setChecked(true);
    discard_ = new QCheckBox(QStringLiteral("Discard zeroes"), this);
    discard_->setObjectName(QStringLiteral("DiscardZeroes"));
    layout->addWidget(larger_);
    layout->addWidget(discard_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TCompareSignalsWindow::TryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(box_->PListBox(), &QListWidget::currentRowChanged, this, &TCompareSignalsWindow::UpdateEnabled);
    UpdateEnabled();
}

// The box's path and definition are set before Fill so it can use them while listing; OK is
// re-evaluated because the selection may have changed.
void TCompareSignalsWindow::Fill(TWavesifterProject* project, const QString& ownPath, const QString& sourceName,
                                 const TSignalDefinition* definition) {
    prompt_->setText(QStringLiteral("Select signal to compare to ") + sourceName);
    box_->PFilePath = ownPath;
    box_->PSignalDef = definition;
    box_->Fill(project);
    UpdateEnabled();
}

TWavesifterResultData* TCompareSignalsWindow::SelectedDocument() const { return box_->SelectedDocument(); }

bool TCompareSignalsWindow::Parameters(TComparisonParameters& p, QString& reason) const {
    // Works on a local copy so p stays untouched when the level is rejected.
    TComparisonParameters out;
    if (!ParseUserNumber(level_->text(), out.Level)) {
        reason = QStringLiteral("'%1' is not a valid floating point value").arg(level_->text());
        return false;
    }
    // The relation text is always one of the five combo items.
    SetRelation(out, relation_->currentText().toStdString());
    for (int i = 0; i < 3; ++i)
        if (measures_[i]->isChecked()) out.Measure = static_cast<TComparisonMeasure>(i);
    out.LargerAsDenominator = larger_->isChecked();
    out.DiscardZeroes = discard_->isChecked();
    p = out;
    return true;
}

void TCompareSignalsWindow::UpdateEnabled() {
    if (!ok_) return;  // still being built
    // Absolute (index 0) disables the denominator option, which only Relative and Ratio use.
    larger_->setEnabled(!measures_[0]->isChecked());
    ok_->setEnabled(box_->SelectedDocument() != nullptr);
}

// A bad level keeps the dialog open with a warning rather than disabling OK, since only this check
// parses it.
void TCompareSignalsWindow::TryAccept() {
    TComparisonParameters p;
    QString reason;
    if (!Parameters(p, reason)) {
        QMessageBox::warning(this, windowTitle(), reason);
        return;
    }
    accept();
}

} // namespace ws::ui
