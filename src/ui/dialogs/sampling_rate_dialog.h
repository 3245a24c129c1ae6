#pragma once
// "Set Sampling Rate": the new start (date and time, preset to the signal's first point) and the grid
// interval as a whole number of milliseconds, seconds, minutes, hours or days. OK is enabled only while
// the interval is a whole number of at least 1.
#include "actions/resample.h"
#include "ui/dialogs/signal_filter_dialogs.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

namespace ws::ui {

class TSetSamplingRateWindow : public TSignalFilterDialog {
    Q_OBJECT
public:
    explicit TSetSamplingRateWindow(QWidget* parent = nullptr);
    bool Validate() override;
    // Presets "Start date" and "Start time" to the time.
    void SetStart(TDateTime start);
    // The start (date + time of day), interval and unit as entered (valid after Run returned true); a unit
    // left unchosen counts milliseconds.
    TDateTime Start() const;
    int64_t Interval() const;
    TIntervalUnit Unit() const;

    QDateEdit* StartDate() const { return date_; }
    QTimeEdit* StartTime() const { return time_; }
    QLineEdit* IntervalEdit() const { return interval_; }
    QComboBox* UnitBox() const { return unit_; }

private:
    QDateEdit* date_;
    QTimeEdit* time_;
    QLineEdit* interval_;
    QComboBox* unit_;
};

} // namespace ws::ui
