#include "ui/main/main_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/add_files_to_project.h"
#include "app/change_alias.h"
#include "app/new_group_project.h"
#include "app/operation_handler.h"
#include "app/operation_manager.h"
#include "app/remove_project_file.h"
#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "charts/statistics_chart_data.h"
#include "core/data_root.h"
#include "core/errors.h"
#include "core/program_settings.h"
#include "files/file_kind.h"
#include "model/signal_definition_manager.h"
#include "operations/operation.h"
#include "operations/operation_extract.h"
#include "project/file_handler.h"
#include "project/multi_file_project.h"
#include "project/project_manager.h"
#include "project/single_file_project.h"
#include "ui/charts/chart_child.h"
#include "ui/charts/chart_dialogs.h"
#include "ui/charts/document_chart_window.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/charts/statistics_chart_window.h"
#include "ui/dialogs/function_extract_form.h"
#include "ui/dialogs/statistics.h"
#include "ui/main/my_project_frame.h"
#include "ui/main/project_dialogs.h"
#include "ui/main/project_pickers.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"
#include "ui/main/settings_dialogs.h"
#include "ui/main/startup.h"
#include "ui/operations/operation_history_window.h"

namespace ws::ui {

namespace fs = std::filesystem;

namespace {
QString ChartFilesFilter() {
    QStringList filters;
    for (const TChartFileFilter& f : ChartFileFilters()) {
        QStringList patterns;
        for (TFileKind k : f.Kinds) {
            const QString ext = Q(KindCodeWord(k));
            patterns << QStringLiteral("*.") + ext << QStringLiteral("*.") + ext.toLower();
        }
        filters << Q(f.Description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}
} // namespace

TMainForm::TMainForm(const fs::path& dataRoot, QWidget* parent) : QMainWindow(parent), root_(dataRoot) {
    // Settings, unit catalogue, the bridge and the project manager.
    settings_ = std::make_unique<TProgramSettings>(root_);
    try {
        std::error_code ec;
        if (fs::exists(UnitsFilePath(root_), ec)) SignalDefinitionManager().LoadFile(UnitsFilePath(root_));
    } catch (const std::exception& e) {
        // The built-in catalogue stays; the reason is shown once the window is up.
        QTimer::singleShot(0, this, [this, message = std::string(e.what())] {
            ui_->ShowMessage({"Unit catalogue", message, MessageType::Warning});
        });
    }
    ui_ = std::make_unique<TQtUserInterface>();
    ui_->SetMainForm(this);
    SetWorkbenchUserInterface(ui_.get());
    ui_->RegisterParameterPanel(typeid(TOperationExtract), [this](TOperation& op) {
        auto* input = dynamic_cast<TOperationExtractData*>(op.Input());
        return input && ExtractForm()->Edit(*input);
    });
    projects_ = std::make_unique<TProjectManager>(root_, ui_.get());
    // Series lists mixing projects belong to the current one.
    SetCurrentProjectProvider([this]() -> TProject* { return projects_ ? projects_->Current() : nullptr; });
    projects_->Hooks.CloseAllChartWindows = [this] { return CloseAllChartWindows(); };
    projects_->Hooks.SetTitle = [this](const std::string& t) { SetProjectTitle(Q(t)); };
    projects_->Hooks.AddRecentProject = [this](const fs::path& f) {
        try {
            settings_->AddRecentProject(f.string());
        } catch (const std::exception& e) {
            StatusMessage(QString::fromStdString(e.what()));
        }
    };
    projects_->Environment().UseAlias = settings_->UseAlias();
    projects_->Environment().RefreshProjectView = [this] { RefreshMainWindow(); };

    // Layout: tool bar, menus, browser on the left, chart area, status bar.
    setAcceptDrops(true);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    leftPanel_ = new QWidget(splitter_);
    auto* left = new QVBoxLayout(leftPanel_);
    left->setContentsMargins(2, 2, 2, 2);
    header_ = new QLabel(QStringLiteral("Charts in Project:"), leftPanel_);
    browser_ = new TMyProjectFrame(leftPanel_);
    left->addWidget(header_);
    left->addWidget(browser_, 1);
    leftPanel_->setMinimumWidth(120);
    mdi_ = new QMdiArea(splitter_);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    splitter_->addWidget(leftPanel_);
    splitter_->addWidget(mdi_);
    splitter_->setStretchFactor(1, 1);
    splitter_->setCollapsible(0, false);
    splitter_->setSizes({240, 900});
    setCentralWidget(splitter_);
    statusLeft_ = new QLabel(this);
    statusRight_ = new QLabel(this);
    statusBar()->addWidget(statusLeft_, 65);
    statusBar()->addWidget(statusRight_, 35);

    BuildCommands();
    BuildMenus();
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub) RefreshMainWindow();
        else UpdateCommandStates();
    });
    connect(browser_, &TMyProjectFrame::ItemOpened, this, &TMainForm::OnBrowserItemOpened);
    connect(browser_, &TMyProjectFrame::ContextMenuRequested, this, &TMainForm::OnBrowserContextMenu);
    connect(browser_, &QTreeWidget::itemClicked, this, [this] { UpdateCommandStates(); });

    setWindowTitle(Q(MainWindowCaption("")));
    resize(settings_->Width() > 0 ? settings_->Width() : 700, settings_->Height() > 0 ? settings_->Height() : 400);
    RefreshMainWindow();
}

TMainForm::~TMainForm() {
    terminating_ = true;
    // Windows go before the documents and projects they show.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) delete sub;
    delete history_.data();
    delete information_.data();
    SetCurrentProjectProvider({});
    projects_.reset();
    if (WorkbenchUserInterface() == ui_.get()) SetWorkbenchUserInterface(nullptr);
}

void TMainForm::ShowFromSettings() {
    const TProgramSettings& s = *settings_;
    const int width = s.Width() == 0 ? 700 : s.Width();
    const int height = s.Width() == 0 ? 400 : s.Height();
    setGeometry(s.Left(), s.Top(), std::max(200, width), std::max(150, height));
    if (s.WindowState() == 2) showMaximized();
    else if (s.WindowState() == 1) showMinimized();
    else show();
}

