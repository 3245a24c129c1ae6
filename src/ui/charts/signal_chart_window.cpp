/*
 * Builds the signal chart window for a signal document. The constructor adds the shared tools, a
 * checkable "Band" action that switches the plot between cursor and band mode, and a band context
 * menu that the plot opens on request. BuildChart puts signal 0 on the left axis as the cursor
 * series and, when present, signal 1 as a hidden series on the right axis. BuildDataTable turns
 * the same arrays into table columns. StatisticsText and ViewChanged keep the statistics box in
 * step with the visible time range, and ShiftBand edits the points of signal 0 in place.
 */
#include "ui/charts/signal_chart_window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

#include "charts/signal_document.h"
#include "project/scratch_table.h"
#include "project/wavesifter_project.h"
#include "ui/charts/chart_table_sources.h"
#include "ui/charts/time_window_statistics.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

TSignalChartWindow::TSignalChartWindow(TMainForm& main, TSignalDocument* document,
                                       std::unique_ptr<TWavesifterResultData> owned, QWidget* parent)
    : TMasterChartForm(main, document, std::move(owned), parent), signal_(document) {
    // Only the histogram caption is changed; the other tool settings keep their defaults.
    Tools tools;
    tools.HistogramCaption = QStringLiteral("Chart Statistics");
    AddTools(tools);
    bandAction_ = ToolBar()->addAction(QStringLiteral("Band"));
    bandAction_->setCheckable(true);
    bandAction_->setToolTip(QStringLiteral("Switch between the cursor and a colour band"));
    // Toggling the action only changes the plot's mode.
    connect(bandAction_, &QAction::toggled, this, [this](bool on) { plot_->SetBandMode(on); });
    bandMenu_ = new QMenu(this);
    bandMenu_->addAction(QStringLiteral("Shift"), this, &TSignalChartWindow::ShiftBand);
    bandMenu_->addAction(QStringLiteral("Delete"));  // no effect, as the band menu always had
    bandMenu_->addAction(QStringLiteral("Clear"));
    // The plot asks for the menu at a position, and the menu pops up there.
    connect(plot_, &TChartPlot::BandMenuRequested, this, [this](const QPoint& pos) { bandMenu_->popup(pos); });
}

uint16_t TSignalChartWindow::CommandCapabilities() const {
    using namespace capability;
    return EventAnalysis | Operations | DatToSignal | PatternAnalysis | TemplateSearch | Statistics |
           CompareSignals | Subtract;
}

void TSignalChartWindow::BuildDataTable() {
    // With no arrays there is nothing to tabulate, and the table source is left unset.
    if (signal_->ArrayCount() < 1) return;
    const TSignalDefinition* d0 = signal_->Definition(0);
    const TSignalDefinition* d1 = signal_->Definition(1);
    const QString title = d0 ? Q(d0->ShortCaption()) : QStringLiteral("Signal");
    // The difference title comes from definition 1's description, or "Difference" when that
    // definition is missing or has an empty description.
    const QString diff = d1 && !d1->Description.empty() ? Q(d1->Description) : QStringLiteral("Difference");
    auto source = std::make_unique<TSignalTableSource>(*signal_, title, diff);
    std::vector<TScratchColumn> columns{{"MeasNumber", ScratchColumnType::Text},
                                        {"MeasDateTime", ScratchColumnType::DateTime},
                                        {"Signal", ScratchColumnType::Float}};
    // The fourth column exists only when the source reports a difference series.
    if (source->HasDiff()) columns.push_back({"SignalDiff", ScratchColumnType::Float});
    SetTableSource(std::move(source), "SignalT_", std::move(columns));
}

