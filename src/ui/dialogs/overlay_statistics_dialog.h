#pragma once
// "Overlay Statistics" from an overlay chart window: which signals (one unit), the time window and
// "Interpolate Signals"; the overlay statistics use case makes the statistics chart (STO), which opens
// unsaved in a statistics chart window.
#include <QDialog>

#include "app/overlay_statistics.h"

class QCheckBox;
class QDateTimeEdit;
class QListWidget;
class QPushButton;

namespace ws {
class TOverlayChartData;
}

namespace ws::ui {

class TMainForm;
class TMasterChartForm;

class TOverlayStatisticsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TOverlayStatisticsDialog(QWidget* parent = nullptr);

    // Lists the chart's signals (those with the unit of signal 0 checked) and its first and last times.
    void Fill(const TOverlayChartData& chart);
    // The request the controls give (Chart and Output are the caller's).
    void FillRequest(TOverlayStatisticsRequest& request) const;
    // OK only with at least one signal checked and From not after To.
    void UpdateControls();

    QListWidget* SignalList() const { return signals_; }
    QDateTimeEdit* FromEdit() const { return from_; }
    QDateTimeEdit* ToEdit() const { return to_; }
    QCheckBox* InterpolateCheck() const { return interpolate_; }
    QPushButton* OkButton() const { return ok_; }

private:
    QListWidget* signals_;
    QDateTimeEdit* from_;
    QDateTimeEdit* to_;
    QCheckBox* interpolate_;
    QPushButton* ok_;
};

// The "Overlay Statistics" command on an overlay chart window: the chart must be saved first; the
// statistics chart opens in a new window. False when cancelled or nothing came of it.
bool OverlayStatisticsFlow(TMainForm& main, TMasterChartForm& window);

} // namespace ws::ui