// --- Commands ---

QAction* TMainForm::MakeAction(Cmd id) {
    const TCommandInfo& info = CommandInfo(id);
    auto* a = new QAction(QString::fromLatin1(info.Caption), this);
    a->setToolTip(info.Built ? QString::fromLatin1(info.Hint) : NotBuiltTooltip(id));
    a->setStatusTip(a->toolTip());
    if (!info.Built) a->setEnabled(false);
    connect(a, &QAction::triggered, this, [this, id] { Run(id); });
    actions_[static_cast<int>(id)] = a;
    return a;
}

void TMainForm::BuildCommands() {
    for (int i = 0; i < CmdCount; ++i) MakeAction(static_cast<Cmd>(i));
    Command(Cmd::UseAlias)->setCheckable(true);
    Command(Cmd::UseAlias)->setChecked(settings_->UseAlias());
    Command(Cmd::Exit)->setShortcut(QKeySequence::Quit);
    Command(Cmd::OpenProject)->setShortcut(QKeySequence::Open);
    Command(Cmd::NewProject)->setShortcut(QKeySequence::New);

    QToolBar* bar = addToolBar(QStringLiteral("Commands"));
    bar->setObjectName(QStringLiteral("CommandBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto dropDown = [this, bar](Cmd id, std::initializer_list<Cmd> entries) {
        auto* menu = new QMenu(this);
        for (Cmd e : entries) menu->addAction(Command(e));
        QAction* a = Command(id);
        a->setMenu(menu);
        bar->addAction(a);
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            button->setPopupMode(CommandInfo(id).Built ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
        return menu;
    };
    bar->addAction(Command(Cmd::NewProject));
    bar->addAction(Command(Cmd::OpenProject));
    bar->addAction(Command(Cmd::ImportFile));
    bar->addAction(Command(Cmd::AddFiles));
    bar->addAction(Command(Cmd::RemoveFiles));
    bar->addSeparator();
    dropDown(Cmd::PatternAnalysis, {Cmd::TemplateSearch, Cmd::EventSearch});
    bar->addAction(Command(Cmd::EventAnalysis));
    bar->addAction(Command(Cmd::OverlayChart));
    bar->addAction(Command(Cmd::MultiEventChart));
    bar->addAction(Command(Cmd::MultiPatternChart));
    bar->addAction(Command(Cmd::DatToSignal));
    bar->addSeparator();
    // "Filter": every entry waits for its action.
    auto* filter = new QMenu(this);
    auto notBuilt = [](QMenu* m, const QString& caption, const QString& what) {
        QAction* a = m->addAction(caption);
        a->setEnabled(false);
        a->setToolTip(what + QStringLiteral(": not available yet in this version"));
    };
    QMenu* moving = filter->addMenu(QStringLiteral("Moving Average"));
    notBuilt(moving, QStringLiteral("Central"), QStringLiteral("Moving average filters"));
    notBuilt(moving, QStringLiteral("Previous"), QStringLiteral("Moving average filters"));
    QMenu* derivative = filter->addMenu(QStringLiteral("Derivative"));
    notBuilt(derivative, QStringLiteral("2 Point (ROC)"), QStringLiteral("Derivatives"));
    notBuilt(derivative, QStringLiteral("8 Point"), QStringLiteral("Derivatives"));
    QMenu* pulse = filter->addMenu(QStringLiteral("Pulse"));
    notBuilt(pulse, QStringLiteral("Pulse Detection"), QStringLiteral("Heart-signal tools"));
    notBuilt(pulse, QStringLiteral("Pulse Per Minute"), QStringLiteral("Heart-signal tools"));
    QMenu* digital = filter->addMenu(QStringLiteral("Digital Filters"));
    for (const QString& pass : {QStringLiteral("Low Pass"), QStringLiteral("High Pass")}) {
        QMenu* m = digital->addMenu(pass);
        for (const QString& f : {QStringLiteral("Butterworth"), QStringLiteral("FIR"), QStringLiteral("Kaiser")})
            notBuilt(m, f, QStringLiteral("Digital filters"));
    }
    notBuilt(digital, QStringLiteral("Band Pass"), QStringLiteral("Digital filters"));
    QMenu* processing = filter->addMenu(QStringLiteral("Signal Processing"));
    for (const QString& f : {QStringLiteral("Average"), QStringLiteral("Round off"), QStringLiteral("Scale"),
                             QStringLiteral("Single Spike Filter"), QStringLiteral("Smoothing"), QStringLiteral("Square")})
        notBuilt(processing, f, QStringLiteral("Signal processing"));
    notBuilt(filter, QStringLiteral("Regression Curve Fit"), QStringLiteral("Regression curve fit"));
    notBuilt(filter, QStringLiteral("Level/Band Compare"), QStringLiteral("Level/band compare"));
    notBuilt(filter, QStringLiteral("Set Sampling Rate"), QStringLiteral("Re-timing a signal chart"));
    Command(Cmd::Filter)->setMenu(filter);
    bar->addAction(Command(Cmd::Filter));
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(Command(Cmd::Filter))))
        b->setPopupMode(QToolButton::InstantPopup);
    bar->addAction(Command(Cmd::Statistics));
    QMenu* ops = dropDown(Cmd::Operations, {Cmd::OpAdd, Cmd::OpSubtract, Cmd::OpMultiply, Cmd::OpDivide,
                                            Cmd::OpCompareSignals, Cmd::OpCorrelation, Cmd::OpRegression,
                                            Cmd::OpScatter2D, Cmd::OpScatter3D});
    connect(ops, &QMenu::aboutToShow, this, &TMainForm::UpdateCommandStates);
    dropDown(Cmd::MultiSource, {Cmd::MsExtract, Cmd::MsPeriodicStatistics});
    bar->addSeparator();
    bar->addAction(Command(Cmd::MooringLine));
    bar->addAction(Command(Cmd::Geolocation));
    bar->addAction(Command(Cmd::BurstOverlay));
}

