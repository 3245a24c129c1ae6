/*
 * Builds the regression or curve fit panel: an optional second-signal list above a period selector
 * and Create/Cancel buttons. Create stays enabled only while the list, when present, has a chosen
 * chart. Fill loads the list, and Period and SelectedDocument read the choices back after
 * acceptance.
 */
#include "ui/dialogs/regression_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/period_frame.h"
#include "ui/main/project_pickers.h"

namespace ws::ui {

TTimePeriodTypeSet TFunctionRegressionForm::OfferedPeriods() {
    using T = TTimePeriodType;
    return {T::tpMin, T::tpHour, T::tpDay, T::tpWeek, T::tpMonth, T::tpYear, T::tpWhole};
}

TFunctionRegressionForm::TFunctionRegressionForm(bool withSecondSignal, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Signal Regression"));
    auto* layout = new QVBoxLayout(this);
    if (withSecondSignal) {
        box_ = new TSelectSignalBox(this);
        box_->setTitle(QStringLiteral("Select second signal"));
        box_->setObjectName(QStringLiteral("SecondSignal"));
        layout->addWidget(box_);
        // Every change of the list's current row rechecks Create; without the list, Create stays
        // enabled.
        connect(box_->PListBox(), &QListWidget::currentRowChanged, this, [this] { UpdateCreate(); });
    }
    period_ = new TPeriodFrame1(OfferedPeriods(), this);
    // SetPeriod also checks the hour radio button, overriding the frame's own preselection of
    // days.
    period_->SetPeriod({TTimePeriodType::tpHour, 1});
    layout->addWidget(period_);
    auto* buttons = new QDialogButtonBox(this);
    create_ = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    create_->setObjectName(QStringLiteral("Create"));
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateCreate();
}

void TFunctionRegressionForm::Fill(TWavesifterProject* project, const QString& ownPath) {
    if (box_) {
        box_->PFilePath = ownPath;
        box_->Fill(project);
    }
    // Create is rechecked after every fill, since refilling the list can change its selection.
    UpdateCreate();
}

TWavesifterResultData* TFunctionRegressionForm::SelectedDocument() const { return box_ ? box_->SelectedDocument() : nullptr; }

TTimePeriod TFunctionRegressionForm::Period() const { return period_->Period(); }

void TFunctionRegressionForm::UpdateCreate() { create_->setEnabled(!box_ || box_->SelectedDocument() != nullptr); }

} // namespace ws::ui
