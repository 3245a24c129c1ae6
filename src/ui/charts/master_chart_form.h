#pragma once
// The chart window base (TMasterChartForm): a child window of the main window showing one chart
// document in a chart with a tool bar and a data table beside it. It owns the window's life cycle:
// building, saving and the unsaved-changes question at closing, the zoom history, the cursor, the
// scratch table under db/, the appearance side file (.SCT) and the export of the chart as PNG, SVG
// or PDF. Window types (signal chart, logger data ...) build their table and series on top of it.
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "app/table_export.h"
#include "ui/charts/chart_plot.h"
#include "ui/charts/time_axis_ticker.h"

class QAction;
class QActionGroup;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;

#include "model/history_entry.h"

class QPrinter;

namespace ws {
class TWavesifterProject;
class TWavesifterResultData;
}

namespace ws::ui {

class TMainForm;
class TChartTableModel;
class THistogramDialog;
class TDataGrid;
class TScratchTable;
class IChartTableSource;

// Capability bits (CommandCapabilities) that enable main window commands.
namespace capability {
inline constexpr uint16_t EventAnalysis = 1u << 0;
inline constexpr uint16_t Operations = 1u << 1;
inline constexpr uint16_t DatToSignal = 1u << 3;
inline constexpr uint16_t PatternAnalysis = 1u << 4;
inline constexpr uint16_t EventSearch = 1u << 5;
inline constexpr uint16_t TemplateSearch = 1u << 6;
inline constexpr uint16_t Statistics = 1u << 7;
inline constexpr uint16_t CompareSignals = 1u << 8;
inline constexpr uint16_t Subtract = 1u << 9;
} // namespace capability

class TMasterChartForm : public QWidget {
    Q_OBJECT
public:
    enum class TableMode { Full, Partial, Hidden };

    // document: the chart document (required: "No data" otherwise). owned: the same document when it has
    // no file yet (the window frees it); empty for a saved document, which the file handler keeps.
    TMasterChartForm(TMainForm& main, TWavesifterResultData* document,
                     std::unique_ptr<TWavesifterResultData> owned, QWidget* parent = nullptr);
    ~TMasterChartForm() override;

    // Builds table, chart and columns (an error in one skips the rest and is swallowed), makes the view
    // stack, reads the appearance file of a saved chart. Called once right after construction.
    void Build();

    // --- Virtual operations of the base ---
    virtual TChartPlot* GetChart() const { return plot_; }
    virtual void SetControlsEnabled(bool enabled);
    virtual void BuildDataTable() = 0;
    virtual void BuildChart() = 0;
    virtual void KeepCursorInView();
    virtual void UpdateCaption() = 0;
    virtual void SyncTableColumns();
    virtual void KeepToolsInView();
    virtual uint16_t CommandCapabilities() const = 0;
    TWavesifterResultData* GetDocument() const { return document_; }
    virtual QString StatisticsCommandHint() const = 0;

    // --- Saving and closing ---
    bool HasUnsavedChanges() const;
    // Enables the save command (any change to the document) or disables it.
    void SetModified(bool modified);
    // "Save Chart". False when it failed or the user cancelled (a message was shown).
    bool SaveChart();
    // True when the document has a file; otherwise asks "Graph must be saved" and saves on Yes.
    bool EnsureSaved();
    // Closes without asking; the window will not free the document (a file is being removed).
    void CloseWithoutQuestion();
    // The document's file name, "Unsaved" without a file.
    QString FileNameOf() const;
    // The document's project (none for a chart opened outside a project).
    TWavesifterProject* ProjectOf() const;
    // History records other commands add to the shown document; the chart then has unsaved changes.
    void AppendWindowHistory(const std::string& source, const std::string& code, const std::string& text);
    void CopyHistoryFrom(const std::vector<THistoryEntry>& records);

    // --- Appearance file ---
    void WriteAppearanceFile();
    // Applies <file>.SCT when it exists; "Unknown Series Type" stops applying (reported in the status bar).
    void ReadAppearanceFile();

    // --- Export: PNG, SVG or PDF by the file's extension ---
    bool ExportChart(const QString& fileName, QString* error = nullptr);
    // The printed page, as the print preview and the printer get it; and the same into a PDF file.
    void PaintPage(QPrinter* printer);
    bool PrintToPdf(const QString& fileName);
    // "Print Chart" and File > Print: the page in a print preview.
    void PrintChart();

    // --- Table ---
    void SetTableMode(TableMode mode);
    TableMode CurrentTableMode() const { return tableMode_; }
    TDataGrid* Table() const { return table_; }
    TChartTableModel* TableModel() const { return model_; }
    TScratchTable* ScratchTable() const { return scratch_.get(); }
    // "Export Table": the rows of the table as a delimited text file, through the table export use case.
    // The export's message ("Export OK" or the failure) is shown; the result is returned as well.
    TTableExportResult ExportTable(const QString& fileName);
    // The signal a pattern table takes missing amplitudes from (the interval windows' current signal).
    virtual int32_t TableSignal() const { return 0; }

