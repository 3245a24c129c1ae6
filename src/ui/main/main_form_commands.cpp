// The main window's command table: its actions, tool bar and menus, what each command runs, when each
// is enabled, and the menus rebuilt each time they open.
#include "ui/main/main_form.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "app/operation_manager.h"
#include "app/unit_catalogue.h"
#include "charts/document_factory.h"
#include "core/program_settings.h"
#include "files/file_kind.h"
#include "project/multi_file_project.h"
#include "project/project_manager.h"
#include "project/single_file_project.h"
#include "ui/charts/master_chart_form.h"
#include "ui/dialogs/create_pattern_graph_window.h"
#include "ui/dialogs/event_form.h"
#include "ui/dialogs/heart_tools_flow.h"
#include "ui/dialogs/signal_definition_editor_form.h"
#include "ui/dialogs/signal_filter_flow.h"
#include "ui/dialogs/mooring_line_dialog.h"
#include "ui/dialogs/signal_arithmetic_flow.h"
#include "ui/main/file_reader_child.h"
#include "ui/main/help_documents.h"
#include "ui/main/my_project_frame.h"
#include "ui/main/project_dialogs.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"
#include "ui/main/settings_dialogs.h"
#include "ui/main/startup.h"
#include "ui/main/update_windows.h"
#include "ui/dialogs/regression_flow.h"
#include "ui/dialogs/bird_geolocation_dialog.h"
#include "ui/dialogs/overlay_candidate_dialog.h"

