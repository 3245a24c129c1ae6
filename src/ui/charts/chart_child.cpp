/*
 * The data window form over a TSignalDocument. BuildChart puts one series per channel on axes
 * grouped by unit and adds a hidden "Reference" series for the cursor. BuildDataTable merges the
 * channel arrays and reference_ into one scratch table. StatisticsText computes time-window
 * statistics of the selected series over the visible x range, and ViewChanged puts them in the
 * statistics box. The two constructors differ only in the flag they pass to Init.
 */
#include "ui/charts/chart_child.h"

#include <QLabel>

#include "charts/signal_document.h"
#include "project/scratch_table.h"
#include "ui/charts/chart_table_sources.h"
#include "ui/charts/logger_3d_view.h"
#include "ui/charts/time_window_statistics.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

TChartChild::TChartChild(TMainForm& main, TSignalDocument* document, std::unique_ptr<TWavesifterResultData> owned,
                         QWidget* parent)
    : TMasterChartForm(main, document, std::move(owned), parent), signal_(document), reference_(1) {
    // Data window: Save and History tools off, and the 3D view is offered.
    Init(true);
}

TChartChild::TChartChild(TMainForm& main, TSignalDocument* document, std::unique_ptr<TWavesifterResultData> owned,
                         ChartDocumentTag)
    : TMasterChartForm(main, document, std::move(owned), nullptr), signal_(document), reference_(1) {
    // Chart documents: Save and History tools on, no 3D view, and no parent widget.
    Init(false);
}

void TChartChild::Init(bool dataWindow) {
    Tools tools;
    tools.Save = !dataWindow;
    tools.History = !dataWindow;
    tools.ViewFile = false;
    AddTools(tools);
    if (dataWindow) OfferLogger3DView(*this);
    connect(plot_, &TChartPlot::SeriesClicked, this, [this](TSignalPlottable* s) {
        // indexOf gives -1 for a plottable not in the list, which SelectSeries rejects.
        SelectSeries(static_cast<int>(plot_->Series().indexOf(s)));
    });
}

uint16_t TChartChild::CommandCapabilities() const {
    using namespace capability;
    return EventAnalysis | DatToSignal | Statistics;
}

void TChartChild::BuildDataTable() {
    std::vector<const ArrayOfSignalPoint*> arrays;
    std::vector<QString> titles;
    std::vector<int> decimals;
    // Two leading columns, then one Float column per channel ("Channel1", "Channel2", …), then a
    // final "Reference" column.
    std::vector<TScratchColumn> columns{{"MeasNumber", ScratchColumnType::Text},
                                        {"MeasDateTime", ScratchColumnType::DateTime}};
    // Only channels that have both a point array and a definition slot; Definition may still
    // return null, which gives 2 decimals and a generic title.
    const int32_t n = std::min(signal_->ArrayCount(), signal_->DefinitionCount());
    for (int32_t i = 0; i < n; ++i) {
        const TSignalDefinition* d = signal_->Definition(i);
        arrays.push_back(&signal_->PointArray(i));
        titles.push_back(ColumnTitleOf(i));
        decimals.push_back(d ? d->Decimals : 2);
        columns.push_back({"Channel" + std::to_string(i + 1), ScratchColumnType::Float});
    }
    columns.push_back({"Reference", ScratchColumnType::Float});
    // reference_ is handed to the merged source, so every series drawing reference_ is then told
    // its points changed.
    SetTableSource(std::make_unique<TMergedTableSource>(std::move(arrays), std::move(titles), std::move(decimals),
                                                        reference_),
                   "DATT_", std::move(columns));
    for (TSignalPlottable* s : plot_->Series())
        if (s->Points() == &reference_) s->PointsChanged();
}

QString TChartChild::ColumnTitleOf(int32_t i) const {
    const TSignalDefinition* d = signal_->Definition(i);
    // Without a definition, channel index 2 is titled "Channel 3".
    return d ? Q(d->ShortCaption()) : QStringLiteral("Channel %1").arg(i + 1);
}