void TSignalChartWindow::BuildChart() {
    plot_->legend->setVisible(false);
    // The legend is hidden even when the document has no arrays and the method returns early.
    if (signal_->ArrayCount() < 1) return;
    const TSignalDefinition* d0 = signal_->Definition(0);
    QColor c0 = d0 ? FromBgr(d0->Color()) : QColor(Qt::blue);
    plot_->yAxis->setLabel(d0 ? Q(d0->AxisCaption()) : QString());
    plot_->yAxis->setRangeReversed(d0 && d0->Inverted);
    QColor grid = c0;
    // The grid lines take signal 0's colour at alpha 90 of 255, so they stay fainter than the
    // trace.
    grid.setAlpha(90);
    plot_->yAxis->grid()->setPen(QPen(grid, 0, Qt::DotLine));
    TSignalPlottable* s = plot_->AddSeries(&signal_->PointArray(0), plot_->yAxis,
                                           d0 ? Q(d0->ShortCaption()) : QStringLiteral("Signal"), c0);
    s->setObjectName(QStringLiteral("Signal"));
    plot_->SetCursorSeries(s);
    // The right axis and the difference series appear only when both array 1 and definition 1
    // exist. The series starts hidden.
    if (signal_->ArrayCount() > 1 && signal_->Definition(1)) {
        const TSignalDefinition* d1 = signal_->Definition(1);
        plot_->yAxis2->setVisible(true);
        plot_->yAxis2->setLabel(Q(d1->AxisCaption()));
        plot_->yAxis2->setRangeReversed(d1->Inverted);
        TSignalPlottable* diff = plot_->AddSeries(&signal_->PointArray(1), plot_->yAxis2,
                                                  d1->Description.empty() ? QStringLiteral("Difference")
                                                                          : Q(d1->Description),
                                                  FromBgr(d1->Color()));
        diff->setObjectName(QStringLiteral("Signal Difference"));
        diff->setVisible(false);
    }
    // Horizontal grid statistics and StatisticsText start on series 0, the signal on the left
    // axis.
    horizontalGridSeries_ = 0;
}

void TSignalChartWindow::UpdateCaption() {
    const QString file = FileNameOf();
    setWindowTitle(QStringLiteral("Signal Chart (") + file + QLatin1Char(')'));
    const TSignalDefinition* d0 = signal_->Definition(0);
    // The document title is built only for a document with a file name. Otherwise it is cleared.
    if (signal_->HasFileName()) {
        const QString project = signal_->Project() ? QPath(signal_->Project()->FileName().filename()) : QString();
        SetDocumentTitle(project + QStringLiteral(" - Signal chart - ") + (d0 ? Q(d0->GroupName()) : QString()) +
                        QStringLiteral(" - ") + file);
    } else {
        SetDocumentTitle(QString());
    }
    plot_->SetSubTitle(d0 ? Q(d0->Description) : QString());
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

QString TSignalChartWindow::StatisticsText() const {
    // A negative grid index falls back to series 0. If that series is missing or hidden, the first
    // visible series is used instead.
    TSignalPlottable* s = plot_->SeriesAt(horizontalGridSeries_ >= 0 ? horizontalGridSeries_ : 0);
    if (!s || !s->visible()) {
        s = nullptr;
        for (TSignalPlottable* x : plot_->Series())
            if (x->visible()) {
                s = x;
                break;
            }
    }
    if (!s) return {};
    const QCPRange r = plot_->xAxis->range();
    // Series positions match definition indexes because BuildChart adds signal 0 first and the
    // difference second.
    const int index = static_cast<int>(plot_->Series().indexOf(s));
    const TSignalDefinition* d = signal_->Definition(index);
    // The statistics cover only the points inside the current x-axis range. Without a definition,
    // two decimals are used.
    return Q(TimeWindowStatisticsText(ComputeTimeWindowStatistics(*s, r.lower, r.upper), d ? d->Decimals : 2));
}

void TSignalChartWindow::ViewChanged() { StatisticsBox()->setText(StatisticsText()); }

bool TSignalChartWindow::ShiftBand() {
    const double s = plot_->BandStart(), e = plot_->BandEnd();
    // An empty or reversed band, for example start 12 and end 10, changes nothing.
    if (!(s < e) || signal_->ArrayCount() < 1) return false;
    StopTableWriter();
    ArrayOfSignalPoint& points = signal_->PointArray(0);
    SignalPoint* p = points.data();
    const double shift = e - s;
    // The loop walks back from the last point while times are at or after the band start. With
    // band 10 to 12 and points at 9, 10, 11 and 13, the last three become 12, 13 and 15, and 9
    // stays. Every moved point shifts by the same amount, so the order stays sorted.
    for (int32_t i = points.Count() - 1; i >= 0 && p[i].Time >= s; --i) p[i].Time += shift;
    SetModified(true);
    PointsChanged();
    return true;
}

} // namespace ws::ui
