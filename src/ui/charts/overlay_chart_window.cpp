#include "ui/charts/overlay_chart_window.h"

#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "charts/overlay_chart_data.h"
#include "core/regional_settings.h"
#include "operations/overlay_creation.h"
#include "project/scratch_table.h"
#include "project/wavesifter_project.h"
#include "ui/charts/chart_table_model.h"
#include "ui/charts/chart_table_sources.h"
#include "ui/charts/data_grid.h"
#include "ui/charts/document_chart_window.h"
#include "ui/charts/mooring_line_view.h"
#include "ui/dialogs/regression_flow.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

// The cursor table: rows kept as text and replaced whenever the cursor moves.
class TOverlayTableSource : public IChartTableSource {
public:
    std::vector<QStringList> Rows;
    int RowCount() const override { return static_cast<int>(Rows.size()); }
    int ColumnCount() const override { return 6; }
    QString ColumnTitle(int column) const override {
        static const char* titles[] = {"Number", "Name", "Unit", "Value", "MeasNumber", "Colour"};
        return QString::fromLatin1(titles[std::clamp(column, 0, 5)]);
    }
    QString Text(int row, int column) const override {
        if (row < 0 || row >= RowCount()) return {};
        const QStringList& r = Rows[static_cast<size_t>(row)];
        return column >= 0 && column < r.size() ? r[column] : QString();
    }
    double RowTime(int) const override { return 0; }
    int RowAtTime(double) const override { return 0; }
    // The scratch table's writer reads on its own thread: nothing here touches the rows.
    void RowValues(int row, int32_t& number, double& time, std::vector<double>& values) const override {
        number = row + 1;
        time = 0;
        values.clear();
    }
};

namespace {

const int Palette[15] = {0xFF0000, 0x0000FF, 0x008000, 0x804040, 0xFFFF00, 0x000080, 0x000000, 0x00FF00,
                         0x808000, 0x00FFFF, 0x800080, 0xFF00FF, 0xA0A0A4, 0x808080, 0x008080};

bool IsRegressionResult(const TOverlayChartData& d) {
    return d.GroupCount() == 2 && d.GroupName(0) == "Signals" && d.GroupName(1) == "Correlation Coefficient";
}

// The last point at or before t (times the same within 1e-8 day count as at t); -1 when none.
int32_t PointAtOrBefore(const ArrayOfSignalPoint& a, double t) {
    const auto pts = a.Points();
    auto it = std::upper_bound(pts.begin(), pts.end(), t + 1e-8,
                               [](double x, const SignalPoint& p) { return x < p.Time; });
    return static_cast<int32_t>(it - pts.begin()) - 1;
}

} // namespace

TOverlayChartWindow::TOverlayChartWindow(TMainForm& main, TOverlayChartData* document,
                                         std::unique_ptr<TWavesifterResultData> owned)
    : TChartChild(main, document, std::move(owned), ChartDocumentTag{}), overlay_(document) {
    groupButton_ = new QToolButton(ToolBar());
    groupButton_->setText(QStringLiteral("Display selected group of signals"));
    groupMenu_ = new QMenu(groupButton_);
    groupButton_->setMenu(groupMenu_);
    groupButton_->setPopupMode(QToolButton::InstantPopup);
    groupAction_ = ToolBar()->addWidget(groupButton_);
    const QStringList entries = GroupEntries();
    for (int i = 0; i < entries.size(); ++i)
        groupMenu_->addAction(entries[i], this, [this, i] { ChooseGroup(i); });
    groupAction_->setVisible(overlay_->GroupCount() > 0);
    OfferMooringLineView(*this);
    AddNotBuiltTool(QStringLiteral("Add second cursor to calculate BPM"), QStringLiteral("The BPM cursor"));
}

TOverlayChartWindow::~TOverlayChartWindow() = default;

QColor TOverlayChartWindow::PaletteColor(int position) {
    return QColor(QRgb(static_cast<unsigned>(Palette[((position % 15) + 15) % 15])));
}

bool TOverlayChartWindow::NumberedByGroup(const TOverlayChartData& d) {
    const int32_t n = d.DefinitionCount();
    return n > 0 && d.Definition(n - 1)->SeriesTag + 1 == n;
}

QStringList TOverlayChartWindow::GroupEntries() const {
    QStringList out{QStringLiteral("All")};
    for (int32_t i = 0; i < overlay_->GroupCount(); ++i) out << Q(overlay_->GroupName(i));
    if (IsRegressionResult(*overlay_)) out << QStringLiteral("Scatter A/B") << QStringLiteral("Scatter B/A");
    return out;
}