namespace ws::ui {

namespace fs = std::filesystem;

// --- Commands ---

QAction* TMainForm::MakeAction(Cmd id) {
    // Every action is built from the command table entry for its id (caption, hint, "built" flag).
    // BuildCommands calls this once per id, and the action is stored at index id so that
    // Command(id) and UpdateCommandStates can find it later.
    const TCommandInfo& info = CommandInfo(id);
    auto* a = new QAction(QString::fromLatin1(info.Caption), this);
    // A command that is not built shows the not-built tooltip instead of its hint. The status tip
    // repeats it, so hovering over a greyed entry tells why it is greyed.
    a->setToolTip(info.Built ? QString::fromLatin1(info.Hint) : NotBuiltTooltip(id));
    a->setStatusTip(a->toolTip());
    // Disabled from the start. UpdateCommandStates keeps it so, because it enables an action only
    // when Built and the rule state are both true.
    if (!info.Built) a->setEnabled(false);
    // id is captured by value, so each action dispatches its own command. Run catches exceptions
    // and refreshes the window after every command.
    connect(a, &QAction::triggered, this, [this, id] { Run(id); });
    actions_[static_cast<int>(id)] = a;
    return a;
}

void TMainForm::BuildCommands() {
    // Must run before anything calls Command(). actions_ starts as all null pointers, and
    // Command() indexes it directly, so the tool bar, the menus and BuildMenus rely on every slot
    // from 0 to CmdCount-1 being filled here.
    for (int i = 0; i < CmdCount; ++i) MakeAction(static_cast<Cmd>(i));
    Command(Cmd::UseAlias)->setCheckable(true);
    // The check mark starts from the saved alias setting. Run's UseAlias case later reads
    // isChecked() to store the new choice.
    Command(Cmd::UseAlias)->setChecked(settings_->UseAlias());
    Command(Cmd::Exit)->setShortcut(QKeySequence::Quit);
    Command(Cmd::OpenProject)->setShortcut(QKeySequence::Open);
    Command(Cmd::NewProject)->setShortcut(QKeySequence::New);

    // QMainWindow uses the object name to identify a tool bar when saving and restoring window
    // state.
    QToolBar* bar = addToolBar(QStringLiteral("Commands"));
    bar->setObjectName(QStringLiteral("CommandBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // dropDown hangs a menu of existing command actions on a command's action and puts that action
    // on the bar. A built command gets InstantPopup, so its button only opens the menu; an unbuilt
    // one gets MenuButtonPopup. The menu is returned so callers can hook it.
    auto dropDown = [this, bar](Cmd id, std::initializer_list<Cmd> entries) {
        auto* menu = new QMenu(this);
        for (Cmd e : entries) menu->addAction(Command(e));
        QAction* a = Command(id);
        a->setMenu(menu);
        bar->addAction(a);
        // qobject_cast yields null when the bar made no tool button for the action; the popup mode
        // is then left unset.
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
    // The generic InstantPopup chosen by dropDown is replaced just below, because this button has
    // its own action (Run's PatternAnalysis case) as well as a drop-down.
    dropDown(Cmd::PatternAnalysis, {Cmd::TemplateSearch, Cmd::EventSearch});
    // The button runs the first enabled entry of its drop-down; the arrow opens the drop-down.
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(Command(Cmd::PatternAnalysis))))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addAction(Command(Cmd::EventAnalysis));
    bar->addAction(Command(Cmd::OverlayChart));
    bar->addAction(Command(Cmd::MultiEventChart));
    bar->addAction(Command(Cmd::MultiPatternChart));
    bar->addAction(Command(Cmd::DatToSignal));
    bar->addSeparator();
    // "Filter": the entries whose actions are built run them on the active window; the rest wait.
    auto* filter = new QMenu(this);
    auto notBuilt = [](QMenu* m, const QString& caption, const QString& what) {
        QAction* a = m->addAction(caption);
        a->setEnabled(false);
        a->setToolTip(what + QStringLiteral(": not available yet in this version"));
    };
    // Filter entries are plain menu actions, not command-table actions, so they are not routed
    // through Run. Each slot catches its own exceptions and does not refresh the main window
    // afterwards. The object name comes from the filter command, so the entry can be found by
    // name.
    auto filterEntry = [this](QMenu* m, const QString& caption, TSignalFilterCommand command) {
        QAction* a = m->addAction(caption);
        a->setObjectName(SignalFilterActionName(command));
        connect(a, &QAction::triggered, this, [this, command] {
            // The message is shown from inside the slot, so no exception leaves Qt's signal
            // dispatch.
            try {
                RunSignalFilter(*this, command);
            } catch (const std::exception& e) {
                ui_->ShowMessage({"Error", e.what(), MessageType::Error});
            }
        });
    };
    // Same pattern as filterEntry, but it dispatches to the signal-arithmetic commands with their
    // own object names.
    auto arithmeticEntry = [this](QMenu* m, const QString& caption, TSignalArithmeticCommand command) {
        QAction* a = m->addAction(caption);
        a->setObjectName(SignalArithmeticActionName(command));
        connect(a, &QAction::triggered, this, [this, command] {
            try {
                RunSignalArithmetic(*this, command);
            } catch (const std::exception& e) {
                ui_->ShowMessage({"Error", e.what(), MessageType::Error});
            }
        });
    };
    // Menu tree: Moving Average, Derivative, Pulse, Digital Filters (Low Pass, High Pass, Band
    // Pass) and Signal Processing, followed by three loose entries.
    QMenu* moving = filter->addMenu(QStringLiteral("Moving Average"));
    filterEntry(moving, QStringLiteral("Central"), TSignalFilterCommand::MovingAverageCentral);
    filterEntry(moving, QStringLiteral("Previous"), TSignalFilterCommand::MovingAveragePrevious);
    QMenu* derivative = filter->addMenu(QStringLiteral("Derivative"));
    // Both derivative entries are arithmetic commands, not filter commands, even though they sit
    // in the Filter menu.
    arithmeticEntry(derivative, QStringLiteral("2 Point (ROC)"), TSignalArithmeticCommand::RateOfChange);
    arithmeticEntry(derivative, QStringLiteral("8 Point"), TSignalArithmeticCommand::Derivative);
    // Same catch-and-show pattern for the heart commands. It is also used for "Set Sampling Rate"
    // at the top of the Filter menu.
    auto heartEntry = [this](QMenu* m, const QString& caption, THeartCommand command) {
        QAction* a = m->addAction(caption);
        a->setObjectName(HeartCommandName(command));
        connect(a, &QAction::triggered, this, [this, command] {
            try {
                RunHeartCommand(*this, command);
            } catch (const std::exception& e) {
                ui_->ShowMessage({"Error", e.what(), MessageType::Error});
            }
        });
    };
    QMenu* pulse = filter->addMenu(QStringLiteral("Pulse"));
    heartEntry(pulse, QStringLiteral("Pulse Detection"), THeartCommand::PulseDetection);
    heartEntry(pulse, QStringLiteral("Pulse Per Minute"), THeartCommand::PulsePerMinute);
    QMenu* digital = filter->addMenu(QStringLiteral("Digital Filters"));
    QMenu* low = digital->addMenu(QStringLiteral("Low Pass"));
    filterEntry(low, QStringLiteral("Butterworth"), TSignalFilterCommand::ButterworthLowPass);
    filterEntry(low, QStringLiteral("FIR"), TSignalFilterCommand::FirLowPass);
    filterEntry(low, QStringLiteral("Kaiser"), TSignalFilterCommand::KaiserLowPass);
    QMenu* high = digital->addMenu(QStringLiteral("High Pass"));
    filterEntry(high, QStringLiteral("Butterworth"), TSignalFilterCommand::ButterworthHighPass);
    filterEntry(high, QStringLiteral("FIR"), TSignalFilterCommand::FirHighPass);
    filterEntry(high, QStringLiteral("Kaiser"), TSignalFilterCommand::KaiserHighPass);
    // Band Pass sits directly in Digital Filters, with no submenu of its own.
    filterEntry(digital, QStringLiteral("Band Pass"), TSignalFilterCommand::ButterworthBandPass);
    QMenu* processing = filter->addMenu(QStringLiteral("Signal Processing"));
    arithmeticEntry(processing, QStringLiteral("Average"), TSignalArithmeticCommand::Average);
    filterEntry(processing, QStringLiteral("Round off"), TSignalFilterCommand::RoundOff);
    arithmeticEntry(processing, QStringLiteral("Scale"), TSignalArithmeticCommand::Scale);
    filterEntry(processing, QStringLiteral("Single Spike Filter"), TSignalFilterCommand::SingleSpikeFilter);
    filterEntry(processing, QStringLiteral("Smoothing"), TSignalFilterCommand::Smoothing);
    arithmeticEntry(processing, QStringLiteral("Square"), TSignalArithmeticCommand::Square);
    // Takes a plain function pointer. Its bool result is ignored and the object name is given
    // explicitly rather than derived from a command.
    auto analysisEntry = [this](QMenu* m, const QString& caption, const QString& name, bool (*run)(TMainForm&)) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, run] {
            try {
                run(*this);
            } catch (const std::exception& e) {
                ui_->ShowMessage({"Error", e.what(), MessageType::Error});
            }
        });
    };
    analysisEntry(filter, QStringLiteral("Regression Curve Fit"), QStringLiteral("FilterRegressionCurveFit"), RunCurveFitCommand);
    analysisEntry(filter, QStringLiteral("Level/Band Compare"), QStringLiteral("FilterLevelBandCompare"), RunBandCompareCommand);
    heartEntry(filter, QStringLiteral("Set Sampling Rate"), THeartCommand::SetSamplingRate);
    // The Filter menu is attached by hand rather than through dropDown. Its button always gets
    // InstantPopup, whatever the Built flag says.
    Command(Cmd::Filter)->setMenu(filter);
    bar->addAction(Command(Cmd::Filter));
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(Command(Cmd::Filter))))
        b->setPopupMode(QToolButton::InstantPopup);
    bar->addAction(Command(Cmd::Statistics));
    // The arithmetic and comparison commands sit behind one drop-down. Its menu runs
    // UpdateCommandStates each time it is about to show, so the entries reflect the window that is
    // active at that moment.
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
    // Both Import here and ImportFile on the tool bar run ImportTextFileDialog in Run.
    fileMenu_->addAction(Command(Cmd::OpenFile));
    fileMenu_->addSeparator();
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
    // Left empty here and filled by RebuildRecentMenu each time the Project menu opens.
    recentMenu_ = projectMenu_->addMenu(QStringLiteral("Recent"));
    projectMenu_->addAction(Command(Cmd::Properties));
    // Parented to the window but attached to the Properties action only while a multi-file project
    // is current (see RebuildPropertiesMenu).
    propertiesMenu_ = new QMenu(this);
    // Each opening of the Project menu rebuilds the recent list from the settings and the
    // Properties submenu from the current project.
    connect(projectMenu_, &QMenu::aboutToShow, this, [this] {
        RebuildRecentMenu();
        RebuildPropertiesMenu();
    });

    windowMenu_ = menuBar()->addMenu(QStringLiteral("&Window"));
    connect(windowMenu_, &QMenu::aboutToShow, this, &TMainForm::RebuildWindowMenu);
    // Called once here as well, so the Window menu holds its entries before it is first opened.
    RebuildWindowMenu();

    QMenu* settings = menuBar()->addMenu(QStringLiteral("&Settings"));
    settings->addAction(Command(Cmd::DirectorySettings));
    settings->addAction(Command(Cmd::Units));
    settings->addAction(Command(Cmd::UseAlias));
    settings->addAction(Command(Cmd::Preferences));

    helpMenu_ = menuBar()->addMenu(QStringLiteral("&Help"));
    // Both menus are created empty. RebuildHelpMenu fills them, or replaces them with a web link,
    // each time Help opens.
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