void TMainForm::BuildMenus() {
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->addAction(Command(Cmd::Print));
    fileMenu_->addAction(Command(Cmd::Import));
    fileMenu_->addSeparator();
    fileMenu_->addAction(Command(Cmd::Exit));

    projectMenu_ = menuBar()->addMenu(QStringLiteral("&Project"));
    QMenu* sfp = projectMenu_->addMenu(QStringLiteral("SFP"));
    sfp->addAction(Command(Cmd::SfpNew));
    sfp->addAction(Command(Cmd::SfpOpen));
    QMenu* mfp = projectMenu_->addMenu(QStringLiteral("MFP"));
    mfp->addAction(Command(Cmd::MfpNew));
    mfp->addAction(Command(Cmd::MfpOpen));
    mfp->addAction(Command(Cmd::MfpAddSfp));
    mfp->addAction(Command(Cmd::MfpRemoveSfp));
    recentMenu_ = projectMenu_->addMenu(QStringLiteral("Recent"));
    projectMenu_->addAction(Command(Cmd::Properties));
    propertiesMenu_ = new QMenu(this);
    connect(projectMenu_, &QMenu::aboutToShow, this, [this] {
        RebuildRecentMenu();
        RebuildPropertiesMenu();
    });

    windowMenu_ = menuBar()->addMenu(QStringLiteral("&Window"));
    connect(windowMenu_, &QMenu::aboutToShow, this, &TMainForm::RebuildWindowMenu);
    RebuildWindowMenu();

    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
    settings->addAction(Command(Cmd::DirectorySettings));
    settings->addAction(Command(Cmd::Units));
    settings->addAction(Command(Cmd::UseAlias));
    settings->addAction(Command(Cmd::Preferences));

    helpMenu_ = menuBar()->addMenu(QStringLiteral("&Help"));
    tutorialsMenu_ = new QMenu(QStringLiteral("Tutorials"), this);
    casesMenu_ = new QMenu(QStringLiteral("Case Studies"), this);
    Command(Cmd::Tutorials)->setMenu(tutorialsMenu_);
    Command(Cmd::CaseStudies)->setMenu(casesMenu_);
    helpMenu_->addAction(Command(Cmd::Tutorials));
    helpMenu_->addAction(Command(Cmd::CaseStudies));
    helpMenu_->addAction(Command(Cmd::Manual));
    helpMenu_->addAction(Command(Cmd::ReleaseNotes));
    helpMenu_->addSeparator();
    helpMenu_->addAction(Command(Cmd::About));
    helpMenu_->addAction(Command(Cmd::CheckForUpdates));
    connect(helpMenu_, &QMenu::aboutToShow, this, &TMainForm::RebuildHelpMenu);
}

void TMainForm::Run(Cmd id) {
    try {
        switch (id) {
            case Cmd::NewProject: {
                TNewProjectWindow chooser(this);
                const int type = chooser.Choose(*this);
                if (type >= 0) NewProject(type);
                break;
            }
            case Cmd::SfpNew: NewProject(0); break;
            case Cmd::MfpNew: NewProject(1); break;
            case Cmd::OpenProject: OpenProjectDialog(QPath(projects_->ProjectsDirectory())); break;
            case Cmd::SfpOpen: OpenProjectDialog(QPath(projects_->ProjectsDirectory() / "SFP")); break;
            case Cmd::MfpOpen: OpenProjectDialog(QPath(projects_->ProjectsDirectory() / "MFP")); break;
            case Cmd::AddFiles: AddFilesDialog(); break;
            case Cmd::RemoveFiles: RemoveSelected(); break;
            case Cmd::DatToSignal: DatWindowToSignalChart(); break;
            case Cmd::Statistics: CreateStatisticsChart(); break;
            case Cmd::MsPeriodicStatistics: PeriodicStatisticsFromProject(); break;
            case Cmd::MsExtract: ExtractFromProject(); break;
            case Cmd::MfpAddSfp:
                if (auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current())) NewMfpDialog()->EditMfp(mfp);
                RefreshMainWindow();
                break;
            case Cmd::MfpRemoveSfp:
                if (auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current())) {
                    static QPointer<TMultiFileProjectRemoveSFPWindow> dialog;
                    if (!dialog) dialog = new TMultiFileProjectRemoveSFPWindow(this);
                    const int member = dialog->Choose(*this, *mfp);
                    if (member >= 0) projects_->RemoveMember(member);
                }
                RefreshMainWindow();
                break;
            case Cmd::Properties: ShowProperties(0); break;
            case Cmd::WinCascade: mdi_->cascadeSubWindows(); break;
            case Cmd::WinTileHorizontally:
            case Cmd::WinTileVertically: {
                // Stack the windows in rows (horizontally) or columns (vertically).
                const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
                if (subs.isEmpty()) break;
                const QRect area = mdi_->viewport()->rect();
                const int n = static_cast<int>(subs.size());
                for (int i = 0; i < n; ++i) {
                    subs[i]->showNormal();
                    if (id == Cmd::WinTileHorizontally)
                        subs[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
                    else
                        subs[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
                }
                break;
            }
            case Cmd::WinMinimizeAll:
                for (QMdiSubWindow* sub : mdi_->subWindowList()) sub->showMinimized();
                break;
            case Cmd::WinRestoreAll:
                for (QMdiSubWindow* sub : mdi_->subWindowList())
                    if (sub->isMinimized()) sub->showNormal();
                break;
            case Cmd::WinCloseAll: CloseAllChartWindows(); break;
            case Cmd::DirectorySettings: {
                TDirectorySettingsWindow dialog(this);
                dialog.Edit(*this);
                break;
            }
            case Cmd::Preferences: {
                TSettingsGUI dialog(this);
                dialog.Edit(*this);
                break;
            }
            case Cmd::UseAlias: ToggleUseAlias(Command(Cmd::UseAlias)->isChecked()); break;
            case Cmd::Manual: ShellOpenDocument(root_ / "Help" / "WS_Manual.pdf", ui_.get()); break;
            case Cmd::ReleaseNotes: ShellOpenDocument(root_ / "Help" / "WS_Notes.pdf", ui_.get()); break;
            case Cmd::About: {
                TAboutBox box(this);
                ui_->ExecDialog(&box);
                break;
            }
            case Cmd::Exit: close(); break;
            default: break;
        }
    } catch (const std::exception& e) {
        ui_->ShowMessage({"Error", e.what(), MessageType::Error});
    }
    RefreshMainWindow();
}