uint16_t TOverlayChartWindow::CommandCapabilities() const {
    return TDocumentChartWindow::CapabilitiesOfKind(overlay_->Kind());
}

QString TOverlayChartWindow::StatisticsCommandHint() const {
    return TDocumentChartWindow::StatisticsHintOfKind(overlay_->Kind());
}

void TOverlayChartWindow::UpdateCaption() {
    setWindowTitle(Q(KindDisplayName(overlay_->Kind())) + QStringLiteral(" Chart (") + FileNameOf() + QLatin1Char(')'));
    const TWavesifterProject* project = overlay_->Project();
    SetDocumentTitle(project ? Q(project->Name) + QStringLiteral(" - ") + FileNameOf() : FileNameOf());
    plot_->SetSubTitle(Q(overlay_->PeriodText()));
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TOverlayChartWindow::BuildReferences() {
    references_.clear();
    const int32_t n = std::min(overlay_->ArrayCount(), overlay_->DefinitionCount());
    const int groups = std::max<int32_t>(0, overlay_->GroupCount());
    std::vector<double> times;
    for (int entry = 0; entry <= groups; ++entry) {
        times.clear();
        for (int32_t i = 0; i < n; ++i) {
            if (entry > 0 && overlay_->Definition(i)->SeriesTag != entry - 1) continue;
            for (const SignalPoint& p : overlay_->PointArray(i).Points()) times.push_back(p.Time);
        }
        std::sort(times.begin(), times.end());
        auto ref = std::make_unique<ArrayOfSignalPoint>(static_cast<int32_t>(std::max<size_t>(1, times.size())));
        double lastSecond = -1e300;
        for (double t : times) {
            // One reference point per second: the first time within it.
            const double second = std::floor(t * SecsPerDay + 1e-6);
            if (second == lastSecond) continue;
            lastSecond = second;
            ref->Add(ref->Count() + 1, 0, t);
        }
        references_.push_back(std::move(ref));
    }
}

const ArrayOfSignalPoint& TOverlayChartWindow::ReferenceOf(int entry) const {
    return *references_.at(static_cast<size_t>(std::clamp<int>(entry, 0, static_cast<int>(references_.size()) - 1)));
}

void TOverlayChartWindow::BuildChart() {
    plot_->legend->setVisible(false);
    const bool palette = NumberedByGroup(*overlay_);
    std::vector<std::string> keys;
    std::vector<QCPAxis*> axes;
    const int32_t n = std::min(overlay_->ArrayCount(), overlay_->DefinitionCount());
    main_.StatusMessage(QStringLiteral("Loading signals"));
    for (int32_t i = 0; i < n; ++i) {
        const TSignalDefinition* d = overlay_->Definition(i);
        // Axes by the unit group's letter and the unit symbol.
        const std::string key = std::string(1, d->GroupSymbol()) + ";" + d->UnitSymbol();
        QCPAxis* axis = nullptr;
        for (size_t k = 0; k < keys.size(); ++k)
            if (keys[k] == key) axis = axes[k];
        if (!axis) {
            axis = keys.empty() ? plot_->yAxis : keys.size() == 1 ? plot_->yAxis2 : plot_->AddCustomAxis();
            axis->setVisible(true);
            axis->setLabel(Q(d->AxisCaption()));
            axis->setRangeReversed(d->Inverted);
            axis->grid()->setVisible(axis == plot_->yAxis);
            keys.push_back(key);
            axes.push_back(axis);
        }
        const QString title = Q(d->FileSource.empty() ? d->Description : d->FileSource);
        TSignalPlottable* s =
            plot_->AddSeries(&overlay_->PointArray(i), axis, title, palette ? PaletteColor(i) : FromBgr(d->Color()));
        s->SetMarkers(true);
        main_.StatusMessage(QStringLiteral("Loading signals: %1/%2").arg(i + 1).arg(n));
    }
    main_.StatusMessage(QStringLiteral("Setting up the chart"));
    BuildReferences();
    main_.StatusMessage(QString());
    referenceSeries_.clear();
    for (const auto& ref : references_) {
        TSignalPlottable* r = plot_->AddSeries(ref.get(), plot_->yAxis, QStringLiteral("Reference"), Qt::gray);
        r->setVisible(false);
        referenceSeries_.push_back(r);
    }
    horizontalGridSeries_ = 0;
    ChooseGroup(0);
}

void TOverlayChartWindow::ChooseGroup(int entry) {
    const int groups = static_cast<int>(references_.size());
    if (entry < 0) return;
    if (entry >= groups) {
        // The scatter views of regression results are windows of their own.
        const QString name = GroupEntries().value(entry);
        try {
            if (name == QStringLiteral("Scatter A/B") || name == QStringLiteral("Scatter B/A"))
                ShowRegressionScatter(main_, *overlay_, name == QStringLiteral("Scatter A/B"));
        } catch (const std::exception& e) {
            QMessageBox::warning(this, name, QString::fromUtf8(e.what()));
        }
        return;
    }
    group_ = entry;
    const int32_t n = std::min(overlay_->ArrayCount(), overlay_->DefinitionCount());
    for (int32_t i = 0; i < n && i < plot_->Series().size(); ++i)
        plot_->SeriesAt(i)->setVisible(entry == 0 || overlay_->Definition(i)->SeriesTag == entry - 1);
    if (!referenceSeries_.empty()) {
        plot_->SetCursorSeries(referenceSeries_[static_cast<size_t>(entry)]);
        plot_->SetCursorIndex(0, true);
    }
    RefreshTable();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TOverlayChartWindow::BuildDataTable() {
    auto source = std::make_unique<TOverlayTableSource>();
    table_ = source.get();
    SetTableSource(std::move(source), "OVLT_",
                   {{"MeasNumber", ScratchColumnType::Text}, {"MeasDateTime", ScratchColumnType::DateTime}});
}

int TOverlayChartWindow::TableRowCount() const { return table_ ? table_->RowCount() : 0; }

QStringList TOverlayChartWindow::TableRow(int row) const {
    if (!table_ || row < 0 || row >= table_->RowCount()) return {};
    return table_->Rows[static_cast<size_t>(row)];
}

void TOverlayChartWindow::OnCursorMoved(int, double time) {
    RefreshTable();
    // An open mooring-line view shows the line at the cursor's instant.
    if (auto* view = findChild<TMooringLineView*>(); view && view->isVisible()) view->SetTime(time);
}

void TOverlayChartWindow::RefreshTable() {
    if (!table_) return;
    std::vector<QStringList> rows;
    const int index = plot_->CursorIndex();
    const double t = plot_->CursorTime();
    const bool hasCursor = plot_->CursorSeries() && plot_->CursorSeries()->PointCount() > 0;
    rows.push_back({QStringLiteral("Number: "), hasCursor ? QString::number(index + 1) : QString()});
    rows.push_back({QStringLiteral("Date: "), hasCursor ? Q(FormatDateTime("ddddd", t)) : QString()});
    rows.push_back({QStringLiteral("Time: "), hasCursor ? Q(FormatDateTime("tt", t)) : QString()});
    const int32_t n = std::min(overlay_->ArrayCount(), overlay_->DefinitionCount());
    for (int32_t i = 0; i < n && i < plot_->Series().size(); ++i) {
        TSignalPlottable* s = plot_->SeriesAt(i);
        if (!s->visible()) continue;
        const TSignalDefinition* d = overlay_->Definition(i);
        QStringList r;
        r << (d->Description.empty() ? QString::number(i + 1) : Q(d->Description)) << s->name()
          << Q(d->ShortCaption());
        const ArrayOfSignalPoint& a = overlay_->PointArray(i);
        const int32_t k = hasCursor ? PointAtOrBefore(a, t) : -1;
        if (k >= 0) {
            r << ValueText(a.GetPoint(k).Value, d->Decimals) << QString::number(a.GetPoint(k).Number);
        } else {
            r << QStringLiteral("N/A") << QStringLiteral("N/A");
        }
        r << s->pen().color().name();
        rows.push_back(r);
    }
    table_->Rows = std::move(rows);
    Table()->SetSource(table_);
    Table()->viewport()->update();
}

TOverlayChartWindow* NewOverlayChartWindow(TMainForm& main, TWavesifterProject* project, const std::string& nameSource,
                                           std::vector<int32_t> groups, std::vector<TOverlayBuildSignal> series) {
    std::unique_ptr<TOverlayChartData> document =
        BuildOverlayDocument(project, nameSource, std::move(groups), std::move(series));
    return dynamic_cast<TOverlayChartWindow*>(main.OpenChartWindow(std::move(document), false));
}

} // namespace ws::ui