// Central dispatch for command-table actions. Any std::exception becomes an error message, and the
// main window is refreshed whatever happened.
void TMainForm::Run(Cmd id) {
    try {
        switch (id) {
            case Cmd::NewProject: {
                TNewProjectWindow chooser(this);
                const int type = chooser.Choose(*this);
                // A negative result from the chooser means no project type was picked, so nothing
                // is created.
                if (type >= 0) NewProject(type);
                break;
            }
            // SfpNew and MfpNew pass 0 and 1 straight to NewProject, the same parameter the
            // chooser's answer feeds.
            case Cmd::SfpNew: NewProject(0); break;
            case Cmd::Import:
            case Cmd::ImportFile: ImportTextFileDialog(); break;
            case Cmd::MfpNew: NewProject(1); break;
            // The project dialogs start in the projects directory, or in its SFP or MFP subfolder
            // for the typed commands.
            case Cmd::OpenProject: OpenProjectDialog(QPath(projects_->ProjectsDirectory())); break;
            case Cmd::OpenFile: OpenAnyFileDialog(); break;
            case Cmd::SfpOpen: OpenProjectDialog(QPath(projects_->ProjectsDirectory() / "SFP")); break;
            case Cmd::MfpOpen: OpenProjectDialog(QPath(projects_->ProjectsDirectory() / "MFP")); break;
            case Cmd::AddFiles: AddFilesDialog(); break;
            case Cmd::RemoveFiles: RemoveSelected(); break;
            case Cmd::DatToSignal: DatWindowToSignalChart(); break;
            // RunOperationFlow returns false when another operation is running. Its result is
            // ignored here, so the command simply does nothing more.
            case Cmd::EventAnalysis: RunOperationFlow("Event Analysis", [this] { CreateEventGraph(*this); }); break;
            case Cmd::EventSearch: RunOperationFlow("Event search", [this] { PatternAutoSearch(*this); }); break;
            case Cmd::Statistics: CreateStatisticsChart(); break;
            case Cmd::OverlayChart: CreateOverlayChartFlow(*this); break;
            case Cmd::OpAdd: RunSignalArithmetic(*this, TSignalArithmeticCommand::Add); break;
            case Cmd::OpSubtract: RunSignalArithmetic(*this, TSignalArithmeticCommand::Subtract); break;
            case Cmd::OpMultiply: RunSignalArithmetic(*this, TSignalArithmeticCommand::Multiply); break;
            case Cmd::OpDivide: RunSignalArithmetic(*this, TSignalArithmeticCommand::Divide); break;
            case Cmd::OpCorrelation: RunSignalArithmetic(*this, TSignalArithmeticCommand::Correlation); break;
            case Cmd::PatternAnalysis: PatternAnalysis(); break;
            case Cmd::TemplateSearch: PatternTemplateSearch(); break;
            case Cmd::MultiPatternChart: NewMultiPatternChart(); break;
            case Cmd::MultiEventChart: NewMultiEventChart(); break;
            case Cmd::MooringLine: ShowMooringLineDialog(*this); break;
            case Cmd::MsPeriodicStatistics: PeriodicStatisticsFromProject(); break;
            case Cmd::MsExtract: ExtractFromProject(); break;
            case Cmd::Geolocation: RunGeolocationCommand(*this); break;
            case Cmd::MfpAddSfp:
                // Adding a member only happens when the current project is multi-file; the refresh
                // runs either way.
                if (auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current())) NewMfpDialog()->EditMfp(mfp);
                RefreshMainWindow();
                break;
            case Cmd::MfpRemoveSfp:
                if (auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current())) {
                    // The static QPointer keeps a single remove dialog for the life of the
                    // program. If the dialog is deleted, the pointer becomes null and the dialog
                    // is recreated on the next use.
                    static QPointer<TMultiFileProjectRemoveSFPWindow> dialog;
                    if (!dialog) dialog = new TMultiFileProjectRemoveSFPWindow(this);
                    const int member = dialog->Choose(*this, *mfp);
                    // A negative choice means nothing was picked, so no member is removed.
                    if (member >= 0) projects_->RemoveMember(member);
                }
                RefreshMainWindow();
                break;
            case Cmd::Properties: ShowProperties(0); break;
            case Cmd::WinCascade: mdi_->cascadeSubWindows(); break;
            case Cmd::WinTileHorizontally:
            // Integer arithmetic splits the viewport evenly. Example: 3 windows tiled horizontally
            // in a 301-pixel-high viewport get tops 0, 100 and 200, each 100 high, leaving the
            // last pixel row empty.
            case Cmd::WinTileVertically: {
                // Stack the windows in rows (horizontally) or columns (vertically).
                const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
                if (subs.isEmpty()) break;
                const QRect area = mdi_->viewport()->rect();
                const int n = static_cast<int>(subs.size());
                for (int i = 0; i < n; ++i) {
                    // Called first so that maximised or minimised windows accept the new geometry.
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
            case Cmd::Units: {
                // The Units dialog edits the unit catalogue of the data root passed to the
                // constructor.
                TUnitCatalogueEditor catalogue = DataRootUnitCatalogue(root_);
                TSignalDefinitionEditorForm dialog(this);
                dialog.Edit(catalogue, *ui_);
                break;
            }
            case Cmd::Preferences: {
                TSettingsGUI dialog(this);
                dialog.Edit(*this);
                break;
            }
            // The action is checkable, so Qt has already flipped its check by the time triggered
            // fires, and isChecked() gives the new state.
            case Cmd::UseAlias: ToggleUseAlias(Command(Cmd::UseAlias)->isChecked()); break;
            case Cmd::Manual:
            case Cmd::ReleaseNotes: {
                // Manual and Release Notes share one flow. EnsureHelpPdf writes the PDF under
                // root/Help; on failure the message names the path and the error, otherwise the
                // shell opens the file.
                const bool manual = id == Cmd::Manual;
                const fs::path pdf = root_ / "Help" / (manual ? "WS_Manual.pdf" : "WS_Notes.pdf");
                QString error;
                if (!EnsureHelpPdf(manual ? THelpDocument::Manual : THelpDocument::ReleaseNotes, pdf, &error))
                    ui_->ShowMessage({manual ? "Manual" : "Release Notes",
                                      "Could not write " + pdf.string() + ": " + S(error), MessageType::Error});
                else ShellOpenDocument(pdf, ui_.get());
                break;
            }
            case Cmd::Print:
                // The active chart window prints first. Otherwise a text viewer in the active
                // sub-window gets a print preview; with neither, nothing happens.
                if (TMasterChartForm* chart = ActiveChartWindow()) chart->PrintChart();
                else if (TFileReaderChild* viewer = TFileReaderChild::FromSubWindow(mdi_->activeSubWindow()))
                    viewer->PrintPreview();
                break;
            case Cmd::CheckForUpdates: CheckForUpdates(*this, false); break;
            case Cmd::BurstOverlay: RunHeartCommand(*this, THeartCommand::BurstOverlay); break;
            case Cmd::About: {
                TAboutBox box(this);
                ui_->ExecDialog(&box);
                break;
            }
            case Cmd::Exit: close(); break;
            case Cmd::OpRegression: RunRegressionCommand(*this); break;
            case Cmd::OpCompareSignals: RunCompareSignalsCommand(*this); break;
            case Cmd::OpScatter2D: RunScatterCommand(*this, false); break;
            case Cmd::OpScatter3D: RunScatterCommand(*this, true); break;
            // Commands without a case, such as the drop-down holders Filter, Operations and
            // MultiSource, do nothing when triggered directly.
            default: break;
        }
    } catch (const std::exception& e) {
        ui_->ShowMessage({"Error", e.what(), MessageType::Error});
    }
    // Runs after every command, whether it succeeded, threw or was cancelled, so enabled states
    // and titles follow the change.
    RefreshMainWindow();
}
void TMainForm::UpdateCommandStates() {
    // Skipped during shutdown or before the project manager exists. states_ and the actions keep
    // their last values.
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
    c.HasTextViewer = TFileReaderChild::FromSubWindow(mdi_->activeSubWindow()) != nullptr;
    // Capabilities is 0 without an active chart window, so commands that need chart capabilities
    // get none.
    c.Capabilities = active ? active->CommandCapabilities() : 0;
    // Classifies each project file by kind and counts event (ESX) and pattern (PSX) charts. For a
    // multi-file project, its own files are counted first, then each non-null member's.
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
    // The minimised count covers every sub-window, text viewers included, while ChartWindowCount
    // counts only chart windows.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->isMinimized()) ++c.MinimisedChartWindowCount;
    c.OperationRunning = operationRunning_;
    // states_ holds the rule result alone, which CommandRuleEnabled reports. An action is enabled
    // only when its command is also built.
    states_ = ComputeCommandStates(c);
    for (int i = 0; i < CmdCount; ++i)
        actions_[i]->setEnabled(CommandInfo(static_cast<Cmd>(i)).Built && states_[i]);
    // The statistics button describes what it would do for the active window. The periodic, the event
    // and the overlay statistics are built.
    const QString hint = active ? active->StatisticsCommandHint() : QString();
    // Without a hint from the active window, the generic caption is used as the tooltip.
    QString tip = hint.isEmpty() ? QStringLiteral("Create Statistics Chart") : hint;
    // Even when the rules allow it, Statistics is disabled for a document kind whose statistics
    // flow is not periodic, event or overlay. states_ is left true, so CommandRuleEnabled still
    // reports it enabled.
    if (active && active->GetDocument() && states_[static_cast<int>(Cmd::Statistics)] &&
        tOperationManager::StatisticsChartFlow(active->GetDocument()->Kind()) != TStatisticsChartFlow::PeriodicStatistics &&
        tOperationManager::StatisticsChartFlow(active->GetDocument()->Kind()) != TStatisticsChartFlow::EventStatistics &&
        tOperationManager::StatisticsChartFlow(active->GetDocument()->Kind()) != TStatisticsChartFlow::OverlayStatistics) {
        Command(Cmd::Statistics)->setEnabled(false);
        tip += QStringLiteral(": not available yet in this version");
    }
    // An unbuilt Statistics command keeps the not-built tooltip instead of the hint.
    Command(Cmd::Statistics)->setToolTip(CommandInfo(Cmd::Statistics).Built ? tip : NotBuiltTooltip(Cmd::Statistics));
}