// --- Notifications ---

void TMainForm::RefreshMainWindow() {
    if (terminating_ || !projects_) return;
    const bool mfp = dynamic_cast<const TMultiFileProject*>(projects_->Current()) != nullptr;
    header_->setText(mfp ? QStringLiteral("Charts and Projects:") : QStringLiteral("Charts in Project:"));
    QString activeFile;
    if (TMasterChartForm* w = ActiveChartWindow())
        if (w->GetDocument() && w->GetDocument()->HasFileName()) activeFile = QPath(w->GetDocument()->FileName());
    browser_->RefreshCategories(*projects_, settings_->UseAlias(), activeFile);
    UpdateCommandStates();
}

void TMainForm::UpdateCommandStates() {
    if (terminating_ || !projects_) return;
    TCommandContext c;
    const TWavesifterProject* project = projects_->Current();
    c.HasProject = project != nullptr;
    const auto* mfp = dynamic_cast<const TMultiFileProject*>(project);
    c.IsMultiFileProject = mfp != nullptr;
    c.ProjectFileCount = project ? project->FileCount() : 0;
    const TSingleFileProject* sfp = projects_->CurrentSfp();
    c.CurrentSfpFileCount = sfp ? sfp->FileCount() : 0;
    c.ProjectsItemClickedRecently = browser_->ProjectsItemClickedRecently();
    TMasterChartForm* active = ActiveChartWindow();
    c.HasChartWindow = active != nullptr;
    c.Capabilities = active ? active->CommandCapabilities() : 0;
    auto count = [&c](const TWavesifterProject& p) {
        for (int32_t i = 0; i < p.FileCount(); ++i) {
            const TFileKind k = KindOfFile(p.ProjectDirectory() / p.File(i), true);
            if (k == TFileKind::ESX) ++c.EventChartCount;
            if (k == TFileKind::PSX) ++c.PatternChartCount;
        }
    };
    if (project) count(*project);
    if (mfp)
        for (int32_t i = 0; i < mfp->MemberCount(); ++i)
            if (const TSingleFileProject* m = mfp->Member(i)) count(*m);
    const QList<TMasterChartForm*> windows = ChartWindows();
    c.ChartWindowCount = static_cast<int>(windows.size());
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->isMinimized()) ++c.MinimisedChartWindowCount;
    c.OperationRunning = operationRunning_;
    states_ = ComputeCommandStates(c);
    for (int i = 0; i < CmdCount; ++i)
        actions_[i]->setEnabled(CommandInfo(static_cast<Cmd>(i)).Built && states_[i]);
    // The statistics button describes what it would do for the active window. Only the periodic
    // statistics are built; the overlay and event statistics flows wait for their dialogs.
    const QString hint = active ? active->StatisticsCommandHint() : QString();
    QString tip = hint.isEmpty() ? QStringLiteral("Create Statistics Chart") : hint;
    if (active && active->GetDocument() && states_[static_cast<int>(Cmd::Statistics)] &&
        tOperationManager::StatisticsChartFlow(active->GetDocument()->Kind()) != TStatisticsChartFlow::PeriodicStatistics) {
        Command(Cmd::Statistics)->setEnabled(false);
        tip += QStringLiteral(": not available yet in this version");
    }
    Command(Cmd::Statistics)->setToolTip(CommandInfo(Cmd::Statistics).Built ? tip : NotBuiltTooltip(Cmd::Statistics));
}

int TMainForm::ChartAreaWidth() const { return width() - leftPanel_->width(); }
int TMainForm::ChartAreaHeight() const { return height() - leftPanel_->mapTo(this, QPoint(0, 0)).y(); }

void TMainForm::SetProjectTitle(const QString& title) {
    title_ = title;
    setWindowTitle(Q(MainWindowCaption(S(title))));
    if (information_) {
        information_->ShowProject(nullptr, this);  // the project it showed may be gone
        information_->hide();
    }
    RefreshMainWindow();
}

void TMainForm::StatusMessage(const QString& text) { statusLeft_->setText(text); }

// --- Dialogs made once ---

TNewSFP* TMainForm::NewSfpDialog() {
    if (!newSfp_) newSfp_ = new TNewSFP(*this);
    return newSfp_;
}
TNewMFP* TMainForm::NewMfpDialog() {
    if (!newMfp_) newMfp_ = new TNewMFP(*this);
    return newMfp_;
}
TActiveSeriesListForm* TMainForm::SeriesListDialog() {
    if (!seriesList_) seriesList_ = new TActiveSeriesListForm(this);
    return seriesList_;
}
TFunctionExtractForm* TMainForm::ExtractForm() {
    if (!extractForm_) {
        extractForm_ = new TFunctionExtractForm(this);
        extractForm_->SetCursorSource([this](const TSignalDocument* document) -> std::optional<double> {
            TMasterChartForm* w = FindChartWindow(document);
            if (!w || !w->GetChart()) return std::nullopt;
            return w->GetChart()->CursorTime();
        });
        extractForm_->SetProjectSource([this] { return projects_->Current(); });
    }
    return extractForm_;
}
TStatistics* TMainForm::StatisticsDialog() {
    if (!statistics_) statistics_ = new TStatistics(this);
    return statistics_;
}
TSelectDataSeriesFromProjectFrame* TMainForm::SeriesPicker() {
    if (!seriesPicker_) {
        seriesPicker_ = new TSelectDataSeriesFromProjectFrame(this);
        seriesPicker_->hide();
    }
    return seriesPicker_;
}
TOperationHistoryWindow* TMainForm::HistoryWindow() {
    if (!history_) history_ = new TOperationHistoryWindow(this);
    return history_;
}
TProjectInformationWindow* TMainForm::ProjectInformation() {
    if (!information_) information_ = new TProjectInformationWindow(this);
    return information_;
}

