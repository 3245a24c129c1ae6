#pragma once
// The workbench's main window (TMainForm): tool bar, menus with every command, the project browser,
// the area of the chart windows and the status bar. It owns the program settings, the user-interface
// bridge and the project manager, and carries out the project command flows: open, new, add files,
// recent projects, files handed over on the command line or by a second start, and dropped files.
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "operations/operation.h"
#include "ui/main/command_table.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;

namespace ws {
class TProgramSettings;
class TProjectManager;
class TSingleFileProject;
class TWavesifterProject;
class TWavesifterResultData;
}

namespace ws::ui {

class TActiveSeriesListForm;
class TFunctionExtractForm;
class TMasterChartForm;
class TMyProjectFrame;
class TNewMFP;
class TNewSFP;
class TOperationHistoryWindow;
class TProjectInformationWindow;
class TQtUserInterface;
class TSelectDataSeriesFromProjectFrame;
class TStatistics;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Loads the settings and the unit catalogue of the data root (whose layout must exist).
    explicit TMainForm(const std::filesystem::path& dataRoot, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Window placement from the settings; shows the window.
    void ShowFromSettings();

    // --- Notifications (project manager and chart windows) ---
    void RefreshMainWindow();
    void UpdateCommandStates();
    int ChartAreaWidth() const;
    int ChartAreaHeight() const;
    void SetProjectTitle(const QString& title);
    void StatusMessage(const QString& text);

    // --- What the rest of the program uses ---
    const std::filesystem::path& DataRoot() const { return root_; }
    std::filesystem::path DbFolder() const { return root_ / "db"; }
    TProgramSettings& Settings() { return *settings_; }
    TQtUserInterface& Ui() { return *ui_; }
    TProjectManager& Projects() { return *projects_; }
    QMdiArea* mdiArea() const { return mdi_; }
    TMyProjectFrame* Browser() const { return browser_; }
    QLabel* HeaderLabel() const { return header_; }
    QAction* Command(Cmd id) const { return actions_[static_cast<int>(id)]; }
    // The enabled state the command rules give (before the "built" flag).
    bool CommandRuleEnabled(Cmd id) const { return states_[static_cast<int>(id)]; }
    TNewSFP* NewSfpDialog();
    TNewMFP* NewMfpDialog();
    TActiveSeriesListForm* SeriesListDialog();
    TFunctionExtractForm* ExtractForm();
    TStatistics* StatisticsDialog();
    TSelectDataSeriesFromProjectFrame* SeriesPicker();
    TOperationHistoryWindow* HistoryWindow();
    TProjectInformationWindow* ProjectInformation();

    // --- Chart windows ---
    TMasterChartForm* ActiveChartWindow() const;
    QList<TMasterChartForm*> ChartWindows() const;
    TMasterChartForm* FindChartWindow(const TWavesifterResultData* document) const;
    // Opens (or brings to the front) the window of a document the file handler keeps.
    TMasterChartForm* OpenChartWindow(TWavesifterResultData* document, bool show);
    // Opens a window for a new, unsaved document, which the window takes over.
    TMasterChartForm* OpenChartWindow(std::unique_ptr<TWavesifterResultData> document, bool show);
    // Asks every chart window, last to first, to close; true when none is left.
    bool CloseAllChartWindows();
    void ShowHistoryWindow(TMasterChartForm* window);
    // A chart window goes: windows that show its document let go of it.
    void ForgetDocument(const TWavesifterResultData* document);

    // --- Command flows ---
    bool LoadProject(const QString& fileName);
    // A file from the command line, a second start or a drop: logger data files become a new project
    // with a signal chart, ".GRP" files a multi-file project, project files are loaded, chart files opened.
    void OpenHandedOverFile(const QString& fileName);
    // A logger data file becomes a single-file project; its data window opens and its signal 0 becomes
    // a signal chart. False (with a message) when no project resulted.
    bool OpenDataFile(const QString& fileName);
    // File > Import: a delimited text file becomes a single-file project whose data window opens.
    // False when no project resulted (cancelled, or the message said why).
    bool ImportTextFileDialog();
    // File > Open: logger data, charts and projects.
    void OpenAnyFileDialog();
    // "DAT window to Signal chart" on the active window.
    bool DatWindowToSignalChart();
    // "Create Statistics Chart" on the active window; false when its kind takes no periodic statistics.
    bool CreateStatisticsChart();
    // "Periodic Statistics" and "Extract" from series the user picks in the project.
    void PeriodicStatisticsFromProject();
    void ExtractFromProject();
    // Copies chart files into the current single-file project (their .SCT side files too).
    void AddFilesToProject(const QStringList& files);
    // "Template search" on the active window: a signal chart (saved first) gives a new pattern chart, a
    // pattern chart one more pattern type. The search runs as an operation. False when nothing came of it.
    bool PatternTemplateSearch();
    // "Pattern Analysis": the first enabled entry of its drop-down; "Error: Invalid chart type" without one.
    void PatternAnalysis();
    // "Create Multi Pattern Chart": the chart-file selection dialog, then the chart in a new window.
    bool NewMultiPatternChart();
    // "Create Multi Event Chart": the same for event charts, combined by the "Multiple Events" operation.
    bool NewMultiEventChart();
    // Opens a chart file in a window (added to nothing).
    bool OpenChartFile(const QString& fileName);
    void RemoveSelected();
    void ActivateWindow();
    bool OperationRunning() const { return operationRunning_; }
    // Runs plain steps as one operation off the user-interface thread (status window, cancel), the
    // commands waiting meanwhile. The outcome's error is not shown: the caller words it.
    TOperationOutcome RunTaskFlow(const std::string& name, std::vector<TOperationStep> steps);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TMasterChartForm* CreateChartWindow(TWavesifterResultData* document,
                                        std::unique_ptr<TWavesifterResultData> owned, bool show);
    void BuildCommands();
    void BuildMenus();
    QAction* MakeAction(Cmd id);
    void Run(Cmd id);
    void NewProject(int type);
    // A single-file project just made becomes current; its data window opens with the signal chart.
    bool OpenNewSfp(std::unique_ptr<TSingleFileProject> sfp);
    // A logger group file becomes the current multi-file project; loggers left out are named.
    void OpenLoggerGroup(const std::filesystem::path& groupFile);
    void MakeCurrent(std::unique_ptr<TWavesifterProject> project, bool askAddToMfp);
    void OpenProjectDialog(const QString& startFolder);
    void AddFilesDialog();
    void OnBrowserItemOpened(int category, int index);
    // The file a browser entry stands for; empty when there is none.
    std::filesystem::path BrowserItemPath(int category, int index) const;
    // Size and place of a chart window just added: inside the visible chart area, cascading.
    void PlaceNewSubWindow(QMdiSubWindow* sub);
    void OnBrowserContextMenu(int category, int index, const QPoint& pos);
    void ChangeAlias(int category, int index);
    void OpenFolderOf(int category, int index);
    void RebuildRecentMenu();
    void RebuildHelpMenu();
    void RebuildWindowMenu();
    void RebuildPropertiesMenu();
    void ShowProperties(int entry);
    void ToggleUseAlias(bool on);
    void SetOperationRunning(bool running);
    // Runs a command flow that starts operations: commands wait meanwhile, the status window shows
    // their progress, and an error the flow raises is shown. False when another operation runs.
    bool RunOperationFlow(const char* caption, const std::function<void()>& flow);
    // Writes units.ini when reading files or an analysis added units to the catalogue, so that they
    // are there after a restart; a failed write is told once.
    void KeepAddedUnits();

    std::filesystem::path root_;
    std::unique_ptr<TProgramSettings> settings_;
    std::unique_ptr<TQtUserInterface> ui_;
    std::unique_ptr<TProjectManager> projects_;
    QMdiArea* mdi_;
    QSplitter* splitter_;
    QWidget* leftPanel_;
    QLabel* header_;
    TMyProjectFrame* browser_;
    QLabel* statusLeft_;
    QLabel* statusRight_;
    std::array<QAction*, CmdCount> actions_{};
    std::array<bool, CmdCount> states_{};
    QMenu* fileMenu_ = nullptr;
    QMenu* projectMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* tutorialsMenu_ = nullptr;
    QMenu* casesMenu_ = nullptr;
    QMenu* propertiesMenu_ = nullptr;
    QPointer<TNewSFP> newSfp_;
    QPointer<TNewMFP> newMfp_;
    QPointer<TActiveSeriesListForm> seriesList_;
    QPointer<TFunctionExtractForm> extractForm_;
    QPointer<TStatistics> statistics_;
    QPointer<TSelectDataSeriesFromProjectFrame> seriesPicker_;
    QPointer<TOperationHistoryWindow> history_;
    QPointer<TProjectInformationWindow> information_;
    bool operationRunning_ = false;
    // units.ini was read or written at start: only then may the catalogue be written over it.
    bool unitsOpen_ = false;
    bool unitsWriteFailed_ = false;
    bool terminating_ = false;
    QString title_;
};

} // namespace ws::ui
