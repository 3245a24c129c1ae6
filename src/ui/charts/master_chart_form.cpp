/*
 * Base window for result charts: a toolbar above a splitter that holds the TChartPlot on the left
 * and a TDataGrid table on the right. Build runs the subclass's BuildDataTable and BuildChart,
 * then reads the appearance file, starts the view stack and sizes the table. Later table changes
 * go through SetTableSource, which also starts a scratch table file filled in the background, then
 * SyncTableColumns and ApplyTableWidth. The cursor and the table follow each other through
 * OnCursorMoved and OnTableRowChosen, with syncingTable_ stopping the echo. Saving either writes
 * the document's file or hands the owned document to the project, and titles, axes and series pens
 * are stored in an appearance file after each edit.
 */
#include "ui/charts/master_chart_form.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/histogram.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_document.h"
#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "files/appearance_file.h"
#include "operations/operation.h"
#include "project/file_handler.h"
#include "project/save_into_project.h"
#include "project/scratch_table.h"
#include "project/wavesifter_project.h"
#include "ui/charts/chart_dialogs.h"
#include "ui/charts/chart_table_model.h"
#include "ui/charts/data_grid.h"
#include "ui/charts/svg_export.h"
#include "ui/dialogs/histogram_dialog.h"
#include "ui/dialogs/table_export_gui.h"
#include "ui/main/file_reader_child.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
// The tooltip of a disabled toolbar action.
QString NotBuiltTip(const QString& what) { return what + QStringLiteral(": not available yet in this version"); }

// The scratch table is written a moment after the window is on screen, so it never slows the first paint.
constexpr int FillDelayMs = 300;

// The four styles the appearance file stores map to 0 to 3; any other pen style is stored as 0,
// solid.
int PenStyleIndex(Qt::PenStyle s) {
    return s == Qt::DashLine ? 1 : s == Qt::DotLine ? 2 : s == Qt::DashDotLine ? 3 : 0;
}
Qt::PenStyle PenStyleOf(int i) {
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    // An out-of-range index is clamped, so 7 gives a dash-dot line and -1 gives a solid one.
    return styles[std::clamp(i, 0, 3)];
}
} // namespace

TMasterChartForm::TMasterChartForm(TMainForm& main, TWavesifterResultData* document,
                                   std::unique_ptr<TWavesifterResultData> owned, QWidget* parent)
    : QWidget(parent), main_(main), document_(document), owned_(std::move(owned)) {
    // A window needs a document; owned is set only when the window itself holds an unsaved
    // document.
    if (!document_) throw Error("No data");
    // Closing does not delete this widget through this attribute.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolBar_ = new QToolBar(this);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolBar_);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter_, 1);
    chartPanel_ = new QWidget(splitter_);
    auto* chartLayout = new QVBoxLayout(chartPanel_);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    plot_ = new TChartPlot(chartPanel_);
    chartLayout->addWidget(plot_, 1);
    table_ = new TDataGrid(splitter_);
    model_ = new TChartTableModel(table_);
    connect(table_, &TDataGrid::HeaderContextMenu, this, &TMasterChartForm::ShowColumnMenu);
    connect(table_, &TDataGrid::RowChosen, this, &TMasterChartForm::OnTableRowChosen);
    // The chart takes the extra width and the table keeps its own.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    connect(splitter_, &QSplitter::splitterMoved, this, [this] {
        // A moved divider stops resizeEvent from resizing the table again. In partial mode the
        // width of at least 1 is kept for the next time that mode is chosen.
        tableWidthChosen_ = true;
        if (tableMode_ == TableMode::Partial) partialWidth_ = std::max(1, splitter_->sizes().value(1));
    });

    connect(plot_, &TChartPlot::CursorMoved, this, &TMasterChartForm::OnCursorMoved);
    // The values follow the visible time unless the user turned that off or set an axis by hand.
    const auto fitValues = [this] {
        // Shared by zoom and scroll. When value fitting is on, the automatic axes follow the time
        // in view, and a queued replot merges with any other replot in the same cycle.
        if (!plot_->FitValuesToTime()) return;
        plot_->FitAutomaticAxesToVisibleTime();
        plot_->replot(QCustomPlot::rpQueuedReplot);
    };
    connect(plot_, &TChartPlot::Zoomed, this, [this, fitValues] {
        fitValues();
        UpdateZoomCommands();
        ViewChanged();
    });
    connect(plot_, &TChartPlot::Scrolled, this, [this, fitValues] {
        fitValues();
        UpdateZoomCommands();
        ViewChanged();
    });
    connect(plot_, &TChartPlot::ViewChanged, this, [this] { ViewChanged(); });
    connect(plot_, &TChartPlot::TitleClicked, this, &TMasterChartForm::EditTitle);
    connect(plot_, &TChartPlot::AxisClicked, this, &TMasterChartForm::EditAxis);

    // BuildTools only creates the actions and menus; a subclass places them on the toolbar through
    // AddTools.
    BuildTools();
}

TMasterChartForm::~TMasterChartForm() {
    // The scratch table goes first, because its writer reads rows from the table source this
    // window holds.
    scratch_.reset();  // closes and deletes the table file
    main_.ForgetDocument(document_);
    // An owned document, which was never handed to the project, is freed with the window.
    if (owned_) owned_.reset();
    // The main window follows once this window is gone.
    QPointer<TMainForm> main(&main_);
    // The refresh waits until the event loop runs again. The QPointer skips it if the main window
    // has been destroyed by then.
    QTimer::singleShot(0, &main_, [main] {
        if (main) main->RefreshMainWindow();
    });
}

void TMasterChartForm::Build() {
    // The plot stays hidden while it is built. An exception from the subclass's build is swallowed
    // so that a partly built window still opens, and the steps after the try run in either case.
    plot_->setVisible(false);
    try {
        BuildDataTable();
        BuildChart();
        plot_->SyncLegendAndAxes();
        SyncTableColumns();
    } catch (const std::exception&) {
        // A partly built window still opens.
    }
    plot_->ShowAll(false);  // drawn once the window is on screen
    UpdateCaption();
    // Only a saved document has an appearance file. It is read after the series and axes exist,
    // because it is matched to them.
    if (document_->HasFileName()) ReadAppearanceFile();
    // The view stack starts after the appearance is applied, so its first view includes it.
    plot_->StartViewStack();
    plot_->setVisible(true);
    // An unsaved document counts as modified, which enables Save.
    SetModified(!document_->HasFileName());
    UpdateZoomCommands();
    SetTableMode(TableMode::Full);
    // built_ is set only after the table mode and the view stack are in place.
    built_ = true;
    ViewChanged();
}

