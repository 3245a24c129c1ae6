/*
 * Shows an overlay chart document in a chart window. It builds one plottable per signal, sharing
 * axes by unit, and one hidden reference series per group entry for the cursor to walk along. It
 * also keeps a cursor table with each visible signal's value at or before the cursor, an optional
 * second cursor with a BPM readout, and the link to the mooring-line view. BuildChart must run
 * before ChooseGroup, because ChooseGroup indexes the reference series it creates. Cursor moves
 * flow through OnCursorMoved into the table, the BPM items and any open mooring view. While that
 * view is visible only three derived signals are shown, and the earlier visibility is restored
 * when it hides.
 */
#include "ui/charts/overlay_chart_window.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/overlay_chart.h"
#include "charts/overlay_chart_data.h"
#include "core/regional_settings.h"
#include "field/mooring_line_chart.h"
#include "operations/overlay_creation.h"
#include "project/scratch_table.h"
#include "project/wavesifter_project.h"
#include "ui/charts/animation_controls.h"
#include "ui/charts/chart_table_model.h"
#include "ui/charts/chart_table_sources.h"
#include "ui/charts/data_grid.h"
#include "ui/charts/document_chart_window.h"
#include "ui/charts/mooring_line_view.h"
#include "ui/dialogs/chart_creation_progress_window.h"
#include "ui/dialogs/regression_flow.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

// The cursor table: rows kept as text and replaced whenever the cursor moves.
class TOverlayTableSource : public IChartTableSource {
public:
    // Each row is a list of cells. The first three rows (Number, Date, Time) hold only a label and
    // a value.
    std::vector<QStringList> Rows;
    std::vector<QColor> Colors;  // per row: the series' colour, drawn as a swatch in the last column
    int RowCount() const override { return static_cast<int>(Rows.size()); }
    int ColumnCount() const override { return 6; }
    QString ColumnTitle(int column) const override {
        static const char* titles[] = {"Number", "Name", "Unit", "Value", "MeasNumber", "Colour"};
        // The clamp maps any out-of-range column to the first or last title instead of reading
        // past the array.
        return QString::fromLatin1(titles[std::clamp(column, 0, 5)]);
    }
    QString Text(int row, int column) const override {
        if (row < 0 || row >= RowCount()) return {};
        const QStringList& r = Rows[static_cast<size_t>(row)];
        // Short rows yield empty text in their later columns.
        return column >= 0 && column < r.size() ? r[column] : QString();
    }
    QColor CellColor(int row, int column) const override {
        // Header rows get a default QColor because RefreshTable pads Colors with default entries.
        if (column != 5 || row < 0 || static_cast<size_t>(row) >= Colors.size()) return {};
        return Colors[static_cast<size_t>(row)];
    }
    // Rows carry no time, so time lookups always answer 0.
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

// Fifteen RGB colours; PaletteColor picks one by series position modulo 15.
const int Palette[15] = {0xFF0000, 0x0000FF, 0x008000, 0x804040, 0xFFFF00, 0x000080, 0x000000, 0x00FF00,
                         0x808000, 0x00FFFF, 0x800080, 0xFF00FF, 0xA0A0A4, 0x808080, 0x008080};

bool IsRegressionResult(const TOverlayChartData& d) {
    // A regression result is recognised only by having exactly these two group names; GroupEntries
    // then adds the two scatter entries.
    return d.GroupCount() == 2 && d.GroupName(0) == "Signals" && d.GroupName(1) == "Correlation Coefficient";
}

// The last point at or before t (times the same within 1e-8 day count as at t); -1 when none.
int32_t PointAtOrBefore(const ArrayOfSignalPoint& a, double t) {
    const auto pts = a.Points();
    // The comparator takes (value, element), the order upper_bound expects. With times {1, 2, 3},
    // t = 2 gives an iterator at index 2 and a result of 1, while t = 0.5 gives -1.
    auto it = std::upper_bound(pts.begin(), pts.end(), t + 1e-8,
                               [](double x, const SignalPoint& p) { return x < p.Time; });
    return static_cast<int32_t>(it - pts.begin()) - 1;
}

// The point of a series nearest to t (the earlier one on a tie), as the chart cursor snaps.
int NearestIndex(const TSignalPlottable& s, double t) {
    const int n = s.PointCount();
    // An empty series answers 0; callers clamp that index against the point count.
    if (n == 0) return 0;
    int i = s.LowerIndex(t);
    const SignalPoint* p = s.Points()->data();
    // The start is LowerIndex's answer, clamped to the last point. If the previous point is no
    // farther from t, the search steps back to it. With points at 10 and 20 and t = 15, the tie
    // picks 10.
    if (i >= n) i = n - 1;
    else if (i > 0 && (t - p[i - 1].Time) <= (p[i].Time - t)) --i;
    return i;
}

// How close (pixels) a press must be to the second cursor to drag it.
constexpr double GrabPixels = 4;

// The loading text goes to the progress window while one is shown, else to the status line.
void ReportLoading(TMainForm& main, const QString& text) {
    TChartCreationProgressWindow::SetLoadingText(text);
    // The text always goes to the progress window's loading text as well.
    if (!TChartCreationProgressWindow::Active()) main.StatusMessage(text);
}

} // namespace

