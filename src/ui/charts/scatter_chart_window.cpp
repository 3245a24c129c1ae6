/*
 * Builds scatter windows in two forms: a 2D QCustomPlot with one dots-only graph per series, or a
 * 3D rotatable view of a single series. ShowScatterWindow places either form in the main window's
 * MDI area and activates it.
 */
#include "ui/charts/scatter_chart_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include "ui/charts/scatter_3d_view.h"
#include "ui/main/main_form.h"

namespace ws::ui {

namespace {

// Series colours keep red in the low byte, so 0x0000FF gives pure red.
QColor ColorOf(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

} // namespace

TScatterChartForm::TScatterChartForm(const QString& caption, std::vector<TScatterSeries> series, const QString& xTitle,
                                     const QString& yTitle, QWidget* parent)
    : QWidget(parent) {
    setWindowTitle(caption);
    setObjectName(QStringLiteral("ScatterChart"));
    auto* layout = new QVBoxLayout(this);
    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("ScatterPlot"));
    layout->addWidget(plot_);
    plot_->legend->setVisible(true);
    plot_->xAxis->setLabel(xTitle);
    plot_->yAxis->setLabel(yTitle);
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    for (const TScatterSeries& s : series) {
        QCPGraph* graph = plot_->addGraph();
        graph->setName(QString::fromStdString(s.Title));
        graph->setLineStyle(QCPGraph::lsNone);
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, ColorOf(s.Color), 4));
        graph->setPen(QPen(ColorOf(s.Color)));
        graph->setData(QVector<double>(s.X.begin(), s.X.end()), QVector<double>(s.Y.begin(), s.Y.end()));
    }
    plot_->rescaleAxes();
    // A margin, so points on the extremes are not cut by the frame.
    plot_->xAxis->scaleRange(1.1, plot_->xAxis->range().center());
    plot_->yAxis->scaleRange(1.1, plot_->yAxis->range().center());
    resize(640, 480);
}

TScatterChartForm::TScatterChartForm(const QString& caption, TScatterSeries points, const QStringList& axisTitles,
                                     QWidget* parent)
    : QWidget(parent) {
    setWindowTitle(caption);
    setObjectName(QStringLiteral("ScatterChart"));
    auto* layout = new QVBoxLayout(this);
    view3d_ = new TScatter3DView(this);
    view3d_->setObjectName(QStringLiteral("Scatter3D"));
    layout->addWidget(view3d_);
    view3d_->SetPoints(std::move(points), axisTitles);
    resize(640, 480);
}

TScatterChartForm* ShowScatterWindow(TMainForm& main, TScatterChartForm* form) {
    QMdiSubWindow* sub = main.mdiArea()->addSubWindow(form);
    // Closing the subwindow deletes it, and the form with it as its child.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(form->windowTitle());
    sub->resize(form->size());
    // Inside the visible area, near its top left corner.
    sub->move(30, 30);
    sub->show();
    main.mdiArea()->setActiveSubWindow(sub);
    return form;
}

} // namespace ws::ui