// --- Tools ---

void TMasterChartForm::BuildTools() {
    // Whether this action is enabled is the modified flag itself: HasUnsavedChanges and
    // SetModified both read it.
    saveAction_ = new QAction(QStringLiteral("Save Chart"), this);
    saveAction_->setShortcut(QKeySequence::Save);
    connect(saveAction_, &QAction::triggered, this, &TMasterChartForm::OnSaveTriggered);
    zoomOutAction_ = new QAction(QStringLiteral("Zoom Out"), this);
    zoomInAction_ = new QAction(QStringLiteral("Zoom In"), this);
    connect(zoomOutAction_, &QAction::triggered, this, [this] { plot_->StepBack(); });
    connect(zoomInAction_, &QAction::triggered, this, [this] { plot_->StepForward(); });
    markerAction_ = new QAction(QStringLiteral("Data Point Marker"), this);
    markerAction_->setCheckable(true);
    connect(markerAction_, &QAction::toggled, this, [this](bool on) { plot_->SetMarkers(on); });
    fullTableAction_ = new QAction(QStringLiteral("Display table completely"), this);
    partialTableAction_ = new QAction(QStringLiteral("Partial table display"), this);
    hideTableAction_ = new QAction(QStringLiteral("Hide table"), this);
    connect(fullTableAction_, &QAction::triggered, this, [this] { SetTableMode(TableMode::Full); });
    connect(partialTableAction_, &QAction::triggered, this, [this] { SetTableMode(TableMode::Partial); });
    connect(hideTableAction_, &QAction::triggered, this, [this] { SetTableMode(TableMode::Hidden); });

    verticalGridMenu_ = new QMenu(this);
    // The group makes the grid choices exclusive. Auto starts checked.
    auto* group = new QActionGroup(this);
    for (VerticalGrid g : {VerticalGrid::Off, VerticalGrid::Auto, VerticalGrid::Minute, VerticalGrid::Hour,
                           VerticalGrid::Day, VerticalGrid::Week, VerticalGrid::Month, VerticalGrid::Year}) {
        QAction* a = verticalGridMenu_->addAction(QString::fromLatin1(VerticalGridCaption(g)));
        a->setCheckable(true);
        a->setChecked(g == VerticalGrid::Auto);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, g] { SetVerticalGrid(g); });
    }
    horizontalGridMenu_ = new QMenu(this);
    connect(horizontalGridMenu_, &QMenu::aboutToShow, this, [this] {
        // The menu is rebuilt each time it opens, because series can be added, hidden or renamed.
        // Hidden and "Reference" series are skipped, but i stays the series' position in the full
        // list, which SetHorizontalGrid expects.
        horizontalGridMenu_->clear();
        QAction* off = horizontalGridMenu_->addAction(QStringLiteral("Off"));
        off->setCheckable(true);
        off->setChecked(horizontalGridSeries_ < 0);
        connect(off, &QAction::triggered, this, [this] { SetHorizontalGrid(-1); });
        const QList<TSignalPlottable*> series = plot_->Series();
        for (int i = 0; i < series.size(); ++i) {
            if (!series[i]->visible() || series[i]->name() == QLatin1String("Reference")) continue;
            QAction* a = horizontalGridMenu_->addAction(series[i]->name());
            a->setCheckable(true);
            a->setChecked(i == horizontalGridSeries_);
            connect(a, &QAction::triggered, this, [this, i] { SetHorizontalGrid(i); });
        }
    });
}

void TMasterChartForm::AddNotBuiltTool(const QString& caption, const QString& what) {
    QAction* a = toolBar_->addAction(caption);
    a->setEnabled(false);
    a->setToolTip(NotBuiltTip(what));
}

QAction* TMasterChartForm::AddMenuTool(const QString& caption, QMenu* menu) {
    QAction* a = toolBar_->addAction(caption);
    a->setMenu(menu);
    // InstantPopup opens the menu on a plain click instead of on the button's arrow.
    if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(a)))
        button->setPopupMode(QToolButton::InstantPopup);
    return a;
}