// --- Menus rebuilt on opening ---

void TMainForm::RebuildRecentMenu() {
    // Rebuilt from the settings on each opening. Every entry captures its file name by value and
    // loads that project when picked.
    recentMenu_->clear();
    for (const std::string& file : settings_->RecentProjects()) {
        const QString name = Q(file);
        recentMenu_->addAction(name, this, [this, name] { LoadProject(name); });
    }
    // An empty recent list leaves the submenu disabled.
    recentMenu_->setEnabled(!recentMenu_->isEmpty());
}

void TMainForm::RebuildPropertiesMenu() {
    auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current());
    QAction* properties = Command(Cmd::Properties);
    // Without a multi-file project the submenu is detached, so triggering Properties goes through
    // Run to ShowProperties(0).
    if (!mfp) {
        properties->setMenu(nullptr);
        return;
    }
    propertiesMenu_->clear();
    // Entry numbering: 0 is the multi-file project itself and member i is entry i + 2, which
    // ShowProperties maps back. Example: member 0 → entry 2 → Member(0). Null members are skipped
    // without shifting later numbers.
    propertiesMenu_->addAction(Q(mfp->DisplayName()), this, [this] { ShowProperties(0); });
    propertiesMenu_->addSeparator();
    for (int32_t i = 0; i < mfp->MemberCount(); ++i)
        if (const TSingleFileProject* m = mfp->Member(i))
            propertiesMenu_->addAction(Q(m->DisplayName()), this, [this, i] { ShowProperties(i + 2); });
    properties->setMenu(propertiesMenu_);
}