// --- Chart windows ---

TMasterChartForm* TMainForm::ActiveChartWindow() const {
    return TMasterChartForm::FromSubWindow(mdi_->activeSubWindow());
}

QList<TMasterChartForm*> TMainForm::ChartWindows() const {
    QList<TMasterChartForm*> list;
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (TMasterChartForm* w = TMasterChartForm::FromSubWindow(sub)) list.append(w);
    return list;
}

TMasterChartForm* TMainForm::FindChartWindow(const TWavesifterResultData* document) const {
    for (TMasterChartForm* w : ChartWindows())
        if (w->GetDocument() == document) return w;
    return nullptr;
}

TMasterChartForm* TMainForm::OpenChartWindow(TWavesifterResultData* document, bool show) {
    if (!document) return nullptr;
    if (TMasterChartForm* w = FindChartWindow(document)) {
        if (QMdiSubWindow* sub = w->SubWindow()) {
            if (sub->isMinimized()) sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        }
        return w;
    }
    return CreateChartWindow(document, nullptr, show);
}

TMasterChartForm* TMainForm::OpenChartWindow(std::unique_ptr<TWavesifterResultData> document, bool show) {
    if (!document) return nullptr;
    TWavesifterResultData* raw = document.get();
    return CreateChartWindow(raw, std::move(document), show);
}

TMasterChartForm* TMainForm::CreateChartWindow(TWavesifterResultData* document,
                                               std::unique_ptr<TWavesifterResultData> owned, bool show) {
    auto* signal = dynamic_cast<TSignalDocument*>(document);
    if (!signal) return nullptr;
    // The window type follows the document's kind.
    TMasterChartForm* w = nullptr;
    const TFileKind kind = document->Kind();
    if (kind == TFileKind::SDX) w = new TSignalChartWindow(*this, signal, std::move(owned));
    else if (auto* statistics = dynamic_cast<TStatisticsChartData*>(signal))
        w = new TStatisticsChartWindow(*this, statistics, std::move(owned));
    else if (IsLoggerDataKind(kind)) w = new TChartChild(*this, signal, std::move(owned));
    else if (IsChartKind(kind)) w = new TDocumentChartWindow(*this, signal, std::move(owned));
    if (!w) return nullptr;
    QMdiSubWindow* sub = mdi_->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // At most 90 % of the chart area.
    sub->resize(std::max(300, ChartAreaWidth() * 9 / 10), std::max(200, ChartAreaHeight() * 9 / 10));
    w->Build();
    connect(w, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    sub->setWindowTitle(w->windowTitle());
    if (show) {
        sub->show();
        mdi_->setActiveSubWindow(sub);
    }
    RefreshMainWindow();
    return w;
}

bool TMainForm::CloseAllChartWindows() {
    QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    for (int i = static_cast<int>(subs.size()) - 1; i >= 0; --i) {
        if (!subs[i]->close()) return false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ChartWindows().isEmpty();
}

void TMainForm::ShowHistoryWindow(TMasterChartForm* window) {
    if (!window || !window->GetDocument()) return;
    QPointer<TMasterChartForm> w(window);
    HistoryWindow()->ShowDocument(window->GetDocument(), [w] {
        if (w) w->SetModified(true);
    });
    HistoryWindow()->show();
    HistoryWindow()->raise();
}

void TMainForm::ForgetDocument(const TWavesifterResultData* document) {
    if (history_ && history_->Document() == document) {
        history_->ShowDocument(nullptr);
        history_->hide();
    }
}

// --- Project flows ---

void TMainForm::MakeCurrent(std::unique_ptr<TWavesifterProject> project, bool askAddToMfp) {
    if (!project) return;
    if (!projects_->SetCurrent(std::move(project), askAddToMfp))
        ui_->ShowMessage({"Project", "Unable to open project, not all windows were closed", MessageType::Warning});
    RefreshMainWindow();
}

void TMainForm::NewProject(int type) {
    if (type == 0) {
        std::unique_ptr<TSingleFileProject> sfp = NewSfpDialog()->NewSfp();
        if (sfp) MakeCurrent(std::move(sfp), false);
    } else if (type == 1) {
        std::unique_ptr<TMultiFileProject> mfp = NewMfpDialog()->EditMfp(nullptr);
        if (mfp) MakeCurrent(std::move(mfp), false);
    } else {
        throw Error("Invalid project type");
    }
}

void TMainForm::OpenProjectDialog(const QString& startFolder) {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open Project"), startFolder,
        QStringLiteral("Wavesifter Projects (*.SFP *.MFP *.sfp *.mfp);;Single File Projects (*.SFP *.sfp);;"
                       "Multiple File Projects (*.MFP *.mfp)"));
    if (!file.isEmpty()) LoadProject(file);
}

bool TMainForm::LoadProject(const QString& fileName) {
    bool ok = false;
    try {
        ok = projects_->LoadProject(PathOf(fileName));
    } catch (const std::exception& e) {
        ui_->ShowMessage({"Project", std::string("Failed to load project.\n") + e.what(), MessageType::Error});
        return false;
    }
    if (!ok) {
        ui_->ShowMessage({"Project", "Unable to open project, not all windows were closed", MessageType::Warning});
        return false;
    }
    RefreshMainWindow();
    if (settings_->IniFile().ReadBool("Settings_General", "ShowProject", true))
        ProjectInformation()->ShowProject(projects_->Current(), this);
    return true;
}

void TMainForm::ActivateWindow() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void TMainForm::OpenHandedOverFile(const QString& fileName) {
    ActivateWindow();
    const fs::path path = PathOf(fileName);
    const std::string ext = UpperCase(path.extension().string());
    try {
        if (ext == ".GRP") {
            OpenLoggerGroup(path);
        } else if (ext == ".SFP" || ext == ".MFP") {
            LoadProject(fileName);
        } else if (IsLoggerFile(path)) {
            OpenDataFile(fileName);
        } else if (IsChartKind(KindOf(path))) {
            OpenChartFile(fileName);
        } else {
            ui_->ShowMessage({"Open", "Invalid file type\n" + path.string(), MessageType::Error});
        }
    } catch (const std::exception& e) {
        ui_->ShowMessage({"Open", e.what(), MessageType::Error});
    }
    RefreshMainWindow();
}

void TMainForm::OpenLoggerGroup(const fs::path& groupFile) {
    TNewGroupProjectRequest request;
    request.GroupFile = groupFile;
    TNewGroupProjectResult made = NewProjectFromGroup(*projects_, request);
    if (!made.Skipped.empty()) {
        std::string text = "Loggers left out of the project:";
        for (const auto& s : made.Skipped) text += "\n" + s;
        ui_->ShowMessage({"Logger group", text, MessageType::Warning});
    }
    if (!made.Project || !projects_->SetCurrent(std::move(made.Project), false))
        ui_->ShowMessage({"Logger group", "Failed to create project file", MessageType::Error});
}

bool TMainForm::OpenDataFile(const QString& fileName) {
    std::unique_ptr<TSingleFileProject> sfp = NewSfpDialog()->NewSfpFromFile(PathOf(fileName));
    if (!sfp) {
        ui_->ShowMessage({"New project", "Failed to create project file", MessageType::Error});
        return false;
    }
    const fs::path projectFile = sfp->FileName();
    if (!projects_->SetCurrent(std::move(sfp), true)) {
        ui_->ShowMessage({"Project", "Unable to open project, not all windows were closed", MessageType::Warning});
        return false;
    }
    // The new project is current, or the newest member of the current multi-file project.
    TSingleFileProject* project = nullptr;
    if (auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current())) {
        for (int32_t i = 0; i < mfp->MemberCount(); ++i)
            if (mfp->Member(i) && mfp->Member(i)->FileName() == projectFile) {
                projects_->SetCurrentMember(i);
                project = mfp->Member(i);
            }
    } else {
        project = projects_->CurrentSfp();
    }
    RefreshMainWindow();
    if (!project || project->FileCount() == 0) return true;
    TWavesifterResultData* data = project->OpenDocument(0, LoadFull);
    if (!OpenChartWindow(data, true)) return true;
    DatWindowToSignalChart();
    return true;
}