TOverlayChartWindow::TOverlayChartWindow(TMainForm& main, TOverlayChartData* document,
                                         std::unique_ptr<TWavesifterResultData> owned)
    : TChartChild(main, document, std::move(owned), ChartDocumentTag{}), overlay_(document) {
    groupMenu_ = new QMenu(this);
    groupAction_ = AddMenuTool(QStringLiteral("Display selected group of signals"), groupMenu_);
    const QStringList entries = GroupEntries();
    for (int i = 0; i < entries.size(); ++i)
        groupMenu_->addAction(entries[i], this, [this, i] { ChooseGroup(i); });
    groupAction_->setVisible(overlay_->GroupCount() > 0);
    // OfferMooringLineView connects its own handler first, and Qt calls slots in connection order.
    // So by the time AttachMooringView runs, the view already exists and has been shown.
    if (OfferMooringLineView(*this))
        if (auto* show = ToolBar()->findChild<QAction*>(QStringLiteral("DisplayMooringLine")))
            connect(show, &QAction::triggered, this, &TOverlayChartWindow::AttachMooringView);

    bpmAction_ = ToolBar()->addAction(QStringLiteral("Add second cursor to calculate BPM"));
    bpmAction_->setObjectName(QStringLiteral("BpmCursor"));
    bpmAction_->setCheckable(true);
    bpmAction_->setToolTip(QStringLiteral("Add second cursor to calculate BPM\n"
                                          "Drag the second cursor, or Ctrl + click to place it"));
    connect(bpmAction_, &QAction::toggled, this, &TOverlayChartWindow::SetBpmCursor);
    secondCursor_ = new QCPItemStraightLine(plot_);
    secondCursor_->setPen(QPen(QColor(0, 0, 200), 1, Qt::DashLine));
    secondCursor_->setSelectable(false);
    // With y set as an axis-rect ratio, the line spans the full height from 0 to 1 whatever the y
    // range is. Its x coordinate is set in PlaceBpmItems.
    secondCursor_->point1->setTypeY(QCPItemPosition::ptAxisRectRatio);
    secondCursor_->point2->setTypeY(QCPItemPosition::ptAxisRectRatio);
    secondCursor_->setVisible(false);
    bpmBox_ = new QCPItemText(plot_);
    bpmBox_->setSelectable(false);
    bpmBox_->setPen(QPen(Qt::black));
    bpmBox_->setBrush(QColor(255, 255, 225));
    bpmBox_->setPadding(QMargins(6, 4, 6, 4));
    bpmBox_->setTextAlignment(Qt::AlignLeft);
    bpmBox_->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
    bpmBox_->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    bpmBox_->setClipToAxisRect(true);
    bpmBox_->setVisible(false);
    // The panel is laid out below the plot only if the parent's layout is a QVBoxLayout.
    bpmPanel_ = new QLabel(plot_->parentWidget());
    bpmPanel_->setObjectName(QStringLiteral("BpmPanel"));
    bpmPanel_->setFrameShape(QFrame::StyledPanel);
    bpmPanel_->setMargin(4);
    bpmPanel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bpmPanel_->setVisible(false);
    if (auto* layout = qobject_cast<QVBoxLayout*>(plot_->parentWidget()->layout())) layout->addWidget(bpmPanel_);
    // The filter is what allows the second cursor to be dragged or placed with Ctrl+click.
    plot_->installEventFilter(this);
}

TOverlayChartWindow::~TOverlayChartWindow() {
    plot_->removeEventFilter(this);
    // The view's animation calls back into this window: it goes first.
    delete findChild<TMooringLineView*>();
}

QString TOverlayChartWindow::LoadingText() { return TChartCreationProgressWindow::LoadingText(); }