void TMasterChartForm::AddTools(const Tools& tools) {
    // Save, History and ViewFile depend on the subclass's Tools. Every other tool is always added.
    if (tools.Save) toolBar_->addAction(saveAction_);
    if (tools.History) toolBar_->addAction(QStringLiteral("Chart History"), this, &TMasterChartForm::ShowHistory);
    if (tools.ViewFile) toolBar_->addAction(QStringLiteral("View File Data"), this, &TMasterChartForm::ViewFileData);
    toolBar_->addAction(QStringLiteral("Print Chart"), this, &TMasterChartForm::PrintChart);
    toolBar_->addAction(QStringLiteral("Export Chart"), this, &TMasterChartForm::ShowExportDialog)
        ->setToolTip(QStringLiteral("Save the chart as PNG, SVG or PDF"));
    toolBar_->addAction(QStringLiteral("Export Table"), this, &TMasterChartForm::ShowTableExportDialog)
        ->setToolTip(QStringLiteral("Save the table as delimited text (CSV)"));
    toolBar_->addSeparator();
    toolBar_->addAction(QStringLiteral("Active Series"), this, &TMasterChartForm::ShowSeriesList);
    AddMenuTool(QStringLiteral("Horizontal Gridlines"), horizontalGridMenu_);
    verticalGridAction_ = AddMenuTool(QStringLiteral("Vertical Gridlines"), verticalGridMenu_);
    // The checked state only mirrors whether a vertical grid is on; SetVerticalGrid updates it.
    verticalGridAction_->setCheckable(true);
    verticalGridAction_->setChecked(true);
    toolBar_->addAction(markerAction_);
    histogramAction_ = toolBar_->addAction(tools.HistogramCaption, this, &TMasterChartForm::ShowHistogram);
    histogramAction_->setToolTip(QStringLiteral("Histogram and data statistics of the values in view"));
    toolBar_->addSeparator();
    toolBar_->addAction(zoomOutAction_);
    toolBar_->addAction(zoomInAction_);
    toolBar_->addAction(QStringLiteral("Show All"), this, [this] { plot_->BackToFirstView(); })
        ->setToolTip(QStringLiteral("Back to the first view"));
    toolBar_->addAction(QStringLiteral("Adjust Axis to Selected Time"), this, [this] { plot_->AdjustAxesToVisibleTime(); });
    QAction* fit = toolBar_->addAction(QStringLiteral("Fit Values to View"));
    fit->setCheckable(true);
    // The button starts from the plot's current setting.
    fit->setChecked(plot_->FitValuesToTime());
    fit->setToolTip(QStringLiteral("After a zoom or a pan the value axes follow the values in view"));
    connect(fit, &QAction::toggled, this, [this](bool on) {
        plot_->SetFitValuesToTime(on);
        // Turning fitting off rescales the automatic axes to all their values instead of the
        // values in view.
        if (on) plot_->FitAutomaticAxesToVisibleTime();
        else plot_->RescaleAutomaticAxes();
        plot_->replot();
    });
    toolBar_->addAction(QStringLiteral("Edit Chart"), this, &TMasterChartForm::EditChart);
    toolBar_->addSeparator();
    toolBar_->addAction(fullTableAction_);
    toolBar_->addAction(partialTableAction_);
    toolBar_->addAction(hideTableAction_);
    toolBar_->addSeparator();
    // |< and >| jump to the first and last point of the cursor's series; < and > step by one
    // point.
    toolBar_->addAction(QStringLiteral("|<"), this, [this] { MoveCursorBy(-1, true); });
    toolBar_->addAction(QStringLiteral("<"), this, [this] { MoveCursorBy(-1, false); });
    toolBar_->addAction(QStringLiteral(">"), this, [this] { MoveCursorBy(1, false); });
    toolBar_->addAction(QStringLiteral(">|"), this, [this] { MoveCursorBy(1, true); });
}

THistogramDialog* TMasterChartForm::HistogramDialog() {
    // Created once and reused, like every dialog of the workbench.
    auto* d = main_.findChild<THistogramDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!d) d = new THistogramDialog(&main_);
    return d;
}

void TMasterChartForm::FillHistogram(THistogramDialog& dialog) const {
    const QCPRange range = plot_->xAxis->range();
    THistogramWindow window;
    window.From = range.lower;
    window.To = range.upper;
    // Event and pattern documents get histograms of their types instead of per-series values.
    if (dynamic_cast<const TEventDocument*>(document_) || dynamic_cast<const TPatternDocument*>(document_)) {
        dialog.SetTypeSources(FileNameOf(), TypeHistogramSources(*document_, window));
        return;
    }
    // One entry per series the chart lists (not the hidden "Reference"), in series order; a hidden
    // series or one without values in view gets a disabled entry.
    std::vector<THistogramSource> sources;
    std::vector<bool> enabled;
    const auto* signalDoc = dynamic_cast<const TSignalDocument*>(document_);
    for (TSignalPlottable* series : plot_->Series()) {
        if (series->name() == QLatin1String("Reference")) continue;
        THistogramSource source;
        source.Title = S(series->name());
        // A series is matched to a document array by the identity of its point array. An unmatched
        // series keeps only its title, so its source is empty and its entry is disabled.
        const int32_t n = signalDoc ? std::min(signalDoc->ArrayCount(), signalDoc->DefinitionCount()) : 0;
        for (int32_t i = 0; i < n; ++i) {
            if (&signalDoc->PointArray(i) != series->Points()) continue;
            source = SignalHistogramSource(series->Points()->Points(), *signalDoc->Definition(i), S(series->name()), window);
            break;
        }
        // enabled and sources stay parallel, one entry per listed series.
        enabled.push_back(series->visible() && !source.Empty());
        sources.push_back(std::move(source));
    }
    dialog.SetSignalSources(FileNameOf(), std::move(sources), enabled);
}

void TMasterChartForm::ShowHistogram() {
    THistogramDialog* dialog = HistogramDialog();
    FillHistogram(*dialog);
    main_.Ui().ExecDialog(dialog);
}

void TMasterChartForm::MoveCursorBy(int step, bool toEnd) {
    TSignalPlottable* s = plot_->CursorSeries();
    if (!s) return;
    // With toEnd, a negative step goes to point 0 and a positive one to the last point; otherwise
    // the step is relative to the current index.
    const int index = toEnd ? (step < 0 ? 0 : s->PointCount() - 1) : plot_->CursorIndex() + step;
    plot_->SetCursorIndex(index);
    const double t = plot_->CursorTime();
    const QCPRange r = plot_->xAxis->range();
    // A cursor that leaves the visible time makes OnTableRowChosen scroll the view to the row at
    // that time.
    if (t < r.lower || t > r.upper) OnTableRowChosen(model_->Source() ? model_->Source()->RowAtTime(t) : 0);
}

void TMasterChartForm::UpdateZoomCommands() {
    const TViewStack* stack = plot_->ViewStack();
    // The zoom buttons follow the view stack; without a stack both are disabled.
    zoomOutAction_->setEnabled(stack && stack->CanStepBack());
    zoomInAction_->setEnabled(stack && stack->CanStepForward());
}

void TMasterChartForm::SetControlsEnabled(bool enabled) {
    toolBar_->setEnabled(enabled);
    plot_->setEnabled(enabled);
    table_->setEnabled(enabled);
}

// --- Grid menus ---

