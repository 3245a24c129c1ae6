#pragma once
// The time-averaging statistics dialog (TStatistics, "Time-Averaging Statistics"): which series, cut
// into which periods, and how each period's statistics are taken. Made once and reused, so it keeps
// the user's last choices; "Use project" brings back the ones the project remembers.
#include <QDialog>

#include <vector>

#include "model/data_series.h"
#include "operations/time_statistics_filter.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace ws {
class TWavesifterProject;
}

namespace ws::ui {

class TPeriodFrame1;

class TStatistics : public QDialog {
    Q_OBJECT
public:
    explicit TStatistics(QWidget* parent = nullptr);

    // Shows the series of the list, the input's series chosen; the period and options are those of the
    // last run (the input's on the first). True when confirmed; the input then holds the choices.
    bool Edit(const IDataSeriesList& list, TStatisticsInput& input);
    // What "OK" does: false, and nothing written, without a chosen series.
    bool TryAccept();
    // Enables "OK" only with a series chosen; the box turns red otherwise.
    bool Validate();
    // "Use project": the project's last statistics settings, when it stores some.
    bool UseProject();

    // The period types the dialog offers.
    static TTimePeriodTypeSet OfferedPeriods();

    QComboBox* SignalComboBox1() const { return signalBox_; }
    TPeriodFrame1* PeriodFrame11() const { return period_; }
    QCheckBox* InterpolateBox() const { return interpolate_; }
    QCheckBox* TimeWeightedBox() const { return timeWeighted_; }
    QCheckBox* ShowEmptyBox() const { return showEmpty_; }
    QPushButton* UseProjectButton() const { return useProject_; }
    QPushButton* OkButton() const { return ok_; }

private:
    void OnSeriesChosen(int index);
    void Show(const TStatisticsInput& input);
    TWavesifterProject* ProjectOfSelection() const;

    std::vector<DataSeriesPtr> series_;
    TStatisticsInput* input_ = nullptr;
    bool shownOnce_ = false;
    bool committed_ = false;

    QComboBox* signalBox_;
    TPeriodFrame1* period_;
    QCheckBox* interpolate_;
    QCheckBox* timeWeighted_;
    QCheckBox* showEmpty_;
    QPushButton* useProject_;
    QPushButton* ok_;
};

} // namespace ws::ui