bool TMainForm::RunOperationFlow(const char* caption, const std::function<void()>& flow) {
    if (operationRunning_ || ws::OperationRunning()) return false;
    SetOperationRunning(true);
    ui_->BeginOperationDisplay();
    bool ok = true;
    try {
        flow();
    } catch (const std::exception& e) {
        ok = false;
        ui_->ShowMessage({caption, e.what(), MessageType::Error});
    }
    ui_->EndOperationDisplay();
    SetOperationRunning(false);
    RefreshMainWindow();
    return ok;
}

bool TMainForm::DatWindowToSignalChart() {
    TMasterChartForm* active = ActiveChartWindow();
    auto* document = active ? dynamic_cast<TSignalDocument*>(active->GetDocument()) : nullptr;
    if (!document) return false;
    bool completed = false;
    RunOperationFlow("Extract Signal", [&] {
        TDateTime from = 0, to = 0;
        completed = tOperationHandler::Extract(*ui_, *document, 0, from, to, true).Kind == TOperationOutcomeKind::Completed;
    });
    return completed;
}

bool TMainForm::CreateStatisticsChart() {
    TMasterChartForm* active = ActiveChartWindow();
    TWavesifterResultData* document = active ? active->GetDocument() : nullptr;
    if (!document || tOperationManager::StatisticsChartFlow(document->Kind()) != TStatisticsChartFlow::PeriodicStatistics)
        return false;
    return RunOperationFlow("Time-Averaging Statistics",
                            [&] { tOperationManager::CreateStatisticsChart(*ui_, *document); });
}

namespace {
std::vector<DataSeriesPtr> SeriesOf(const DataSeriesListPtr& list) {
    std::vector<DataSeriesPtr> out;
    for (int32_t i = 0; list && i < list->GetCount(); ++i)
        if (DataSeriesPtr s = list->GetItem(i)) out.push_back(std::move(s));
    return out;
}
} // namespace

void TMainForm::PeriodicStatisticsFromProject() {
    if (!projects_->Current()) return;
    const DataSeriesListPtr picked =
        SeriesPicker()->PickSeries(*projects_, QStringLiteral("Periodic statistics from multiple sources"), false);
    if (!picked) return;  // cancelled
    RunOperationFlow("Periodic Statistics", [&] { tOperationManager::PeriodicStatistics(*ui_, SeriesOf(picked)); });
}

void TMainForm::ExtractFromProject() {
    if (!projects_->Current()) return;
    const DataSeriesListPtr picked =
        SeriesPicker()->PickSeries(*projects_, QStringLiteral("Extract from multiple sources"), false);
    if (!picked) return;
    RunOperationFlow("Extract Signal", [&] { tOperationManager::ExtractFromMultipleSources(*ui_, SeriesOf(picked)); });
}

void TMainForm::SetOperationRunning(bool running) {
    operationRunning_ = running;
    UpdateCommandStates();
}

void TMainForm::AddFilesDialog() {
    const TSingleFileProject* sfp = projects_->CurrentSfp();
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Add Files to Project"),
                                                            sfp ? QPath(sfp->ProjectDirectory()) : QString(),
                                                            ChartFilesFilter());
    if (!files.isEmpty()) AddFilesToProject(files);
}

void TMainForm::AddFilesToProject(const QStringList& files) {
    TSingleFileProject* sfp = projects_->CurrentSfp();
    if (!sfp) return;
    TAddFilesRequest request;
    for (const QString& f : files) request.Files.push_back(PathOf(f));
    const TAddFilesResult result = ws::AddFilesToProject(*sfp, projects_->FileHandler(), request);
    for (const TAddFileFailure& f : result.Failed)
        ui_->ShowMessage({f.Reason, "Error adding file: " + f.File.filename().string() + "\n", MessageType::Error});
    if (!result.ProjectSaveError.empty())
        ui_->ShowMessage({"Project", result.ProjectSaveError, MessageType::Error});
    RefreshMainWindow();
}