void TMasterChartForm::SetVerticalGrid(VerticalGrid grid) {
    verticalGrid_ = grid;
    const QList<QAction*> actions = verticalGridMenu_->actions();
    // The menu entries are matched to the grid by their captions.
    for (QAction* a : actions) a->setChecked(a->text() == QLatin1String(VerticalGridCaption(grid)));
    if (grid == VerticalGrid::Off) {
        plot_->xAxis->grid()->setVisible(false);
        // With the grid off, the ticker is fixed at its current step, so the tick labels keep
        // their spacing.
        plot_->TimeTicker()->SetFixed(plot_->TimeTicker()->Current());
    } else {
        plot_->xAxis->grid()->setVisible(true);
        if (grid == VerticalGrid::Auto) plot_->TimeTicker()->SetAutomatic();
        else plot_->TimeTicker()->SetFixed(VerticalGridStep(grid));
    }
    if (verticalGridAction_) verticalGridAction_->setChecked(grid != VerticalGrid::Off);
    plot_->replot();
}

void TMasterChartForm::SetHorizontalGrid(int seriesIndex) {
    horizontalGridSeries_ = seriesIndex;
    // When SeriesAt gives no series, for example for -1 from "Off", every value axis loses its
    // grid.
    TSignalPlottable* chosen = plot_->SeriesAt(seriesIndex);
    for (QCPAxis* axis : plot_->ValueAxes()) {
        const bool on = chosen && chosen->valueAxis() == axis;
        axis->grid()->setVisible(on);
        if (on) {
            QColor c = chosen->pen().color();
            // The grid of the chosen series' axis takes the series' colour at alpha 110 of 255,
            // dotted.
            c.setAlpha(110);
            axis->grid()->setPen(QPen(c, 0, Qt::DotLine));
        }
    }
    plot_->replot();
    ViewChanged();
}

// --- Table ---

void TMasterChartForm::SetTableSource(std::unique_ptr<IChartTableSource> source, const std::string& tablePrefix,
                                      std::vector<TScratchColumn> columns) {
    // The model takes ownership of the source, so raw keeps a pointer to it for the grid and the
    // writer.
    const IChartTableSource* raw = source.get();
    scratch_.reset();  // its writer reads the old rows: stopped before they go
    // The grid is detached while the model swaps sources, then reads the new one through raw.
    table_->SetSource(nullptr);
    model_->SetSource(std::move(source));
    table_->SetSource(raw);
    try {
        // The file name is built from the prefix, a running table number and, for a saved
        // document, its short file name.
        const std::string name =
            TScratchTable::TableFileName(tablePrefix, TScratchTable::NextTableNumber(),
                                         document_->HasFileName() ? document_->ShortFileName() : std::string());
        scratch_ = std::make_unique<TScratchTable>(main_.DbFolder(), name, std::move(columns));
        // The rows come from the same source the grid reads; written once the window is on screen.
        QTimer::singleShot(FillDelayMs, this, [this, raw] {
            // The fill is skipped if the scratch table is gone or a later SetTableSource has
            // replaced the source in the meantime.
            if (!scratch_ || model_->Source() != raw) return;
            scratch_->StartFill(raw->RowCount(), [raw](int64_t r, TScratchRow& row) {
                // Each scratch row is filled from the same source row the grid shows.
                raw->RowValues(static_cast<int>(r), row.Number, row.Time, row.Values);
            });
        });
    } catch (const std::exception& e) {
        // A scratch table that cannot be created is only reported in the status bar; the grid
        // still shows the rows.
        main_.StatusMessage(QString::fromStdString(e.what()));
    }
}

void TMasterChartForm::SyncTableColumns() {
    // Column titles come from the source; widths fit the titles and the first rows.
    const QFontMetrics fm = table_->fontMetrics();
    const IChartTableSource* src = model_->Source();
    if (!src) return;
    // At most 50 rows are measured. Each width is the widest of the title and those cells, plus 16
    // pixels.
    const int rows = std::min(src->RowCount(), 50);
    for (int c = 0; c < src->ColumnCount(); ++c) {
        int w = fm.horizontalAdvance(src->ColumnTitle(c));
        for (int r = 0; r < rows; ++r) w = std::max(w, fm.horizontalAdvance(src->Text(r, c)));
        table_->SetColumnWidth(c, w + 4 + 12);
    }
    // In full mode the table is resized to its new columns.
    if (tableMode_ == TableMode::Full) ApplyTableWidth();
}

void TMasterChartForm::SetTableMode(TableMode mode) {
    tableMode_ = mode;
    // The action of the mode in force is disabled and the other two are enabled.
    fullTableAction_->setEnabled(mode != TableMode::Full);
    partialTableAction_->setEnabled(mode != TableMode::Partial);
    hideTableAction_->setEnabled(mode != TableMode::Hidden);
    ApplyTableWidth();
}

void TMasterChartForm::ApplyTableWidth() {
    int width = 1;
    if (tableMode_ == TableMode::Full) {
        // In full mode the width is 40 plus each shown column with a 1-pixel line. Partial mode
        // uses the stored width, and hidden mode uses 1 with the grid hidden.
        width = 40;
        for (int c = 0; c < model_->columnCount(); ++c)
            if (!table_->IsColumnHidden(c)) width += table_->ColumnWidth(c) + 1;
    } else if (tableMode_ == TableMode::Partial) {
        width = partialWidth_;
    }
    table_->setVisible(tableMode_ != TableMode::Hidden);
    // Before the window is laid out, its width counts as at least 400.
    const int total = std::max(splitter_->width(), 400);
    // A wide table (statistics charts have fifteen columns) scrolls rather than squeezing the chart,
    // but always shows the number, the time and the first value column.
    if (tableMode_ == TableMode::Full) {
        int firstColumns = 40;
        for (int c = 0, shown = 0; c < model_->columnCount() && shown < 3; ++c)
            if (!table_->IsColumnHidden(c)) {
                firstColumns += table_->ColumnWidth(c) + 1;
                ++shown;
            }
        // The full table is held between a third of the width and the width of its first three
        // shown columns, capped at three fifths. For example, with a total of 1200, a table of
        // 1500 and first columns of 300, the table gets 400; with first columns of 900 it gets
        // 720.
        width = std::min(width, std::max(total / 3, std::min(firstColumns, total * 3 / 5)));
    }
    // The chart always keeps at least 100 pixels.
    splitter_->setSizes({std::max(100, total - width), width});
}

void TMasterChartForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The table keeps its columns in view as the window takes its size, until the user moves the divider.
    if (!tableWidthChosen_) ApplyTableWidth();
}

void TMasterChartForm::ShowColumnMenu(const QPoint& pos) {
    QMenu menu(this);
    for (int c = 0; c < model_->columnCount(); ++c) {
        QAction* a = menu.addAction(model_->headerData(c, Qt::Horizontal).toString());
        a->setCheckable(true);
        a->setChecked(!table_->IsColumnHidden(c));
        connect(a, &QAction::toggled, this, [this, c](bool on) {
            // Hiding a column in full mode refits the table to the columns that remain.
            table_->SetColumnHidden(c, !on);
            if (tableMode_ == TableMode::Full) ApplyTableWidth();
        });
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("Export Table..."), this, &TMasterChartForm::ShowTableExportDialog);
    menu.exec(pos);
}

// --- Cursor and table ---

void TMasterChartForm::OnCursorMoved(int index, double) {
    // syncingTable_ is set while OnTableRowChosen moves the cursor, so the cursor's echo does not
    // select a row again.
    if (syncingTable_ || !model_->Source()) return;
    syncingTable_ = true;
    // The row is the cursor's point index, clamped to the rows: index 120 with 100 rows selects
    // row 99.
    const int row = std::clamp(index, 0, std::max(0, model_->rowCount() - 1));
    if (model_->rowCount() > 0) {
        table_->SelectRow(row);
        table_->ScrollTo(row);
    }
    syncingTable_ = false;
    ViewChanged();
}

void TMasterChartForm::OnTableRowChosen(int row) {
    const IChartTableSource* src = model_->Source();
    // An echo from OnCursorMoved, a missing source, or a row out of range does nothing.
    if (syncingTable_ || !src || row < 0 || row >= src->RowCount()) return;
    syncingTable_ = true;
    const double t = src->RowTime(row);
    plot_->SetCursorTime(t, true);
    const QCPRange r = plot_->xAxis->range();
    // Scroll by at least one second towards a row outside the view.
    constexpr double second = 1.0 / 86400;
    // Time is in days, so second is one second. A row just past the view scrolls it by at least a
    // second: a row 0.1 s beyond the upper edge moves the range by one second.
    if (t > r.upper) plot_->xAxis->moveRange(std::max(second, t - r.upper));
    else if (t < r.lower) plot_->xAxis->moveRange(-std::max(second, r.lower - t));
    plot_->replot();
    syncingTable_ = false;
}

void TMasterChartForm::KeepCursorInView() {
    // KeepCursorInView reports whether it moved the cursor; only then does the table follow.
    if (plot_->KeepCursorInView()) OnCursorMoved(plot_->CursorIndex(), plot_->CursorTime());
}

void TMasterChartForm::KeepToolsInView() { plot_->KeepToolsInView(); }

QLabel* TMasterChartForm::StatisticsBox() {
    // The box is created on first use and put above the plot in the chart panel.
    if (!statisticsBox_) {
        statisticsBox_ = new QLabel(chartPanel_);
        statisticsBox_->setObjectName(QStringLiteral("StatisticsBox"));
        statisticsBox_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        statisticsBox_->setMargin(4);
        static_cast<QVBoxLayout*>(chartPanel_->layout())->insertWidget(0, statisticsBox_);
    }
    return statisticsBox_;
}

void TMasterChartForm::StopTableWriter() {
    if (scratch_) scratch_->StopFill();
}

void TMasterChartForm::PointsChanged() {
    // Every series re-reads its points before the table is rebuilt and the automatic axes are
    // rescaled.
    for (TSignalPlottable* s : plot_->Series()) s->PointsChanged();
    BuildDataTable();
    SyncTableColumns();
    plot_->RescaleAutomaticAxes();
    plot_->replot();
    ViewChanged();
}

void TMasterChartForm::SetDocumentTitle(const QString& firstLine, const QString& secondLine) {
    // A title the user set keeps its first line; only the second line follows the document.
    if (customTitle_) plot_->SetTitle(plot_->TitleFirstLine(), secondLine);
    else plot_->SetTitle(firstLine, secondLine);
}

// --- Saving and closing ---

bool TMasterChartForm::HasUnsavedChanges() const { return saveAction_->isEnabled(); }

void TMasterChartForm::SetModified(bool modified) {
    // The signal is emitted only when the state really changes.
    if (saveAction_->isEnabled() == modified) return;
    saveAction_->setEnabled(modified);
    emit ModifiedChanged(modified);
}

QString TMasterChartForm::FileNameOf() const {
    if (!document_) return {};
    // A document without a file is called "Unsaved".
    return document_->HasFileName() ? QPath(document_->FileName().filename()) : QStringLiteral("Unsaved");
}

TWavesifterProject* TMasterChartForm::ProjectOf() const { return document_ ? document_->Project() : nullptr; }

void TMasterChartForm::AppendWindowHistory(const std::string& source, const std::string& code, const std::string& text) {
    // Each history change marks the window modified.
    document_->AddHistory(source, code, text);
    SetModified(true);
}

void TMasterChartForm::CopyHistoryFrom(const std::vector<THistoryEntry>& records) {
    document_->MergeHistory(records);
    SetModified(true);
}

void TMasterChartForm::OnSaveTriggered() { SaveChart(); }

