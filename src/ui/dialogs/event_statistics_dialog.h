#pragma once
// The event statistics dialog (TStatisticsEvent, "Event Statistics"): which event or pattern type of
// the chart, its amplitudes or its durations, and the periods to summarise them over. It fills the
// request the command line's event-stats fills, so the workbench writes the same chart. Made once and
// reused, so it keeps the user's last choices.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "app/event_statistics.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace ws {
class TStatisticsChartData;
class TWavesifterResultData;
}

namespace ws::ui {

class TPeriodFrame1;

class TStatisticsEvent : public QDialog {
    Q_OBJECT
public:
    explicit TStatisticsEvent(QWidget* parent = nullptr);

    // Shows the type names, the request's type chosen (else the first); the other choices are those
    // of the last run (the request's on the first). True when confirmed; the request then holds them.
    bool Edit(const std::vector<std::string>& typeNames, TEventStatisticsRequest& request);
    // What "OK" does: false, and nothing written, without a chosen type.
    bool TryAccept();
    // Enables "OK" only with a type chosen; the box turns red otherwise.
    bool Validate();

    // The whole command on a chart: "Error" (ws::Error) for a chart without types, the dialog, then the
    // statistics chart; none when the user cancels.
    std::unique_ptr<TStatisticsChartData> Run(TWavesifterResultData& document);

    static TTimePeriodTypeSet OfferedPeriods();

    QComboBox* SelectionCombobox() const { return selection_; }
    QRadioButton* AmplitudeButton() const { return amplitude_; }
    QRadioButton* DurationButton() const { return duration_; }
    QCheckBox* SplitBox() const { return split_; }
    QCheckBox* WholePeriodBox() const { return wholePeriod_; }
    TPeriodFrame1* PeriodFrame() const { return period_; }
    QPushButton* OkButton() const { return ok_; }

private:
    void Show(const TEventStatisticsRequest& request);
    void DataChosen();

    TEventStatisticsRequest* request_ = nullptr;
    bool shownOnce_ = false;
    bool committed_ = false;

    QComboBox* selection_;
    QRadioButton* amplitude_;
    QRadioButton* duration_;
    QCheckBox* split_;
    QCheckBox* wholePeriod_;
    TPeriodFrame1* period_;
    QPushButton* ok_;
};

} // namespace ws::ui