QColor TOverlayChartWindow::PaletteColor(int position) {
    // The double modulo keeps negative positions in range: -1 gives 14 and 16 gives 1.
    return QColor(QRgb(static_cast<unsigned>(Palette[((position % 15) + 15) % 15])));
}

bool TOverlayChartWindow::NumberedByGroup(const TOverlayChartData& d) {
    const int32_t n = d.DefinitionCount();
    // True when the last definition's tag is one less than the definition count. For example, 4
    // definitions whose last tag is 3 qualify; BuildChart then colours series by position instead
    // of by each definition's colour.
    return n > 0 && d.Definition(n - 1)->SeriesTag + 1 == n;
}

QStringList TOverlayChartWindow::GroupEntries() const {
    // The entries that precede the scatter entries number GroupCount + 1, the same count as
    // references_.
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
    // Builds one reference array per entry: entry 0 merges all signals, and entry g + 1 merges the
    // signals tagged g. Each array holds the merged times thinned to one per second.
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
        // The array is created with the number of times, but never with 0.
        auto ref = std::make_unique<ArrayOfSignalPoint>(static_cast<int32_t>(std::max<size_t>(1, times.size())));
        // This sentinel makes sure the first time is always kept.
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
    ReportLoading(main_, QStringLiteral("Loading signals"));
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
        // The title falls back to the description when the signal has no file source.
        const QString title = Q(d->FileSource.empty() ? d->Description : d->FileSource);
        TSignalPlottable* s =
            plot_->AddSeries(&overlay_->PointArray(i), axis, title, palette ? PaletteColor(i) : FromBgr(d->Color()));
        s->SetMarkers(true);
        ReportLoading(main_, QStringLiteral("Loading signals: %1/%2").arg(i + 1).arg(n));
    }
    ReportLoading(main_, QStringLiteral("Setting up the chart"));
    BuildReferences();
    if (!TChartCreationProgressWindow::Active()) main_.StatusMessage(QString());
    referenceSeries_.clear();
    // Reference series are added after the signals, so series i stays definition i for
    // ChooseGroup, RefreshTable and ShowMooringSignalsOnly.
    for (const auto& ref : references_) {
        TSignalPlottable* r = plot_->AddSeries(ref.get(), plot_->yAxis, QStringLiteral("Reference"), Qt::gray);
        r->setVisible(false);
        referenceSeries_.push_back(r);
    }
    horizontalGridSeries_ = 0;
    // Entry 0 shows every signal and puts the cursor on the all-signals reference.
    ChooseGroup(0);
}

void TOverlayChartWindow::ChooseGroup(int entry) {
    const int groups = static_cast<int>(references_.size());
    if (entry < 0) return;
    // Indexes past the last reference are the scatter entries; they leave group_ and visibility
    // unchanged.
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
    // Clearing the flag first makes the call below save the group's new visibility as the state to
    // restore, and then narrow the display to the mooring signals again.
    if (mooringOnly_) {
        // The group's choice is what comes back when the mooring-line view hides.
        mooringOnly_ = false;
        ShowMooringSignalsOnly(true);
    }
    // The second cursor's time is read before the cursor series changes, because secondIndex_
    // counts points of that series. It is snapped onto the new series afterwards.
    const double second = SecondCursorTime();
    if (!referenceSeries_.empty()) {
        // SetCursorIndex(0, true) moves the main cursor back to the group's first reference point.
        plot_->SetCursorSeries(referenceSeries_[static_cast<size_t>(entry)]);
        plot_->SetCursorIndex(0, true);
    }
    // Both cursors walk along the group's reference points.
    SetSecondCursorTime(second);
    RefreshTable();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TOverlayChartWindow::BuildDataTable() {
    auto source = std::make_unique<TOverlayTableSource>();
    // The window keeps only a raw pointer; SetTableSource takes ownership of the source.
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
    PlaceBpmItems();
    // An open mooring-line view shows the line at the cursor's instant.
    if (auto* view = findChild<TMooringLineView*>(); view && view->isVisible()) view->SetTime(time);
}

void TOverlayChartWindow::RefreshTable() {
    if (!table_) return;
    std::vector<QStringList> rows;
    std::vector<QColor> colors;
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
        // The value shown is the last one at or before the cursor, not the nearest. "N/A" appears
        // when there is no cursor or the signal has no point yet.
        const int32_t k = hasCursor ? PointAtOrBefore(a, t) : -1;
        if (k >= 0) {
            r << ValueText(a.GetPoint(k).Value, d->Decimals) << QString::number(a.GetPoint(k).Number);
        } else {
            r << QStringLiteral("N/A") << QStringLiteral("N/A");
        }
        r << s->pen().color().name();
        rows.push_back(r);
        // Colors is kept the same length as rows, so header rows get default colours. The resize
        // after the loop covers the case of no visible signals.
        colors.resize(rows.size());
        colors.back() = s->pen().color();
    }
    colors.resize(rows.size());
    table_->Rows = std::move(rows);
    table_->Colors = std::move(colors);
    // The source is set again so the grid picks up a changed row count.
    Table()->SetSource(table_);
    Table()->viewport()->update();
}

