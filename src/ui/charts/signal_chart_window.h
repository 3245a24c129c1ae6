#pragma once
// The signal chart window (SDX documents): signal 0 on the left axis, a second signal as the hidden
// "Signal Difference" series on the right axis, the point table, the time-window statistics, and the
// cursor/band switch with the band menu ("Shift", "Delete", "Clear").
#include "ui/charts/master_chart_form.h"

class QLabel;
class QMenu;

namespace ws {
class TSignalDocument;
}

namespace ws::ui {

class TSignalChartWindow : public TMasterChartForm {
    Q_OBJECT
public:
    TSignalChartWindow(TMainForm& main, TSignalDocument* document, std::unique_ptr<TWavesifterResultData> owned,
                       QWidget* parent = nullptr);

    void BuildDataTable() override;
    void BuildChart() override;
    void UpdateCaption() override;
    uint16_t CommandCapabilities() const override;
    QString StatisticsCommandHint() const override { return QStringLiteral("Signal Period Statistics"); }

    TSignalDocument* Document() const { return signal_; }
    QAction* BandAction() const { return bandAction_; }
    // Band menu "Shift": points of signal 0 from the band start on move later by the band's width.
    // False (nothing changes) unless the band starts before it ends.
    bool ShiftBand();
    QString StatisticsText() const;

protected:
    void ViewChanged() override;

private:
    TSignalDocument* signal_;
    QAction* bandAction_ = nullptr;
    QMenu* bandMenu_ = nullptr;
};

} // namespace ws::ui