bool TMainForm::OpenChartFile(const QString& fileName) {
    try {
        TWavesifterResultData* document =
            projects_->FileHandler().Open(nullptr, PathOf(fileName), TFileKind::INVALID, LoadFull);
        return OpenChartWindow(document, true) != nullptr;
    } catch (const std::exception& e) {
        ui_->ShowMessage({"Open", e.what(), MessageType::Error});
        return false;
    }
}

// --- Browser ---

void TMainForm::OnBrowserItemOpened(int category, int index) {
    try {
        switch (category) {
            case TMyProjectFrame::Collaborations:
                if (auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current()))
                    OpenChartWindow(mfp->OpenDocument(index, LoadFull), true);
                break;
            case TMyProjectFrame::Projects: projects_->SetCurrentMember(index); break;
            case TMyProjectFrame::Charts:
                if (TSingleFileProject* sfp = projects_->CurrentSfp())
                    OpenChartWindow(sfp->OpenDocument(index, LoadFull), true);
                break;
            case TMyProjectFrame::Files:
                if (TSingleFileProject* sfp = projects_->CurrentSfp())
                    ShellOpenDocument(sfp->GetExternalPath(index), ui_.get());
                break;
        }
    } catch (const std::exception& e) {
        ui_->ShowMessage({"Open", e.what(), MessageType::Error});
    }
    RefreshMainWindow();
}

void TMainForm::OnBrowserContextMenu(int category, int index, const QPoint& pos) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Change Alias"), this, [=, this] { ChangeAlias(category, index); });
    menu.addAction(QStringLiteral("Open Folder"), this, [=, this] { OpenFolderOf(category, index); });
    menu.exec(pos);
}

void TMainForm::ChangeAlias(int category, int index) {
    try {
        TSingleFileProject* sfp = projects_->CurrentSfp();
        auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current());
        switch (category) {
            case TMyProjectFrame::Files: {
                if (!sfp) break;
                auto answer = ui_->InputText("Change Alias", "Enter the new alias", sfp->GetExternalAlias(index));
                if (answer) sfp->SetExternalAlias(index, *answer);
                break;
            }
            case TMyProjectFrame::Projects: {
                TWavesifterProject* p = mfp ? static_cast<TWavesifterProject*>(mfp->Member(index)) : projects_->Current();
                if (!p) break;
                auto answer = ui_->InputText("Change Alias", "Enter the new alias", p->Name);
                if (answer && *answer != p->Name) p->Name = *answer;
                break;
            }
            case TMyProjectFrame::Charts:
            case TMyProjectFrame::Collaborations: {
                TWavesifterProject* p = category == TMyProjectFrame::Charts ? static_cast<TWavesifterProject*>(sfp) : mfp;
                if (!p) break;
                auto answer = ui_->InputText("Change Alias", "Enter the new alias", p->GetAlias(index));
                if (!answer) break;
                TChangeAliasRequest request;
                request.Index = index;
                request.Alias = *answer;
                // The chart file keeps its changes unsaved when its window has some.
                if (TWavesifterResultData* doc = projects_->FileHandler().Find(p->FilePath(index)))
                    if (TMasterChartForm* w = FindChartWindow(doc)) request.SaveChart = !w->HasUnsavedChanges();
                ws::ChangeAlias(*p, request);
                break;
            }
        }
    } catch (const std::exception& e) {
        ui_->ShowMessage({"Change Alias", e.what(), MessageType::Error});
    }
    RefreshMainWindow();
}

void TMainForm::OpenFolderOf(int category, int index) {
    try {
        fs::path path;
        TSingleFileProject* sfp = projects_->CurrentSfp();
        auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current());
        if (category == TMyProjectFrame::Charts && sfp) path = sfp->FilePath(index);
        else if (category == TMyProjectFrame::Collaborations && mfp) path = mfp->FilePath(index);
        else if (category == TMyProjectFrame::Projects)
            path = mfp && mfp->Member(index) ? mfp->Member(index)->FileName()
                   : projects_->Current()   ? projects_->Current()->FileName()
                                            : fs::path();
        else if (category == TMyProjectFrame::Files && sfp) path = sfp->GetExternalPath(index);
        if (!path.empty() && !ShowInFolder(path))
            ui_->ShowMessage({"Open Folder", "The folder could not be opened: " + path.parent_path().string(),
                              MessageType::Error});
    } catch (const std::exception& e) {
        ui_->ShowMessage({"Open Folder", e.what(), MessageType::Error});
    }
}

void TMainForm::RemoveSelected() {
    TMyProjectFrame::Category category;
    int index = 0;
    if (!browser_->Selected(category, index)) {
        RefreshMainWindow();
        return;
    }
    TSingleFileProject* sfp = projects_->CurrentSfp();
    auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current());
    if (category == TMyProjectFrame::Charts || category == TMyProjectFrame::Collaborations) {
        TWavesifterProject* p = category == TMyProjectFrame::Charts ? static_cast<TWavesifterProject*>(sfp) : mfp;
        if (!p || index < 0 || index >= p->FileCount()) return RefreshMainWindow();
        if (category == TMyProjectFrame::Charts && index == 0) {
            ui_->ShowMessage({"Remove", "You cannot remove the main data file from the project.", MessageType::Warning});
            return RefreshMainWindow();
        }
        static QPointer<TRemoveChartFromProjectWindow> dialog;
        if (!dialog) dialog = new TRemoveChartFromProjectWindow(this);
        bool deleteFiles = true;
        if (dialog->Ask(*this, Q(p->File(index)), deleteFiles)) {
            try {
                const fs::path file = p->FilePath(index);
                if (TWavesifterResultData* doc = projects_->FileHandler().Find(file))
                    if (TMasterChartForm* w = FindChartWindow(doc)) {
                        w->CloseWithoutQuestion();
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    }
                TRemoveProjectFileRequest request;
                request.Index = index;
                request.DeleteFiles = deleteFiles;
                RemoveProjectFile(*p, projects_->FileHandler(), request);
            } catch (const std::exception& e) {
                ui_->ShowMessage({"Remove", e.what(), MessageType::Error});
            }
        }
    } else if (category == TMyProjectFrame::Projects) {
        if (!mfp || mfp->MemberCount() <= 1) {
            ui_->ShowMessage({"Remove", "Cannot remove the only project", MessageType::Warning});
        } else {
            try {
                projects_->RemoveMember(index);
            } catch (const std::exception& e) {
                ui_->ShowMessage({"Remove", e.what(), MessageType::Error});
            }
        }
    }
    RefreshMainWindow();
}