// --- BPM cursor ---

void TOverlayChartWindow::SetBpmCursor(bool on) {
    if (bpmAction_->isChecked() != on) {
        // The blocker stops toggled from re-entering this method when the state is set from code.
        const QSignalBlocker quiet(bpmAction_);
        bpmAction_->setChecked(on);
    }
    // Only the first switch-on places the second cursor. With the cursor at 100 and the axis
    // ending at 200, the target is 150, snapped to the nearest point. SetSecondCursorTime reaches
    // PlaceBpmItems, so the early return skips nothing.
    if (on && !bpmOn_) {
        // The second cursor starts halfway between the cursor and the end of the time axis.
        bpmOn_ = true;
        const double t = plot_->CursorTime();
        SetSecondCursorTime(t + (plot_->xAxis->range().upper - t) / 2);
        return;
    }
    bpmOn_ = on;
    PlaceBpmItems();
}

double TOverlayChartWindow::SecondCursorTime() const {
    const TSignalPlottable* s = plot_->CursorSeries();
    if (!s || s->PointCount() == 0) return 0;
    // The clamp is needed because a group change can leave secondIndex_ past the end of a shorter
    // cursor series.
    return s->Points()->data()[std::clamp(secondIndex_, 0, s->PointCount() - 1)].Time;
}

void TOverlayChartWindow::SetSecondCursorIndex(int index) {
    const TSignalPlottable* s = plot_->CursorSeries();
    secondIndex_ = s && s->PointCount() > 0 ? std::clamp(index, 0, s->PointCount() - 1) : 0;
    PlaceBpmItems();
}

void TOverlayChartWindow::SetSecondCursorTime(double time) {
    const TSignalPlottable* s = plot_->CursorSeries();
    SetSecondCursorIndex(s ? NearestIndex(*s, time) : 0);
}

QString TOverlayChartWindow::BpmText() const {
    return Q(BpmCursorText(BpmBetweenCursors(plot_->CursorIndex(), secondIndex_, overlay_->SamplingFrequency())));
}

void TOverlayChartWindow::PlaceBpmItems() {
    if (!secondCursor_) return;
    // The line and box need cursor points, but the panel shows whenever BPM mode is on.
    const bool shown = bpmOn_ && plot_->CursorSeries() && plot_->CursorSeries()->PointCount() > 0;
    secondCursor_->setVisible(shown);
    bpmBox_->setVisible(shown);
    bpmPanel_->setVisible(bpmOn_);
    if (bpmOn_) {
        const QString text = BpmText();
        bpmPanel_->setText(text);
        bpmBox_->setText(text);
        const double t2 = SecondCursorTime();
        secondCursor_->point1->setCoords(t2, 0);
        secondCursor_->point2->setCoords(t2, 1);
        // The box sits midway between the two cursors, 3% below the top of the axis rect.
        bpmBox_->position->setCoords((plot_->CursorTime() + t2) / 2, 0.03);
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

bool TOverlayChartWindow::eventFilter(QObject* watched, QEvent* event) {
    // Events are taken over only while the second cursor is shown; everything else reaches the
    // base filter.
    if (watched == plot_ && bpmOn_ && secondCursor_->visible()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {  // a quick second press is still a press here
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton || !plot_->axisRect()->rect().contains(e->pos())) break;
                const double x = e->position().x();
                // Ctrl+click moves the second cursor to the pointer and starts a drag, so holding
                // the button and moving keeps dragging.
                if (e->modifiers() & Qt::ControlModifier) {
                    SetSecondCursorTime(plot_->xAxis->pixelToCoord(x));
                    draggingSecond_ = true;
                    return true;
                }
                // A press within GrabPixels of the second cursor, on either side, grabs it.
                if (std::fabs(x - plot_->xAxis->coordToPixel(SecondCursorTime())) <= GrabPixels) {
                    draggingSecond_ = true;  // the plot must not pan or move the first cursor meanwhile
                    return true;
                }
                break;
            }
            case QEvent::MouseMove:
                if (draggingSecond_) {
                    // During a drag the cursor snaps to the nearest point of the cursor series.
                    SetSecondCursorTime(plot_->xAxis->pixelToCoord(static_cast<QMouseEvent*>(event)->position().x()));
                    return true;
                }
                break;
            case QEvent::MouseButtonRelease:
                if (draggingSecond_) {
                    // The release is consumed too, so the plot does not see the end of a drag it
                    // never saw start.
                    draggingSecond_ = false;
                    return true;
                }
                break;
            default: break;
        }
    }
    return TChartChild::eventFilter(watched, event);
}