bool TMasterChartForm::SaveChart() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored by this guard's destructor on every return and on an exception.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    TQtUserInterface& ui = main_.Ui();
    // BeforeSave runs before either kind of save.
    BeforeSave();
    try {
        if (document_->HasFileName()) {
            document_->Save();
        } else {
            // An unsaved chart can only be saved into a project, and only when this window owns
            // the document.
            if (!document_->Project() || !owned_) throw Error("The chart belongs to no project and cannot be saved");
            const std::filesystem::path name = NewFileNameInProject(*document_);
            std::optional<std::string> alias =
                ui.InputText("Change Alias", "Enter the new alias", name.filename().string());
            // Cancelling the alias counts as a failed save.
            if (!alias) {
                SaveFailed();
                return false;
            }
            // The window keeps the document until it is saved and listed; the file handler then takes it
            // over. A failed project save takes the chart file away again, so the window still holds it.
            document_ = SaveIntoProject(std::move(owned_), *alias);
        }
    } catch (const std::exception& e) {
        // On an error the window stays open and still modified, so the user can save again.
        SaveFailed();
        ui.ShowMessage({"Save Chart",
                        std::string("The chart was not saved: ") + e.what() +
                            "\nThe chart stays open; free space or fix the folder's permissions and save again.",
                        MessageType::Error});
        return false;
    }
    // After a successful save the appearance file is written; an unsaved document has just gained
    // its file name, so the file can now be named.
    SetModified(false);
    WriteAppearanceFile();
    main_.RefreshMainWindow();
    UpdateCaption();
    return true;
}

bool TMasterChartForm::EnsureSaved() {
    // A saved document needs nothing; otherwise the user is asked to save first, and a no ends the
    // calling action.
    if (document_->HasFileName()) return true;
    const DialogButton answer = main_.Ui().Ask(
        {"Graph must be saved", "Graph has not been saved\nSave and continue?", MessageType::Warning},
        YesNoButtons(DialogButton::Yes));
    if (answer != DialogButton::Yes) return false;
    return SaveChart();
}

void TMasterChartForm::closeEvent(QCloseEvent* event) {
    // A running operation's worker may be reading this window's chart: the window stays until it ends.
    if (ws::OperationRunning()) {
        event->ignore();
        main_.Ui().ShowMessage({"Close", "An operation is running and may be reading this chart: close the window "
                                         "when it has ended, or cancel it first.", MessageType::Information});
        return;
    }
    // A question already answered by CloseWithoutQuestion, or nothing unsaved, closes without
    // asking.
    if (closingWithoutQuestion_ || !HasUnsavedChanges()) {
        event->accept();
        return;
    }
    if (QMdiSubWindow* sub = SubWindow()) {
        // A minimized window is restored and made active, so the user sees which chart the
        // question is about.
        if (sub->isMinimized()) sub->showNormal();
        main_.mdiArea()->setActiveSubWindow(sub);
    }
    const DialogButton answer =
        main_.Ui().Ask({"Confirm", "This window has not been saved\ndo you wish to save now?", MessageType::Confirmation},
                       {{DialogButton::Yes, DialogButton::No, DialogButton::Cancel}, DialogButton::Yes});
    // A dialog closed without a choice counts as Cancel.
    if (answer == DialogButton::Cancel || answer == DialogButton::None) {
        event->ignore();
        return;
    }
    if (answer == DialogButton::Yes) {
        // A failed save keeps the window open.
        if (!SaveChart()) {
            event->ignore();
            return;
        }
    } else {
        // On No, the window is marked unmodified so the question is not asked again.
        SetModified(false);
        if (document_->HasFileName()) {
            StopTableWriter();  // the rows it reads are about to be replaced
            // Changes held in memory are dropped: the document is read again from its file.
            try {
                document_->ReloadFully();
            } catch (const std::exception& e) {
                main_.StatusMessage(QString::fromStdString(e.what()));
            }
        }
    }
    event->accept();
}

void TMasterChartForm::CloseWithoutQuestion() {
    SetModified(false);
    // The flag makes closeEvent close without asking, though a running operation still keeps the
    // window open.
    closingWithoutQuestion_ = true;
    // A saved document stays with the file handler; an owned one is freed with the window.
    if (QMdiSubWindow* sub = SubWindow()) sub->close();
    else close();
}

QMdiSubWindow* TMasterChartForm::SubWindow() const {
    // Walks up the parents to the first QMdiSubWindow, if any.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) return sub;
    return nullptr;
}

TMasterChartForm* TMasterChartForm::FromSubWindow(QMdiSubWindow* sub) {
    return sub ? qobject_cast<TMasterChartForm*>(sub->widget()) : nullptr;
}

// --- Appearance ---

TChartAppearance TMasterChartForm::CaptureAppearance() const {
    TChartAppearance a;
    // The title is stored only when the user set it, so a title built from the document is not
    // stored.
    if (customTitle_) a.Title = S(plot_->TitleFirstLine());
    a.SubTitle = S(plot_->SubTitle());
    auto axisId = [this](QCPAxis* axis) -> std::string {
        // Axes are stored by role: Left, Right, Bottom, or CustomN by their position among the
        // custom axes.
        if (axis == plot_->yAxis) return "Left";
        if (axis == plot_->yAxis2) return "Right";
        if (axis == plot_->xAxis) return "Bottom";
        const int i = static_cast<int>(plot_->CustomAxes().indexOf(axis));
        return "Custom" + std::to_string(std::max(0, i));
    };
    QList<QCPAxis*> axes = plot_->ValueAxes();
    // The time axis comes first and is always stored as automatic.
    axes.prepend(plot_->xAxis);
    for (QCPAxis* axis : axes) {
        TAxisAppearance x;
        x.Id = axisId(axis);
        x.Title = axis == plot_->xAxis ? std::string() : S(axis->label());
        x.Automatic = axis == plot_->xAxis || plot_->AxisAutomatic(axis);
        x.Minimum = axis->range().lower;
        x.Maximum = axis->range().upper;
        x.Inverted = axis->rangeReversed();
        x.Grid = axis->grid()->visible();
        x.GridColor = ToBgr(axis->grid()->pen().color());
        a.Axes.push_back(x);
    }
    for (TSignalPlottable* s : plot_->Series()) {
        TSeriesAppearance x;
        x.Kind = SeriesKind::Line;
        x.Title = S(s->name());
        x.Color = ToBgr(s->pen().color());
        x.Visible = s->visible();
        x.LineWidth = s->pen().width();
        x.LineStyle = PenStyleIndex(s->pen().style());
        x.Markers = s->Markers();
        // Each series stores the id of its value axis so the axis can be found again on reading.
        x.Axis = axisId(s->valueAxis());
        a.Series.push_back(x);
    }
    return a;
}