void TMainForm::ShowProperties(int entry) {
    TWavesifterProject* project = projects_->Current();
    // Entries below 2, or a project that is not multi-file, show the current project. A null
    // member shows nothing.
    if (auto* mfp = dynamic_cast<TMultiFileProject*>(project); mfp && entry >= 2) project = mfp->Member(entry - 2);
    if (project) ProjectInformation()->ShowProject(project, this);
}

void TMainForm::RebuildWindowMenu() {
    // Rebuilt on each opening: the fixed window commands, a state update so their enabled flags
    // are current, then one numbered, checkable entry per sub-window, with the active one checked.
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
        // Each entry captures its sub-window pointer. The menu is rebuilt on every opening, so
        // entries refer to the windows that exist at that time.
        connect(a, &QAction::triggered, this, [this, sub] {
            if (sub->isMinimized()) sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        });
    }
}

void TMainForm::RebuildHelpMenu() {
    // fill either lists the local help documents of a folder in a submenu or, without the folder,
    // turns the entry into a link to the configured web page.
    auto fill = [this](QMenu* menu, Cmd id, const fs::path& folder, const char* webCaption, const char* urlKey) {
        menu->clear();
        QAction* entry = Command(id);
        std::error_code ec;
        // The error_code overload returns false for a missing or unreadable folder instead of
        // throwing.
        if (!fs::is_directory(folder, ec)) {
            // Without local documents the entry leads to the web page, when one is configured.
            entry->setText(QString::fromLatin1(webCaption));
            entry->setMenu(nullptr);
            // The URL is read from the [Help] section of the settings file; an empty value
            // disables the entry.
            const QString url = Q(settings_->IniFile().ReadString("Help", urlKey, ""));
            // Removes every connection from this action to the window, including the Run
            // connection MakeAction made. A rebuild therefore never stacks a second URL slot.
            entry->disconnect(this);
            entry->setEnabled(!url.isEmpty());
            entry->setToolTip(url.isEmpty() ? QStringLiteral("No web page is configured ([Help] %1 in the settings file)")
                                                  .arg(QString::fromLatin1(urlKey))
                                            : url);
            if (!url.isEmpty()) connect(entry, &QAction::triggered, this, [url] { OpenUrl(QUrl(url)); });
            return;
        }
        // With local documents the table caption and the submenu are restored, replacing the web
        // form a previous rebuild may have set.
        entry->setText(QString::fromLatin1(CommandInfo(id).Caption));
        entry->setMenu(menu);
        for (const THelpEntry& e : HelpDocumentList(folder)) {
            // Copied into locals so that each lambda owns its own path by value.
            const fs::path pdf = e.Pdf, video = e.Video;
            // A document without a video opens directly; one with a video gets a submenu offering
            // the PDF or the video.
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
    // The choice goes to the settings and to the project manager's environment, then the refresh
    // redraws the names.
    settings_->SetUseAlias(on);
    projects_->Environment().UseAlias = on;
    RefreshMainWindow();
}
} // namespace ws::ui