// --- Mooring-line view ---

void TOverlayChartWindow::AttachMooringView() {
    auto* view = findChild<TMooringLineView*>();
    if (!view) return;
    // The property keeps the wiring below to a single time even though the toolbar action can fire
    // many times.
    if (!view->property("followsChart").toBool()) {
        view->setProperty("followsChart", true);
        // Animation ticks then move the chart cursor, and OnCursorMoved carries each move to the
        // view.
        view->FollowChart([this] { MooringTick(); });
        connect(view, &TMooringLineView::VisibilityChanged, this, [this, view](bool shown) {
            ShowMooringSignalsOnly(shown);
            if (shown) view->SetTime(plot_->CursorTime());
        });
    }
    // On the first trigger the view was shown before the connection above existed, so its
    // VisibilityChanged was missed. This call applies the same effect.
    if (view->isVisible()) {
        ShowMooringSignalsOnly(true);
        view->SetTime(plot_->CursorTime());
    }
}

void TOverlayChartWindow::ShowMooringSignalsOnly(bool on) {
    // Repeating a state is ignored, so a second switch-on never overwrites the saved visibility.
    if (on == mooringOnly_) return;
    const int32_t n = std::min<int32_t>(std::min(overlay_->ArrayCount(), overlay_->DefinitionCount()),
                                        static_cast<int32_t>(plot_->Series().size()));
    if (on) {
        const int32_t first = MooringDerivedSignal(*overlay_, MooringBlockCount(*overlay_, overlay_->Integers()));
        // Without the derived signals nothing changes and mooringOnly_ stays false.
        if (first < 0) return;
        visibleBeforeMooring_.assign(static_cast<size_t>(n), false);
        for (int32_t i = 0; i < n; ++i) {
            visibleBeforeMooring_[static_cast<size_t>(i)] = plot_->SeriesAt(i)->visible();
            plot_->SeriesAt(i)->setVisible(i >= first && i < first + 3);  // "Floating", "Loose", "DepthCenter"
        }
    } else {
        // Only series whose visibility was saved are restored.
        for (int32_t i = 0; i < n && static_cast<size_t>(i) < visibleBeforeMooring_.size(); ++i)
            plot_->SeriesAt(i)->setVisible(visibleBeforeMooring_[static_cast<size_t>(i)]);
        visibleBeforeMooring_.clear();
    }
    mooringOnly_ = on;
    plot_->SyncLegendAndAxes();
    plot_->RescaleAutomaticAxes();
    RefreshTable();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TOverlayChartWindow::MooringTick() {
    // One point on per tick; at the end the animation stops and the cursor goes back to the first point.
    const TSignalPlottable* s = plot_->CursorSeries();
    const int n = s ? s->PointCount() : 0;
    // With 5 points and the cursor at index 4, the animation pauses and the cursor returns to
    // point 0.
    if (plot_->CursorIndex() + 1 >= n) {
        if (auto* view = findChild<TMooringLineView*>()) view->Animation()->Pause();
        plot_->SetCursorIndex(0);
        return;
    }
    plot_->SetCursorIndex(plot_->CursorIndex() + 1);
}

TOverlayChartWindow* NewOverlayChartWindow(TMainForm& main, TWavesifterProject* project, const std::string& nameSource,
                                           std::vector<int32_t> groups, std::vector<TOverlayBuildSignal> series) {
    std::unique_ptr<TOverlayChartData> document =
        BuildOverlayDocument(project, nameSource, std::move(groups), std::move(series));
    // Returns null when the opened window is not an overlay chart window.
    return dynamic_cast<TOverlayChartWindow*>(main.OpenChartWindow(std::move(document), false));
}

} // namespace ws::ui
