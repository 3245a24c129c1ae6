/*
 * Embeds a QCustomPlot chart whose time axis is dragged and zoomed horizontally only. SetSignals
 * rebuilds every graph, each on a value axis of its own. It converts each point's date-time to
 * Unix seconds with DateTimeToAxisKey, then calls ResetZoom to fit the axes to the new data.
 */
#include "ui/signal_plot_widget.h"

#include <qcustomplot.h>

#include <QVBoxLayout>

namespace ws::ui {

namespace {
// Days from 1899-12-30 to 1970-01-01, so subtracting it moves a date-time onto the Unix epoch.
constexpr double UnixEpochDay = 25569.0;

// The low byte is red: 0x000000FF gives (255, 0, 0).
QColor FromBgr(quint32 c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
} // namespace

// Example: 25569.5 gives 0.5 * 86400 = 43200 s, noon of 1970-01-01.
double DateTimeToAxisKey(double dateTime) { return (dateTime - UnixEpochDay) * 86400.0; }

SignalPlotWidget::SignalPlotWidget(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat("dd.MM.yyyy\nhh:mm:ss");
    // UTC so the labels show the stored date-time without a local-zone shift.
    ticker->setDateTimeSpec(Qt::UTC);
    plot_->xAxis->setTicker(ticker);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->axisRect()->setRangeDrag(Qt::Horizontal);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal);
    plot_->legend->setVisible(true);
    plot_->setNoAntialiasingOnDrag(true);
}

void SignalPlotWidget::SetSignals(const std::vector<PlotSignal>& list) {
    plot_->clearGraphs();
    QCPAxisRect* rect = plot_->axisRect();
    // Drops the extra axes of an earlier call and keeps only the two standard ones, so rebuilding
    // does not pile up axes.
    for (QCPAxis* axis : rect->axes(QCPAxis::atLeft | QCPAxis::atRight))
        if (axis != plot_->yAxis && axis != plot_->yAxis2) rect->removeAxis(axis);
    int n = 0;
    for (const PlotSignal& s : list) {
        // The first two signals use the standard left and right axes; further ones get extra axes.
        QCPAxis* valueAxis = n == 0   ? plot_->yAxis
                             : n == 1 ? plot_->yAxis2
                                      : rect->addAxis(n % 2 ? QCPAxis::atRight : QCPAxis::atLeft);
        valueAxis->setVisible(true);
        valueAxis->setLabel(s.axisCaption);
        valueAxis->setRangeReversed(s.inverted);
        QCPGraph* graph = plot_->addGraph(plot_->xAxis, valueAxis);
        graph->setName(s.name);
        graph->setPen(QPen(FromBgr(s.colorBgr)));
        graph->setAdaptiveSampling(true);
        // A signal without points still gets its graph and visible axis, only empty.
        if (s.points) {
            QVector<QCPGraphData> data;
            data.reserve(s.points->Count());
            for (const SignalPoint& p : s.points->Points()) data.append({DateTimeToAxisKey(p.Time), p.Value});
            // Point arrays are in ascending time already.
            graph->data()->set(data, true);
        }
        ++n;
    }
    ResetZoom();
}

void SignalPlotWidget::ResetZoom() {
    bool first = true;
    for (int i = 0; i < plot_->graphCount(); ++i) {
        QCPGraph* g = plot_->graph(i);
        bool found = false;
        QCPRange keys = g->getKeyRange(found);
        // Graphs without data are skipped, so they cannot shrink or reset the time range.
        if (found) {
            if (first) plot_->xAxis->setRange(keys);
            else plot_->xAxis->setRange(plot_->xAxis->range().expanded(keys));
            first = false;
        }
        // Fits this graph's own value axis to its values inside the key range.
        g->rescaleValueAxis(false, true);
    }
    plot_->replot();
}

} // namespace ws::ui