    // --- Commands ---
    QAction* SaveAction() const { return saveAction_; }
    QAction* ZoomInAction() const { return zoomInAction_; }
    QAction* ZoomOutAction() const { return zoomOutAction_; }
    QAction* MarkerAction() const { return markerAction_; }
    void UpdateZoomCommands();
    void SetVerticalGrid(VerticalGrid grid);
    VerticalGrid CurrentVerticalGrid() const { return verticalGrid_; }
    // "Horizontal Gridlines": -1 off, else the series whose axis shows grid lines.
    void SetHorizontalGrid(int seriesIndex);
    // "Active Series": the series list dialog.
    void ShowSeriesList();
    // Opens the "Axis Settings" dialog for the axis.
    void EditAxis(QCPAxis* axis);
    void EditTitle();
    // "Histogram Window" ("Chart Statistics" in the signal chart window): the histogram dialog for the
    // values in view; FillHistogram gives the dialog this window's sources.
    void ShowHistogram();
    void FillHistogram(THistogramDialog& dialog) const;
    QAction* HistogramAction() const { return histogramAction_; }
    // The workbench's one histogram dialog (made on first use).
    THistogramDialog* HistogramDialog();

    QMdiSubWindow* SubWindow() const;
    static TMasterChartForm* FromSubWindow(QMdiSubWindow* sub);
    TMainForm& MainForm() const { return main_; }

signals:
    void ModifiedChanged(bool modified);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // --- For the window types ---
    QToolBar* ToolBar() const { return toolBar_; }
    // The common tools in the order the window types list them.
    struct Tools {
        bool Save = true, History = true, ViewFile = true, Histogram = false, CursorBand = false;
        QString HistogramCaption = QStringLiteral("Histogram Window");
    };
    void AddTools(const Tools& tools);
    void AddNotBuiltTool(const QString& caption, const QString& what);
    // A tool that opens menu: an action rather than a widget, so that the tool bar's overflow list shows it
    // (as a submenu) when the window is too narrow for every tool.
    QAction* AddMenuTool(const QString& caption, QMenu* menu);
    // Replaces the grid's rows; the scratch table file is (re)written on a worker thread.
    void SetTableSource(std::unique_ptr<IChartTableSource> source, const std::string& tablePrefix,
                        std::vector<struct TScratchColumn> columns);
    // The label above the chart for the time-window statistics.
    QLabel* StatisticsBox();
    // Called after every change of the visible range and after a replot request.
    virtual void ViewChanged() {}
    // The series whose points the cursor walks along.
    virtual void OnCursorMoved(int index, double time);
    virtual void OnTableRowChosen(int row);
    // Call before changing the document's points: the scratch table writer reads them.
    void StopTableWriter();
    // The document's points changed (band shift): pyramids, table and view follow.
    void PointsChanged();
    // Applies a stored appearance to the chart; false when a series type is unknown.
    void ApplyAppearance(const struct TChartAppearance& appearance);
    struct TChartAppearance CaptureAppearance() const;

    // Around "Save Chart": what a window adds to the document before it is written (a change report),
    // and how it takes that back when the save failed or was cancelled.
    virtual void BeforeSave() {}
    virtual void SaveFailed() {}

    // Sets the chart title the document gives, unless the user gave the chart a title of his own.
    void SetDocumentTitle(const QString& firstLine, const QString& secondLine = {});

    TMainForm& main_;
    TWavesifterResultData* document_;
    std::unique_ptr<TWavesifterResultData> owned_;
    TChartPlot* plot_;
    int horizontalGridSeries_ = 0;

private:
    void BuildTools();
    void OnSaveTriggered();
    void ShowExportDialog();
    void EditChart();
    void ShowHistory();
    void ViewFileData();
    void ShowTableExportDialog();
    void ApplyTableWidth();
    void ShowColumnMenu(const QPoint& pos);
    void MoveCursorBy(int step, bool toEnd);

    QToolBar* toolBar_;
    QSplitter* splitter_;
    QWidget* chartPanel_;
    QLabel* statisticsBox_ = nullptr;
    TDataGrid* table_;
    TChartTableModel* model_;
    std::unique_ptr<TScratchTable> scratch_;
    QAction* saveAction_ = nullptr;
    QAction* zoomInAction_ = nullptr;
    QAction* zoomOutAction_ = nullptr;
    QAction* markerAction_ = nullptr;
    QAction* histogramAction_ = nullptr;
    QAction* fullTableAction_ = nullptr;
    QAction* partialTableAction_ = nullptr;
    QAction* hideTableAction_ = nullptr;
    QMenu* verticalGridMenu_ = nullptr;
    QMenu* horizontalGridMenu_ = nullptr;
    QAction* verticalGridAction_ = nullptr;
    VerticalGrid verticalGrid_ = VerticalGrid::Auto;
    TableMode tableMode_ = TableMode::Full;
    int partialWidth_ = 260;
    bool tableWidthChosen_ = false;  // the user moved the divider
    bool syncingTable_ = false;
    bool built_ = false;
    bool closingWithoutQuestion_ = false;
    bool customTitle_ = false;
};

} // namespace ws::ui
