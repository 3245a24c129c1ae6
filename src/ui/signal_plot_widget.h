#pragma once
// A time chart of one or more signals on a date-time axis, each signal on a value axis of its own.
#include <QString>
#include <QWidget>

#include <vector>

#include "model/signal_point.h"

class QCustomPlot;

namespace ws::ui {

struct PlotSignal {
    QString name;          // legend text
    QString axisCaption;   // value axis caption
    quint32 colorBgr = 0;  // 0x00BBGGRR as the documents keep colours
    bool inverted = false; // value axis drawn growing downwards
    const ArrayOfSignalPoint* points = nullptr;
};

class SignalPlotWidget : public QWidget {
    Q_OBJECT
public:
    explicit SignalPlotWidget(QWidget* parent = nullptr);
    void SetSignals(const std::vector<PlotSignal>& signalList);
    QCustomPlot* plot() const { return plot_; }
    // Back to the whole time range and every value.
    void ResetZoom();

private:
    QCustomPlot* plot_;
};

// Converts a date-time (days since 1899-12-30) to the seconds since 1970 that date-time axes expect.
double DateTimeToAxisKey(double dateTime);

} // namespace ws::ui
