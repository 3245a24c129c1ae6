/*
 * Builds the sampling rate dialog on the shared filter dialog: date, time, interval text and unit
 * rows in its form. Validate checks the interval, and the getters read the entries back.
 */
#include "ui/dialogs/sampling_rate_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimeEdit>

#include "ui/main/qt_date_time.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

// A whole number of at least 1, digits only.
bool ParseInterval(const QString& text, int64_t& value) {
    // Every character must be a digit, so signs, inner spaces, decimals and exponents fail. For
    // example, " 15 " gives 15; "0" and "1.5" fail, and a number too large for 64 bits fails
    // through toLongLong.
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    bool ok = false;
    value = t.toLongLong(&ok);
    return ok && value >= 1;
}

} // namespace

TSetSamplingRateWindow::TSetSamplingRateWindow(QWidget* parent)
    : TSignalFilterDialog(QStringLiteral("Set Sampling Rate"), QString(), parent) {
    date_ = new QDateEdit(this);
    date_->setObjectName(QStringLiteral("StartDate"));
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form_->addRow(QStringLiteral("Start date"), date_);
    time_ = new QTimeEdit(this);
    time_->setObjectName(QStringLiteral("StartTime"));
    time_->setDisplayFormat(QStringLiteral("HH:mm:ss.zzz"));
    form_->addRow(QStringLiteral("Start time"), time_);
    auto* row = new QHBoxLayout;
    interval_ = new QLineEdit(QStringLiteral("1"), this);
    interval_->setObjectName(QStringLiteral("Interval"));
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("IntervalUnit"));
    unit_->addItems({QStringLiteral("Milli Seconds"), QStringLiteral("Seconds"), QStringLiteral("Minutes"),
                     QStringLiteral("Hours"), QStringLiteral("Days")});
    // Seconds is preselected, so the preset interval reads as 1 second.
    unit_->setCurrentIndex(1);
    row->addWidget(interval_);
    row->addWidget(unit_);
    form_->addRow(QStringLiteral("Interval"), row);
    Watch(interval_);
}

bool TSetSamplingRateWindow::Validate() {
    int64_t value = 0;
    const bool ok = ParseInterval(interval_->text(), value);
    // The edit is marked while its text fails and unmarked once it passes.
    MarkInvalid(interval_, !ok);
    return ok;
}

void TSetSamplingRateWindow::SetStart(TDateTime start) {
    const QDateTime t = ToQDateTime(start);
    // A start that converts to an invalid QDateTime leaves the current date and time unchanged.
    if (!t.isValid()) return;
    date_->setDate(t.date());
    time_->setTime(t.time());
}

TDateTime TSetSamplingRateWindow::Start() const { return FromQDateTime(QDateTime(date_->date(), time_->time())); }

int64_t TSetSamplingRateWindow::Interval() const {
    int64_t value = 0;
    // An invalid text reads as 0, never as a negative value.
    return ParseInterval(interval_->text(), value) ? value : 0;
}

TIntervalUnit TSetSamplingRateWindow::Unit() const {
    const int index = unit_->currentIndex();
    // The index is cast straight to TIntervalUnit, so the list order must match the enum's order.
    return index < 0 ? TIntervalUnit::Milliseconds : static_cast<TIntervalUnit>(index);
}

} // namespace ws::ui