// --- Menus rebuilt on opening ---

void TMainForm::RebuildRecentMenu() {
    recentMenu_->clear();
    for (const std::string& file : settings_->RecentProjects()) {
        const QString name = Q(file);
        recentMenu_->addAction(name, this, [this, name] { LoadProject(name); });
    }
    recentMenu_->setEnabled(!recentMenu_->isEmpty());
}

void TMainForm::RebuildPropertiesMenu() {
    auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current());
    QAction* properties = Command(Cmd::Properties);
    if (!mfp) {
        properties->setMenu(nullptr);
        return;
    }
    propertiesMenu_->clear();
    propertiesMenu_->addAction(Q(mfp->DisplayName()), this, [this] { ShowProperties(0); });
    propertiesMenu_->addSeparator();
    for (int32_t i = 0; i < mfp->MemberCount(); ++i)
        if (const TSingleFileProject* m = mfp->Member(i))
            propertiesMenu_->addAction(Q(m->DisplayName()), this, [this, i] { ShowProperties(i + 2); });
    properties->setMenu(propertiesMenu_);
}

void TMainForm::ShowProperties(int entry) {
    TWavesifterProject* project = projects_->Current();
    if (auto* mfp = dynamic_cast<TMultiFileProject*>(project); mfp && entry >= 2) project = mfp->Member(entry - 2);
    if (project) ProjectInformation()->ShowProject(project, this);
}

void TMainForm::RebuildWindowMenu() {
    windowMenu_->clear();
    for (Cmd id : {Cmd::WinCascade, Cmd::WinTileHorizontally, Cmd::WinTileVertically, Cmd::WinMinimizeAll,
                   Cmd::WinRestoreAll, Cmd::WinCloseAll})
        windowMenu_->addAction(Command(id));
    UpdateCommandStates();
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    if (!subs.isEmpty()) windowMenu_->addSeparator();
    int n = 1;
    for (QMdiSubWindow* sub : subs) {
        QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(n++).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] {
            if (sub->isMinimized()) sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        });
    }
}

void TMainForm::RebuildHelpMenu() {
    auto fill = [this](QMenu* menu, Cmd id, const fs::path& folder, const char* webCaption, const char* urlKey) {
        menu->clear();
        QAction* entry = Command(id);
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            // Without local documents the entry leads to the web page, when one is configured.
            entry->setText(QString::fromLatin1(webCaption));
            entry->setMenu(nullptr);
            const QString url = Q(settings_->IniFile().ReadString("Help", urlKey, ""));
            entry->disconnect(this);
            entry->setEnabled(!url.isEmpty());
            entry->setToolTip(url.isEmpty() ? QStringLiteral("No web page is configured ([Help] %1 in the settings file)")
                                                  .arg(QString::fromLatin1(urlKey))
                                            : url);
            if (!url.isEmpty()) connect(entry, &QAction::triggered, this, [url] { OpenUrl(QUrl(url)); });
            return;
        }
        entry->setText(QString::fromLatin1(CommandInfo(id).Caption));
        entry->setMenu(menu);
        for (const THelpEntry& e : HelpDocumentList(folder)) {
            const fs::path pdf = e.Pdf, video = e.Video;
            if (video.empty()) {
                QAction* a = menu->addAction(Q(e.Caption), this, [this, pdf] { ShellOpenDocument(pdf, ui_.get()); });
                a->setToolTip(Q(e.Hint));
            } else {
                QMenu* sub = menu->addMenu(Q(e.Caption));
                sub->setToolTip(Q(e.Hint));
                sub->addAction(QStringLiteral("View PDF"), this, [this, pdf] { ShellOpenDocument(pdf, ui_.get()); });
                sub->addAction(QStringLiteral("Play Video"), this, [this, video] { ShellOpenDocument(video, ui_.get()); });
            }
        }
    };
    fill(tutorialsMenu_, Cmd::Tutorials, root_ / "Help" / "Tutorials", "Tutorials Webpage", "TutorialsUrl");
    fill(casesMenu_, Cmd::CaseStudies, root_ / "Help" / "Cases", "Case Studies Webpage", "CasesUrl");
}

void TMainForm::ToggleUseAlias(bool on) {
    settings_->SetUseAlias(on);
    projects_->Environment().UseAlias = on;
    RefreshMainWindow();
}

// --- Window events ---

void TMainForm::closeEvent(QCloseEvent* event) {
    if (operationRunning_ || !CloseAllChartWindows()) {
        event->ignore();
        return;
    }
    try {
        const QRect r = normalGeometry();
        settings_->SetLeft(r.left());
        settings_->SetTop(r.top());
        settings_->SetWidth(r.width());
        settings_->SetHeight(r.height());
        settings_->SetWindowState(isMaximized() ? 2 : isMinimized() ? 1 : 0);
        settings_->Save();
    } catch (const std::exception& e) {
        ui_->ShowMessage({"Settings", e.what(), MessageType::Error});
    }
    event->accept();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
}

void TMainForm::dropEvent(QDropEvent* event) {
    QStringList charts;
    QStringList others;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        const QString file = url.toLocalFile();
        const TFileKind kind = KindOf(PathOf(file));
        if (IsChartKind(kind) && !IsLoggerDataKind(kind)) charts << file;
        else others << file;
    }
    event->acceptProposedAction();
    // Carried out after the drop has returned to the window system.
    QTimer::singleShot(0, this, [this, charts, others] {
        for (const QString& f : others) OpenHandedOverFile(f);
        if (charts.isEmpty()) return;
        if (projects_->CurrentSfp()) AddFilesToProject(charts);
        else
            for (const QString& f : charts) OpenChartFile(f);
    });
}

} // namespace ws::ui
