/*
 * Builds the event statistics dialog and moves a TEventStatisticsRequest in and out of it. Run
 * lists the document's type names and throws when there are none. Otherwise Edit fills the type
 * box, copies the other choices from the request only on the first showing, and runs the dialog
 * modally, through the workbench interface when there is one. TryAccept writes the widgets back
 * into the request that Edit points request_ at. Edit clears request_ afterwards, so TryAccept
 * called outside Edit returns false.
 */
#include "ui/dialogs/event_statistics_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/histogram.h"
#include "charts/statistics_chart_data.h"
#include "core/errors.h"
#include "ui/dialogs/period_frame.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

// Seconds through years; Show keeps the frame's current period when a request names a type outside
// this set.
TTimePeriodTypeSet TStatisticsEvent::OfferedPeriods() {
    using enum TTimePeriodType;
    return {tpSec, tpMin, tpHour, tpDay, tpWeek, tpMonth, tpYear};
}

TStatisticsEvent::TStatisticsEvent(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Event Statistics"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    selection_ = new QComboBox(this);
    selection_->setObjectName(QStringLiteral("SelectionCombobox"));
    selection_->setMinimumWidth(240);
    form->addRow(QStringLiteral("Type"), selection_);
    outer->addLayout(form);

    auto* data = new QGroupBox(QStringLiteral("Data"), this);
    auto* dataLayout = new QVBoxLayout(data);
    amplitude_ = new QRadioButton(QStringLiteral("Amplitude"), data);
    duration_ = new QRadioButton(QStringLiteral("Duration"), data);
    split_ = new QCheckBox(QStringLiteral("Split events over periods"), data);
    dataLayout->addWidget(amplitude_);
    dataLayout->addWidget(duration_);
    dataLayout->addWidget(split_);
    outer->addWidget(data);
    wholePeriod_ = new QCheckBox(QStringLiteral("Use whole period in Rel. dur."), this);
    outer->addWidget(wholePeriod_);
    period_ = new TPeriodFrame1(OfferedPeriods(), this);
    outer->addWidget(period_);

    ok_ = AddOkCancelRow(this, outer, [this] { return TryAccept(); });
    connect(selection_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Validate(); });
    connect(duration_, &QRadioButton::toggled, this, [this] { DataChosen(); });

    // The defaults until the first run: hourly amplitudes.
    TEventStatisticsRequest fresh;
    fresh.Period = {TTimePeriodType::tpHour, 1};
    Show(fresh);
}

void TStatisticsEvent::Show(const TEventStatisticsRequest& request) {
    // A period type the frame does not offer is ignored, leaving the frame's current period in
    // place.
    if (period_->Offers(request.Period.Type)) period_->SetPeriod(request.Period);
    (request.Durations ? duration_ : amplitude_)->setChecked(true);
    split_->setChecked(request.Split);
    wholePeriod_->setChecked(request.UseWholePeriod);
    // Checking a radio that is already checked emits no toggled signal, so the split box's state
    // is set here directly instead of relying on the connection.
    DataChosen();
}

void TStatisticsEvent::DataChosen() {
    // Splitting only means something for durations.
    split_->setEnabled(duration_->isChecked());
}

bool TStatisticsEvent::Validate() {
    const bool chosen = selection_->currentIndex() >= 0;
    MarkInvalid(selection_, !chosen);
    ok_->setEnabled(chosen);
    return chosen;
}

bool TStatisticsEvent::Edit(const std::vector<std::string>& typeNames, TEventStatisticsRequest& request) {
    request_ = &request;
    committed_ = false;
    {
        // Blocked so that clearing and refilling the box does not validate each intermediate
        // index; Validate runs once below.
        const QSignalBlocker block(selection_);
        selection_->clear();
        // Example: names {A, B, C} with request type B choose index 1; a name not in the list
        // keeps index 0; an empty list leaves -1, and Validate then disables OK.
        int chosen = typeNames.empty() ? -1 : 0;
        for (size_t i = 0; i < typeNames.size(); ++i) {
            selection_->addItem(Q(typeNames[i]));
            if (typeNames[i] == request.TypeName) chosen = static_cast<int>(i);
        }
        selection_->setCurrentIndex(chosen);
    }
    // Only the first Edit copies the request's other settings in; later runs keep what the dialog
    // last held, so the caller's values matter once.
    if (!shownOnce_) Show(request);
    shownOnce_ = true;
    Validate();

    TQtUserInterface* ui = WorkbenchUserInterface();
    const int result = ui ? ui->ExecDialog(this) : exec();
    // committed_ is set when OK already ran TryAccept; an accept by any other path still writes
    // back here, and a failed write counts as cancelled.
    const bool ok = result == QDialog::Accepted && (committed_ || TryAccept());
    request_ = nullptr;
    return ok;
}

bool TStatisticsEvent::TryAccept() {
    if (!request_ || !Validate()) return false;
    TEventStatisticsRequest& r = *request_;
    r.TypeName = selection_->currentText().toStdString();
    r.Period = period_->Period();
    r.Durations = duration_->isChecked();
    // For amplitudes Split is always written as true, whatever the disabled box shows.
    r.Split = r.Durations ? split_->isChecked() : true;
    r.UseWholePeriod = wholePeriod_->isChecked();
    committed_ = true;
    return true;
}

std::unique_ptr<TStatisticsChartData> TStatisticsEvent::Run(TWavesifterResultData& document) {
    const std::vector<std::string> names = TypeNamesOfDocument(document);
    // A document without type names never opens the dialog.
    if (names.empty()) throw Error("Error");
    TEventStatisticsRequest request;
    request.Period = {TTimePeriodType::tpHour, 1};  // shown on the first run only
    if (!Edit(names, request)) return nullptr;
    return EventStatisticsChart(document, request);
}

} // namespace ws::ui
