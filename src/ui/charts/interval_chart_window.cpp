/*
 * Builds the chart shared by the interval windows: the signals are grouped by unit onto axes, a
 * TIntervalBarsPlottable on the right axis has its lanes fill a bottom share of the plot, and the
 * table is kept in step with the cursor and with clicks. BuildChart creates the series and the
 * bars. RefreshBars reloads the types, colours, lane ticks and reserved share. ItemsChanged reruns
 * the table, bars, axes and replot. A click on a bar goes through BarAt to ChooseRow and on to
 * OnTableRowChosen, while a cursor move goes the other way through RowAtOrBefore and selects a row
 * quietly.
 */
#include "ui/charts/interval_chart_window.h"

#include <algorithm>

#include "charts/signal_document.h"
#include "ui/charts/data_grid.h"
#include "ui/charts/interval_bars_plottable.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
// Ticks of a value axis only where its signals are drawn, not beside the bars' lanes below them.
class TAboveBarsTicker : public QCPAxisTicker {
public:
    // axis is the value axis being ticked and lanes is the bars' right axis. laneCount is called
    // at every tick computation, so the cut follows a change in the number of types without
    // installing a new ticker.
    TAboveBarsTicker(QCPAxis* axis, QCPAxis* lanes, std::function<int()> laneCount)
        : axis_(axis), lanes_(lanes), laneCount_(std::move(laneCount)) {}

protected:
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
        QVector<double> ticks = QCPAxisTicker::createTickVector(tickStep, range);
        // Lanes sit at 0, 1, 2 and so on, with the first starting at -0.5, so laneCount - 0.5 is
        // the top of the last lane: 2.5 for three lanes. Pixel y grows downward, so any tick whose
        // pixel lies below top - 4 (over the bars or within four pixels above them) is dropped.
        const double top = lanes_->coordToPixel(laneCount_() - 0.5);  // upper edge of the bars' area
        ticks.erase(std::remove_if(ticks.begin(), ticks.end(),
                                   [&](double v) { return axis_->coordToPixel(v) > top - 4; }),
                    ticks.end());
        return ticks;
    }

private:
    QCPAxis* axis_;
    QCPAxis* lanes_;
    std::function<int()> laneCount_;
};

// Fraction of the plot height the bars take at the bottom, growing with the number of lanes.
double BarsShare(size_t lanes) { return std::clamp(0.1 + 0.06 * static_cast<double>(lanes), 0.18, 0.5); }
} // namespace

TIntervalChartWindow::TIntervalChartWindow(TMainForm& main, TSignalDocument* document,
                                           std::unique_ptr<TWavesifterResultData> owned)
    : TMasterChartForm(main, document, std::move(owned)), signal_(document) {
    connect(plot_, &TChartPlot::ChartClicked, this, &TIntervalChartWindow::ClickChart);
    connect(plot_, &TChartPlot::SeriesClicked, this, [this](TSignalPlottable* s) {
        // Clicking a signal makes it the current one: the cursor walks along it.
        const int i = static_cast<int>(plot_->Series().indexOf(s));
        if (i < 0 || i == currentSignal_) return;
        currentSignal_ = i;
        plot_->SetCursorSeries(s);
        // TableSignal reports currentSignal_, so ItemsChanged makes the table and the bars follow
        // the newly chosen signal.
        ItemsChanged();
    });
}

void TIntervalChartWindow::BuildChart() {
    plot_->legend->setVisible(false);
    // Signals: unit groups by first appearance, the first on the left axis, further ones on custom axes
    // (the right axis carries the lanes of the bars).
    std::vector<std::string> groups;
    std::vector<QCPAxis*> axes;
    // Only indices that have both a point array and a definition slot are drawn. Definition(i) may
    // still be null, and then the group, axis label, caption and colour fall back to defaults.
    const int32_t n = std::min(signal_->ArrayCount(), signal_->DefinitionCount());
    for (int32_t i = 0; i < n; ++i) {
        const TSignalDefinition* d = signal_->Definition(i);
        const std::string group = d ? d->GroupName() : std::string();
        QCPAxis* axis = nullptr;
        // groups and axes are parallel lists: the position of a group name gives its axis, so
        // signals of one group share one axis.
        for (size_t g = 0; g < groups.size(); ++g)
            if (groups[g] == group) axis = axes[g];
        if (!axis) {
            // The first group takes the left axis and each later group gets a new custom axis.
            // Only the left axis shows grid lines.
            axis = groups.empty() ? plot_->yAxis : plot_->AddCustomAxis();
            axis->setVisible(true);
            axis->setLabel(d ? Q(d->AxisCaption()) : QString());
            axis->setRangeReversed(d && d->Inverted);
            axis->grid()->setVisible(axis == plot_->yAxis);
            groups.push_back(group);
            axes.push_back(axis);
        }
        QString title = d ? Q(d->ShortCaption()) : QStringLiteral("Signal %1").arg(i + 1);
        // With several signals, a non-empty description replaces the short caption so that the
        // signals can be told apart.
        if (n > 1 && d && !d->Description.empty()) title = Q(d->Description);
        TSignalPlottable* s = plot_->AddSeries(&signal_->PointArray(i), axis, title,
                                               d ? FromBgr(d->Color()) : QColor(Qt::blue));
        if (i == 0) plot_->SetCursorSeries(s);
    }
    bars_ = new TIntervalBarsPlottable(plot_->xAxis, plot_->yAxis2);
    bars_->setName(QStringLiteral("Bars"));
    // Rebuild calls these back into the subclass's ItemCount and Item, so each rebuild sees the
    // current items.
    bars_->SetBars([this] { return ItemCount(); }, [this](int32_t i) { return Item(i); });
    plot_->yAxis2->setVisible(true);
    plot_->yAxis2->setLabel(QString());
    plot_->yAxis2->grid()->setVisible(false);
    // The lane axis is made non-automatic, so rescaling the value axes leaves alone the lane range
    // that RefreshBars sets.
    plot_->SetAxisAutomatic(plot_->yAxis2, false);
    RefreshBars();
    horizontalGridSeries_ = 0;
}

