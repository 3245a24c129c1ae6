/*
 * Implements the time-averaging statistics dialog, which is reused across runs. `Edit` loads the
 * given series into the combo box, restores the period and option settings from the input only on
 * its first call, runs the dialog modally, and writes the choices back through `TryAccept`. After
 * that it drops its references to the series. Choosing a series may preset the points period and
 * turns "Use project" on or off, depending on whether a project can be found for it. "OK" is
 * enabled only while a series is chosen, and `TryAccept` is the single place that writes into the
 * caller's input.
 */
#include "ui/dialogs/statistics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "operations/operation_time_statistics.h"
#include "project/wavesifter_project.h"
#include "ui/dialogs/period_frame.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
// The label is the series name, else its source, else "Signal" with the 1-based position in the
// list. For example, an unnamed third item gives "Signal 3". Positions count skipped null entries
// too.
QString SeriesText(const IDataSeries& s, int index) {
    if (!s.GetName().empty()) return Q(s.GetName());
    if (!s.GetSource().empty()) return Q(s.GetSource());
    return QStringLiteral("Signal %1").arg(index + 1);
}
} // namespace

TTimePeriodTypeSet TStatistics::OfferedPeriods() {
    using enum TTimePeriodType;
    return {tpMin, tpHour, tpDay, tpWeek, tpMonth, tpYear, tpPoint};
}

TStatistics::TStatistics(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Time-Averaging Statistics"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    signalBox_ = new QComboBox(this);
    signalBox_->setObjectName(QStringLiteral("SignalComboBox1"));
    signalBox_->setMinimumWidth(240);
    form->addRow(QStringLiteral("Signal"), signalBox_);
    outer->addLayout(form);
    period_ = new TPeriodFrame1(OfferedPeriods(), this);
    outer->addWidget(period_);
    interpolate_ = new QCheckBox(QStringLiteral("Interpolate period"), this);
    timeWeighted_ = new QCheckBox(QStringLiteral("Time weighted statistics"), this);
    showEmpty_ = new QCheckBox(QStringLiteral("Show empty periods"), this);
    useProject_ = new QPushButton(QStringLiteral("Use project"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{interpolate_, timeWeighted_, showEmpty_}) outer->addWidget(w);
    outer->addWidget(useProject_, 0, Qt::AlignLeft);

    // "OK" closes only with a valid choice.
    ok_ = AddOkCancelRow(this, outer, [this] { return TryAccept(); });
    connect(signalBox_, qOverload<int>(&QComboBox::currentIndexChanged), this, &TStatistics::OnSeriesChosen);
    connect(useProject_, &QPushButton::clicked, this, &TStatistics::UseProject);

    // The defaults of a fresh input until the first run.
    Show(TStatisticsInput{});
}

void TStatistics::Show(const TStatisticsInput& input) {
    // A stored period type the frame does not offer is ignored, and the frame keeps its current
    // period.
    if (period_->Offers(input.PeriodType)) period_->SetPeriod({input.PeriodType, input.PeriodValue});
    interpolate_->setChecked(input.Interpolate);
    timeWeighted_->setChecked(input.TimeWeighted);
    showEmpty_->setChecked(input.ShowEmptyPeriods);
}

// Prefers the project of the chosen series when it is a `TWavesifterProject`, and otherwise falls
// back to the current project of the provider.
TWavesifterProject* TStatistics::ProjectOfSelection() const {
    const int index = signalBox_->currentIndex();
    if (index >= 0 && static_cast<size_t>(index) < series_.size() && series_[static_cast<size_t>(index)])
        if (auto* p = dynamic_cast<TWavesifterProject*>(series_[static_cast<size_t>(index)]->GetProject())) return p;
    return dynamic_cast<TWavesifterProject*>(CurrentProjectFromProvider());
}

void TStatistics::OnSeriesChosen(int index) {
    // A series made from blocks of points says how many: that becomes the points period's length,
    // whichever period is chosen.
    if (index >= 0 && static_cast<size_t>(index) < series_.size() && series_[static_cast<size_t>(index)]) {
        const int32_t tag = series_[static_cast<size_t>(index)]->GetTag1();
        // A tag of 0 means the series gives no block size, and the points period is left as it
        // was.
        if (tag != 0) period_->SetValue(TTimePeriodType::tpPoint, tag);
    }
    useProject_->setEnabled(ProjectOfSelection() != nullptr);
    Validate();
}

bool TStatistics::Validate() {
    const bool chosen = signalBox_->currentIndex() >= 0;
    MarkInvalid(signalBox_, !chosen);
    ok_->setEnabled(chosen);
    return chosen;
}

bool TStatistics::UseProject() {
    const TWavesifterProject* project = ProjectOfSelection();
    if (!project) return false;
    TStatisticsInput stored;
    if (!ApplyProjectStatisticsSettings(*project, stored)) return false;
    Show(stored);
    return true;
}

bool TStatistics::Edit(const IDataSeriesList& list, TStatisticsInput& input) {
    input_ = &input;
    committed_ = false;
    series_.clear();
    {
        // Signals are blocked so that filling the box does not call `OnSeriesChosen` once per row;
        // it is called once after the fill.
        const QSignalBlocker block(signalBox_);
        signalBox_->clear();
        int chosen = -1;
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            DataSeriesPtr s = list.GetItem(i);
            if (!s) continue;
            // The index is counted in `series_`, which skips null entries, so it matches the combo
            // box rows. If the input's series is not in the list, nothing is chosen and "OK" stays
            // disabled.
            if (s == input.Series) chosen = static_cast<int>(series_.size());
            signalBox_->addItem(SeriesText(*s, i));
            series_.push_back(std::move(s));
        }
        signalBox_->setCurrentIndex(chosen);
    }
    // Only the first run takes the period and options from the input; later runs keep what the
    // user last set.
    if (!shownOnce_) Show(input);
    shownOnce_ = true;
    OnSeriesChosen(signalBox_->currentIndex());

    TQtUserInterface* ui = WorkbenchUserInterface();
    const int result = ui ? ui->ExecDialog(this) : exec();
    // An accept that did not go through "OK" has written nothing yet, so `TryAccept` writes the
    // choices now; it fails if no series is chosen.
    const bool ok = result == QDialog::Accepted && (committed_ || TryAccept());
    // Clearing the pointer makes any later `TryAccept` return false without touching the caller's
    // input.
    input_ = nullptr;
    // The dialog outlives the run; it must not keep the series' points alive.
    series_.clear();
    {
        const QSignalBlocker block(signalBox_);
        signalBox_->clear();
    }
    return ok;
}

bool TStatistics::TryAccept() {
    if (!input_ || !Validate()) return false;
    const TTimePeriod p = period_->Period();
    TStatisticsInput& in = *input_;
    // The index is non-negative because `Validate` passed, and the combo box rows line up with
    // `series_`.
    in.Series = series_[static_cast<size_t>(signalBox_->currentIndex())];
    in.PeriodType = p.Type;
    in.PeriodValue = p.Value;
    in.Interpolate = interpolate_->isChecked();
    in.TimeWeighted = timeWeighted_->isChecked();
    in.ShowEmptyPeriods = showEmpty_->isChecked();
    committed_ = true;
    return true;
}

} // namespace ws::ui