void TMasterChartForm::ApplyAppearance(const TChartAppearance& a) {
    // An empty stored title leaves the built title and customTitle_ as they are.
    if (!a.Title.empty()) {
        customTitle_ = true;
        plot_->SetTitle(Q(a.Title), plot_->TitleSecondLine());
    }
    auto axisById = [this](const std::string& id) -> QCPAxis* {
        if (id == "Left") return plot_->yAxis;
        if (id == "Right") return plot_->yAxis2;
        if (id == "Bottom") return plot_->xAxis;
        if (id.rfind("Custom", 0) == 0) {
            bool ok = false;
            // "Custom3" gives index 3. An index that is not a number or is out of range gives no
            // axis, and that entry is skipped.
            const int i = QString::fromStdString(id.substr(6)).toInt(&ok);
            if (ok && i >= 0 && i < plot_->CustomAxes().size()) return plot_->CustomAxes()[i];
        }
        return nullptr;
    };
    for (const TAxisAppearance& x : a.Axes) {
        QCPAxis* axis = axisById(x.Id);
        // The time axis is never restored from the file.
        if (!axis || axis == plot_->xAxis) continue;
        if (!x.Title.empty()) axis->setLabel(Q(x.Title));
        axis->setRangeReversed(x.Inverted);
        axis->grid()->setVisible(x.Grid);
        // A fixed range is applied only when its maximum lies above its minimum; otherwise the
        // axis keeps its state.
        if (!x.Automatic && x.Maximum > x.Minimum) {
            plot_->SetAxisAutomatic(axis, false);
            axis->setRange(x.Minimum, x.Maximum);
        }
    }
    const QList<TSignalPlottable*> series = plot_->Series();
    // Series are matched by position. Extra entries on either side are left alone.
    for (int i = 0; i < series.size() && i < static_cast<int>(a.Series.size()); ++i) {
        const TSeriesAppearance& x = a.Series[i];
        TSignalPlottable* s = series[i];
        QPen pen(FromBgr(x.Color), x.LineWidth, PenStyleOf(x.LineStyle));
        s->setPen(pen);
        s->setVisible(x.Visible);
        s->SetMarkers(x.Markers);
        if (!x.Title.empty()) s->setName(Q(x.Title));
        // The "Reference" series keeps its axis. Moving any other series to an axis makes that
        // axis automatic.
        if (s->name() != QLatin1String("Reference")) {
            if (QCPAxis* axis = axisById(x.Axis); axis && axis != plot_->xAxis) {
                s->setValueAxis(axis);
                plot_->SetAxisAutomatic(axis, true);
            }
        }
    }
    plot_->RescaleAutomaticAxes();
    plot_->replot();
}

void TMasterChartForm::WriteAppearanceFile() {
    // Only a document with a file has an appearance file. A write error goes to the status bar.
    if (!document_->HasFileName()) return;
    try {
        ws::ui::WriteAppearanceFile(AppearanceFileOf(document_->FileName()), CaptureAppearance());
    } catch (const std::exception& e) {
        main_.StatusMessage(QString::fromStdString(e.what()));
    }
}