// If it is called before BuildChart has made the bars, it does nothing.
void TIntervalChartWindow::RefreshBars() {
    if (!bars_) return;
    const TBarTypes types = Types();
    std::vector<QColor> colors;
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    for (size_t t = 0; t < types.Names.size(); ++t) {
        // A type without a colour entry gets 0.
        colors.push_back(FromBgr(static_cast<uint32_t>(t < types.Colors.size() ? types.Colors[t] : 0)));
        ticker->addTick(static_cast<double>(t), Q(types.Names[t]));
    }
    bars_->SetTypeColors(std::move(colors));
    bars_->Rebuild();
    plot_->yAxis2->setTicker(ticker);
    // Lanes at the bottom; the value axes keep the same share free under their signals.
    const size_t lanes = std::max<size_t>(1, types.Names.size());
    // BarsShare is 0.1 + 0.06 per lane, held between 0.18 and 0.5. One lane gives 0.18, five give
    // 0.4, and seven give 0.5.
    const double share = BarsShare(lanes);
    // The range is lanes / share high, so the lanes (-0.5 to lanes - 0.5) fill exactly that share.
    // For example, three lanes with a share of 0.28 give a top near 10.21.
    plot_->yAxis2->setRange(-0.5, -0.5 + static_cast<double>(lanes) / share);
    for (QCPAxis* axis : plot_->ValueAxes()) {
        if (axis == plot_->yAxis2) continue;
        // Every other value axis keeps its signals above the bars, with an extra 0.02 of the
        // height as a gap.
        plot_->SetBottomReserve(axis, share + 0.02);
        // The ticker is installed once per axis and later refreshes keep it. Its callback reads
        // Types() again each time.
        if (!dynamic_cast<TAboveBarsTicker*>(axis->ticker().data()))
            axis->setTicker(QSharedPointer<TAboveBarsTicker>::create(
                axis, plot_->yAxis2, [this] { return std::max(1, static_cast<int>(Types().Names.size())); }));
    }
}

void TIntervalChartWindow::ItemsChanged() {
    // The scratch writer reads the old rows, so it is stopped before the table is rebuilt.
    StopTableWriter();
    BuildDataTable();
    SyncTableColumns();
    RefreshBars();
    plot_->SyncLegendAndAxes();
    plot_->FitAutomaticAxesToVisibleTime();
    plot_->replot();
    ViewChanged();
}

int TIntervalChartWindow::SelectedRow() const { return Table()->CurrentRow(); }

void TIntervalChartWindow::SelectRowQuietly(int row) {
    // A row out of range is ignored. OnTableRowChosen is not called here, so the cursor stays
    // where it is.
    if (row < 0 || row >= Table()->RowCount()) return;
    Table()->SelectRow(row);
    Table()->ScrollTo(row);
}

void TIntervalChartWindow::ChooseRow(int row) {
    if (row < 0 || row >= Table()->RowCount()) return;
    SelectRowQuietly(row);
    OnTableRowChosen(row);
}

void TIntervalChartWindow::ClickChart(const QPointF& pos) {
    if (!bars_) return;
    // The bar index is used as the table row, so the rows follow the order of the items.
    const int32_t bar = bars_->BarAt(pos);
    if (bar >= 0) ChooseRow(bar);
}

void TIntervalChartWindow::OnCursorMoved(int, double time) {
    // Unlike the base class, which selects a row by the cursor's point index, this finds the row
    // by the cursor's time.
    const int row = RowAtOrBefore(time);
    if (row >= 0) SelectRowQuietly(row);
    ViewChanged();
}

} // namespace ws::ui