void TChartChild::BuildChart() {
    plot_->legend->setVisible(false);
    // Axes by unit group: first group left, second right, every further one a custom axis.
    std::vector<std::string> groups;
    // groups and axes are parallel: axes[g] carries unit group groups[g]. A missing definition
    // gives the empty group, so all such channels share one axis.
    std::vector<QCPAxis*> axes;
    const int32_t n = std::min(signal_->ArrayCount(), signal_->DefinitionCount());
    for (int32_t i = 0; i < n; ++i) {
        const TSignalDefinition* d = signal_->Definition(i);
        const std::string group = d ? d->GroupName() : std::string();
        QCPAxis* axis = nullptr;
        for (size_t g = 0; g < groups.size(); ++g)
            if (groups[g] == group) axis = axes[g];
        if (!axis) {
            // For channel groups A, B, A, C: A gets the left yAxis, B gets yAxis2, the second A
            // reuses the left axis, and C gets a new custom axis.
            axis = groups.empty() ? plot_->yAxis : groups.size() == 1 ? plot_->yAxis2 : plot_->AddCustomAxis();
            axis->setVisible(true);
            axis->setLabel(d ? Q(d->AxisCaption()) : QString());
            axis->setRangeReversed(d && d->Inverted);
            // Only the left axis draws grid lines, so grids of different scales never overlap.
            axis->grid()->setVisible(axis == plot_->yAxis);
            groups.push_back(group);
            axes.push_back(axis);
        }
        plot_->AddSeries(&signal_->PointArray(i), axis,
                         d ? Q(d->ShortCaption()) : QStringLiteral("Channel %1").arg(i + 1),
                         d ? FromBgr(d->Color()) : QColor(Qt::blue));
    }
    // Added last, after every channel series, so series index i still matches channel definition i
    // in StatisticsText.
    TSignalPlottable* reference = plot_->AddSeries(&reference_, plot_->yAxis, QStringLiteral("Reference"), Qt::gray);
    reference->setVisible(false);
    plot_->SetCursorSeries(reference);
    // Equal to the initial lastGrid_ of 0, so the next ViewChanged does not override the
    // selection.
    horizontalGridSeries_ = 0;
}

void TChartChild::UpdateCaption() {
    setWindowTitle(QStringLiteral("DAT Chart(") + FileNameOf() + QLatin1Char(')'));
    const TChartFileHeader* h = signal_->Header0();
    QString stem = signal_->HasFileName() ? QPath(signal_->FileName().stem()) : QStringLiteral("Unsaved");
    SetDocumentTitle(stem + (h ? Q(h->Corrections) : QString()), h ? Q(h->HeaderNote) : QString());
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TChartChild::SelectSeries(int index) {
    if (index < 0 || index >= plot_->Series().size()) return;
    // The hidden Reference series can never become the described series.
    if (plot_->SeriesAt(index)->name() == QLatin1String("Reference")) return;
    selected_ = index;
    ViewChanged();
}

QString TChartChild::StatisticsText() const {
    const QList<TSignalPlottable*> series = plot_->Series();
    int index = selected_;
    // A hidden selection falls back to the first visible series.
    if (index < 0 || index >= series.size() || !series[index]->visible()) {
        index = -1;
        for (int i = 0; i < series.size(); ++i)
            if (series[i]->visible() && series[i]->name() != QLatin1String("Reference")) {
                index = i;
                break;
            }
    }
    if (index < 0) return {};
    // Statistics cover only the visible x range, formatted with the channel definition's decimals.
    const QCPRange r = plot_->xAxis->range();
    const TSignalDefinition* d = signal_->Definition(index);
    return Q(TimeWindowStatisticsText(ComputeTimeWindowStatistics(*series[index], r.lower, r.upper),
                                      d ? d->Decimals : 2));
}

void TChartChild::ViewChanged() {
    // The "Horizontal Gridlines" choice also selects the described series.
    if (horizontalGridSeries_ != lastGrid_) {
        lastGrid_ = horizontalGridSeries_;
        if (lastGrid_ >= 0) selected_ = lastGrid_;
    }
    StatisticsBox()->setText(StatisticsText());
}

} // namespace ws::ui