void TMasterChartForm::ReadAppearanceFile() {
    const std::filesystem::path file = AppearanceFileOf(document_->FileName());
    std::error_code ec;
    // A missing file is no error. On a read error, whatever was read before the error is still
    // applied.
    if (!std::filesystem::exists(file, ec)) return;
    TChartAppearance partial;
    try {
        ApplyAppearance(ws::ui::ReadAppearanceFile(file, &partial));
    } catch (const std::exception& e) {
        ApplyAppearance(partial);
        main_.StatusMessage(QPath(file.filename()) + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
}

// --- Commands ---

void TMasterChartForm::ShowSeriesList() {
    int rowMode = 0;
    bool onlyActive = true;
    TActiveSeriesListForm* dialog = main_.SeriesListDialog();
    if (!dialog->Execute(plot_, true, rowMode, onlyActive)) return;
    const QList<TSignalPlottable*> series = plot_->Series();
    for (int i = 0; i < series.size(); ++i) {
        // Series i shows in column i + 2. With onlyActive, the columns of hidden series are
        // hidden.
        const int column = i + 2;  // number and time come first
        if (column < model_->columnCount()) table_->SetColumnHidden(column, onlyActive && !series[i]->visible());
    }
    // Setting the same mode again resizes the table to the columns now shown.
    SetTableMode(tableMode_);
    WriteAppearanceFile();
    ViewChanged();
}

void TMasterChartForm::EditAxis(QCPAxis* axis) {
    if (!axis) return;
    const bool timeAxis = axis == plot_->xAxis || axis == plot_->xAxis2;
    TAxisSettings s;
    s.Title = S(axis->label());
    s.Automatic = timeAxis ? false : plot_->AxisAutomatic(axis);
    s.MinimumAuto = s.MaximumAuto = s.Automatic;
    s.Minimum = axis->range().lower;
    s.Maximum = axis->range().upper;
    TAxisSettingsDlg dialog(s, timeAxis, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const TAxisSettings r = dialog.Result();
    axis->setLabel(Q(r.Title));
    if (timeAxis) {
        // On the time axis, Automatic shows all the data. Otherwise the view zooms to the given
        // ends, and an end left automatic keeps the current range's value.
        if (r.Automatic) plot_->ShowAll();
        else {
            const QCPRange all = axis->range();
            plot_->ZoomToTime(r.MinimumAuto ? all.lower : r.Minimum, r.MaximumAuto ? all.upper : r.Maximum);
        }
    } else if (r.Automatic) {
        plot_->SetAxisAutomatic(axis, true);
        plot_->RescaleAutomaticAxes();
    } else {
        // The axis is briefly made automatic to learn its automatic range, which fills any end
        // left automatic, and is then fixed.
        plot_->SetAxisAutomatic(axis, true);
        plot_->RescaleAutomaticAxes();
        const QCPRange automatic = axis->range();
        plot_->SetAxisAutomatic(axis, false);
        axis->setRange(r.MinimumAuto ? automatic.lower : r.Minimum, r.MaximumAuto ? automatic.upper : r.Maximum);
    }
    plot_->replot();
    WriteAppearanceFile();
    KeepCursorInView();
}

void TMasterChartForm::EditTitle() {
    std::optional<std::string> answer =
        main_.Ui().InputText("Chart Title", "Enter New Chart Title:", S(plot_->TitleFirstLine()));
    if (!answer) return;
    customTitle_ = true;
    plot_->SetTitle(Q(*answer), plot_->TitleSecondLine());
    plot_->replot();
    WriteAppearanceFile();
}

void TMasterChartForm::EditChart() {
    TEditChartDialog dialog(plot_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString before = plot_->TitleFirstLine();
    dialog.ApplyToChart();
    // Any title change made in the dialog marks the title as the user's own.
    if (plot_->TitleFirstLine() != before) customTitle_ = true;
    WriteAppearanceFile();
    SyncTableColumns();
    ViewChanged();
}

void TMasterChartForm::ShowHistory() { main_.ShowHistoryWindow(this); }

void TMasterChartForm::ViewFileData() {
    if (!document_->HasFileName()) {
        main_.Ui().ShowMessage({"View File Data", "File has to be saved first", MessageType::Information});
        return;
    }
    try {
        OpenTextViewer(main_, document_->FileName());
    } catch (const std::exception& e) {
        main_.Ui().ShowMessage({"View File Data", e.what(), MessageType::Error});
    }
}

void TMasterChartForm::PrintChart() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks PaintPage to draw each time it renders.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PaintPage(p); });
    preview.exec();
}

void TMasterChartForm::PaintPage(QPrinter* printer) {
    // Fonts are sized in points and so resolve to the device's resolution. Were the screen-sized chart
    // drawn at the printer's resolution and scaled up to the page, its text would grow by the ratio of the
    // two resolutions. Drawn at the screen's resolution, the page keeps the window's proportions; lines
    // and text stay vectors, so nothing is lost on paper.
    printer->setResolution(std::max(1, plot_->logicalDpiX()));
    QCPPainter painter(printer);
    // Vectorized drawing without caching keeps lines and text as vectors on the page.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    const int width = std::max(1, plot_->width());
    // The chart is laid out at its window width and scaled to the page. For example, a page 1100
    // px wide with a plot 800 px wide gives a scale of 1.375, and a page 850 px high then gets
    // about 618 plot pixels of height.
    const double scale = page.width() / width;
    painter.scale(scale, scale);
    plot_->toPainter(&painter, width, static_cast<int>(page.height() / scale));
}

bool TMasterChartForm::PrintToPdf(const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setPageOrientation(QPageLayout::Landscape);
    PaintPage(&printer);
    // Success is judged only by a non-empty output file.
    return QFileInfo(fileName).size() > 0;
}

void TMasterChartForm::ShowTableExportDialog() {
    // The chart's own name with ".CSV" in its folder, for an unsaved chart a name in the data root.
    const std::filesystem::path proposed = document_->HasFileName()
                                               ? std::filesystem::path(document_->FileName()).replace_extension(".CSV")
                                               : main_.DataRoot() / "table.CSV";
    const QString name = AskExportFile(this, QStringLiteral("Export Table"), proposed, CsvFileFilter, QStringLiteral("CSV"));
    if (!name.isEmpty()) ExportTable(name);
}

TTableExportResult TMasterChartForm::ExportTable(const QString& fileName) {
    TTableExportRequest request;
    request.Source = document_;
    request.Output = PathOf(fileName);
    request.PatternSignal = TableSignal();
    TTableExportResult result;
    // A table of millions of rows takes a while: the export runs as an operation with its progress
    // and cancel; a cancelled export leaves no file.
    const TOperationOutcome outcome =
        main_.RunTaskFlow("Export Table", {{"Exporting table", [&] { result = RunTableExport(request); }}});
    if (outcome.Kind == TOperationOutcomeKind::Cancelled) {
        // A cancelled export returns a fresh result marked Cancelled, and no message box is shown.
        result = {};
        result.Cancelled = true;
        result.Export = {false, ExportFailedMessage, {"Cancelled"}};
        return result;
    }
    // A failed task replaces the result with its failure message. The details and the message are
    // then shown together.
    if (outcome.Kind == TOperationOutcomeKind::Failed) result.Export = {false, ExportFailedMessage, {outcome.Message}};
    std::string text;
    for (const std::string& line : result.Export.Detail) text += line + "\n";
    text += result.Export.Message;
    main_.Ui().ShowMessage({"Export Table", text, result.Export.Ok ? MessageType::Information : MessageType::Error});
    // Amplitudes the export computed are now in the table too.
    table_->viewport()->update();
    return result;
}

void TMasterChartForm::ShowExportDialog() {
    const QString base = document_->HasFileName() ? QPath(document_->FileName()) + QStringLiteral(".png")
                                                  : QPath(main_.DataRoot()) + QStringLiteral("/chart.png");
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Export Chart"), base,
                                                      QStringLiteral("PNG image (*.png);;SVG drawing (*.svg);;"
                                                                     "PDF document (*.pdf)"));
    if (name.isEmpty()) return;
    QString error;
    if (!ExportChart(name, &error))
        main_.Ui().ShowMessage({"Export Chart", "Could not write " + S(name) + ": " + S(error), MessageType::Error});
}

bool TMasterChartForm::ExportChart(const QString& fileName, QString* error) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // The image is at least 640 by 400, even for a smaller plot.
    const int w = std::max(plot_->width(), 640);
    const int h = std::max(plot_->height(), 400);
    bool ok = false;
    // PNG and PDF come from the plot itself and SVG from ExportPlotSvg. Any other extension is
    // refused with a message naming it.
    if (ext == QLatin1String("png")) ok = plot_->savePng(fileName, w, h);
    else if (ext == QLatin1String("pdf")) ok = plot_->savePdf(fileName, w, h);
    else if (ext == QLatin1String("svg")) return ExportPlotSvg(plot_, fileName, w, h, error);
    else {
        if (error) *error = QStringLiteral("Unknown export format \"%1\" (use .png, .svg or .pdf)").arg(ext);
        return false;
    }
    if (!ok && error) *error = QStringLiteral("The file could not be written");
    return ok;
}

} // namespace ws::ui
