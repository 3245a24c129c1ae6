// The main window's project flows (new, open, handed-over and added files, the statistics and
// extraction flows) and the handlers of the project browser.
#include "ui/main/main_form.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>

#include "app/add_files_to_project.h"
#include "app/change_alias.h"
#include "app/new_group_project.h"
#include "app/operation_handler.h"
#include "app/operation_manager.h"
#include "app/remove_project_file.h"
#include "app/text_import.h"
#include "app/unit_catalogue.h"
#include "charts/signal_document.h"
#include "charts/statistics_chart_data.h"
#include "core/errors.h"
#include "core/program_settings.h"
#include "files/file_kind.h"
#include "model/signal_definition_manager.h"
#include "operations/task_operation.h"
#include "project/file_handler.h"
#include "project/multi_file_project.h"
#include "project/project_manager.h"
#include "project/single_file_project.h"
#include "ui/charts/master_chart_form.h"
#include "ui/dialogs/event_statistics_dialog.h"
#include "ui/dialogs/import_file.h"
#include "ui/dialogs/signal_definition_editor_form.h"
#include "ui/main/my_project_frame.h"
#include "ui/main/project_dialogs.h"
#include "ui/main/project_pickers.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"
#include "ui/main/settings_dialogs.h"
#include "ui/main/startup.h"
#include "ui/dialogs/overlay_statistics_dialog.h"

namespace ws::ui {

namespace fs = std::filesystem;

namespace {
// Builds a QFileDialog filter with one entry per chart file filter, listing "*.X" in upper and
// lower case for each of its kinds, and joins the entries with ";;". For example, a description
// "D" with one kind whose code word is ABC gives "D (*.ABC *.abc)".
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

// A null list gives an empty vector, and null items are dropped, so callers get only real series.
std::vector<DataSeriesPtr> SeriesOf(const DataSeriesListPtr& list) {
    std::vector<DataSeriesPtr> out;
    for (int32_t i = 0; list && i < list->GetCount(); ++i)
        if (DataSeriesPtr s = list->GetItem(i)) out.push_back(std::move(s));
    return out;
}
} // namespace

// --- Project flows ---

void TMainForm::MakeCurrent(std::unique_ptr<TWavesifterProject> project, bool askAddToMfp) {
    // A null project returns before the refresh; otherwise the main window is refreshed whether or
    // not the switch succeeded.
    if (!project) return;
    if (!projects_->SetCurrent(std::move(project), askAddToMfp))
        ui_->ShowMessage({"Project", "Unable to open project, not all windows were closed", MessageType::Warning});
    RefreshMainWindow();
}

// Type 0 makes a single-file project and type 1 a multi-file project; any other value throws. A
// dialog that returns null leaves the current project as it is.
void TMainForm::NewProject(int type) {
    if (type == 0) {
        std::unique_ptr<TSingleFileProject> sfp = NewSfpDialog()->NewSfp();
        if (sfp) MakeCurrent(std::move(sfp), false);
    } else if (type == 1) {
        // Passing nullptr asks the dialog for a new multi-file project rather than an edit of an
        // existing one.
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
    // An empty name means the dialog was cancelled.
    if (!file.isEmpty()) LoadProject(file);
}

void TMainForm::OpenAnyFileDialog() {
    // Everything a double click in the file manager opens: logger data becomes a project, a chart
    // opens in its window, a project or group loads.
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open"), QPath(projects_->ProjectsDirectory()),
        QStringLiteral("Logger data, charts and projects (*.DAT *.dat *.HAT *.hat *.DAB *.dab *.SFP *.sfp *.MFP *.mfp "
                       "*.GRP *.grp *.SDX *.sdx *.ESX *.esx *.MEX *.mex *.PSX *.psx *.MPX *.mpx *.STA *.sta *.STE "
                       "*.ste *.STP *.stp *.ODX *.odx);;") +
            ChartFilesFilter() + QStringLiteral(";;All files (*)"));
    // The chosen file takes the same route as a file handed over from outside, so its extension
    // decides how it opens.
    if (!file.isEmpty()) OpenHandedOverFile(file);
}

bool TMainForm::LoadProject(const QString& fileName) {
    bool ok = false;
    try {
        // An exception becomes an error message, while a false result means open windows kept the
        // current project. Both return false before the refresh.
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
    // The project information opens after a successful load unless ShowProject in Settings_General
    // is false; the setting defaults to true.
    if (settings_->IniFile().ReadBool("Settings_General", "ShowProject", true))
        ProjectInformation()->ShowProject(projects_->Current(), this);
    return true;
}
void TMainForm::OpenHandedOverFile(const QString& fileName) {
    ActivateWindow();
    const fs::path path = PathOf(fileName);
    // The extension is upper-cased, so ".grp" and ".GRP" take the same branch.
    const std::string ext = UpperCase(path.extension().string());
    try {
        // Group and project extensions are checked before the logger and chart tests, and anything
        // else gets "Invalid file type". Any exception from a branch is shown through
        // OpenFailureText, and the window is refreshed in every case.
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
        ui_->ShowMessage({"Open", OpenFailureText(path, e.what()), MessageType::Error});
    }
    RefreshMainWindow();
}

void TMainForm::OpenLoggerGroup(const fs::path& groupFile) {
    TNewGroupProjectRequest request;
    request.GroupFile = groupFile;
    TNewGroupProjectResult made = NewProjectFromGroup(*projects_, request);
    // Skipped loggers are reported even when a project was still made from the rest.
    if (!made.Skipped.empty()) {
        std::string text = "Loggers left out of the project:";
        for (const auto& s : made.Skipped) text += "\n" + s;
        ui_->ShowMessage({"Logger group", text, MessageType::Warning});
    }
    if (!made.Project) {
        ui_->ShowMessage({"Logger group",
                          "No project was made of \"" + groupFile.string() +
                              "\": none of its loggers could be read. Check the logger files the group names.",
                          MessageType::Error});
        return;
    }
    // False only when the user kept a chart window open: nothing failed.
    projects_->SetCurrent(std::move(made.Project), false);
}

bool TMainForm::OpenDataFile(const QString& fileName) {
    // The extension is tested before the dialog opens, so a wrong file never reaches
    // NewSfpFromFile.
    if (!IsLoggerFile(PathOf(fileName))) {
        ui_->ShowMessage({"New project",
                          "\"" + S(fileName) + "\" is not a logger data file (.DAT, .HAT or .DAB): no project was made.",
                          MessageType::Error});
        return false;
    }
    // None when the user cancelled the dialog (which shows its own errors).
    std::unique_ptr<TSingleFileProject> sfp = NewSfpDialog()->NewSfpFromFile(PathOf(fileName));
    if (!sfp) return false;
    return OpenNewSfp(std::move(sfp));
}

bool TMainForm::ImportTextFileDialog() {
    // The dialog gets a lookup from a name to its project file and a callback that asks before
    // overwriting, with No as the default answer.
    TImportFile dialog(
        SignalDefinitionManager(), [this](const std::string& name) { return projects_->SfpFileFor(name); },
        [this] {
            return ui_->Ask({"Import", "Project already exists, overwrite?", MessageType::Confirmation},
                            {{DialogButton::Yes, DialogButton::No}, DialogButton::No}) == DialogButton::Yes;
        },
        this);
    // The unit selector's "<-" opens the unit settings, as Settings > Units does.
    dialog.SetUnitEditor([this, &dialog](const SignalUnitPtr& selected) {
        TUnitCatalogueEditor catalogue = DataRootUnitCatalogue(root_);
        TSignalDefinitionEditorForm editor(&dialog);
        editor.Edit(catalogue, *ui_, selected);
        return editor.SelectedUnit();
    });
    // Rejecting the dialog returns false before any import work starts.
    if (ui_->ExecDialog(&dialog) != QDialog::Accepted) return false;
    const TTextImportRequest request = dialog.Request();
    TTextImportResult result;
    const TOperationOutcome outcome =
        RunTaskFlow("Import", {{"Importing", [&] { result = ImportTextFile(*projects_, request); }}});
    // A cancel returns quietly, while a failure, including the refusal when another operation is
    // running, shows the outcome's message.
    if (outcome.Kind == TOperationOutcomeKind::Cancelled) return false;
    if (outcome.Kind == TOperationOutcomeKind::Failed) {
        ui_->ShowMessage({"Import", "Abort: Import failed.\n" + outcome.Message, MessageType::Error});
        return false;
    }
    // Warnings are shown, headed by the source file name, even when the import made a project.
    if (!result.Summary.Warnings.empty()) {
        std::string text = request.SourceFile.filename().string() + ":";
        for (const auto& w : result.Summary.Warnings) text += "\n" + w;
        ui_->ShowMessage({"Import", text, MessageType::Warning});
    }
    // Without a project, the import opens nothing and returns false after any warnings.
    if (!result.Project) return false;
    return OpenNewSfp(std::move(result.Project));
}

bool TMainForm::OpenNewSfp(std::unique_ptr<TSingleFileProject> sfp) {
    // The file name is read before the move because it is needed later to find the project among
    // the members of a multi-file project.
    const fs::path projectFile = sfp->FileName();
    // With true, SetCurrent may offer to add the new project to the current multi-file project.
    if (!projects_->SetCurrent(std::move(sfp), true)) {
        ui_->ShowMessage({"Project", "Unable to open project, not all windows were closed", MessageType::Warning});
        return false;
    }
    // The new project is current, or the newest member of the current multi-file project.
    TSingleFileProject* project = nullptr;
    if (auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current())) {
        // The loop keeps the last member whose file matches and makes it the current member.
        for (int32_t i = 0; i < mfp->MemberCount(); ++i)
            if (mfp->Member(i) && mfp->Member(i)->FileName() == projectFile) {
                projects_->SetCurrentMember(i);
                project = mfp->Member(i);
            }
    } else {
        project = projects_->CurrentSfp();
    }
    RefreshMainWindow();
    // A project that is missing or has no files still counts as opened, and no chart window is
    // tried.
    if (!project || project->FileCount() == 0) return true;
    TWavesifterResultData* data = nullptr;
    const TOperationOutcome loaded =
        RunTaskFlow("Open Logger Data", {{"Loading chart", [&] { data = project->OpenDocument(0, LoadFull); }}});
    // A load failure is thrown, not shown here. A cancel or a window that did not open still
    // returns true, because the project is already current.
    if (loaded.Kind == TOperationOutcomeKind::Failed) throw Error(loaded.Message);
    if (loaded.Kind == TOperationOutcomeKind::Cancelled || !OpenChartWindow(data, true)) return true;
    // Once the data window is open, a signal chart is extracted from it as a second operation.
    DatWindowToSignalChart();
    return true;
}

TOperationOutcome TMainForm::RunTaskFlow(const std::string& name, std::vector<TOperationStep> steps) {
    TOperationOutcome outcome;
    // Both this form's flag and the global operation state are checked. A busy state returns a
    // Failed outcome with a message instead of running the steps.
    if (operationRunning_ || ws::OperationRunning()) {
        outcome.Kind = TOperationOutcomeKind::Failed;
        outcome.Message = "Another operation is running: wait until it has ended, then try again.";
        return outcome;
    }
    SetOperationRunning(true);
    ui_->BeginOperationDisplay();
    // Exceptions from RunTask become a Failed outcome, so the display is always ended and the
    // running flag always cleared.
    try {
        outcome = RunTask(*ui_, name, std::move(steps));
    } catch (const std::exception& e) {
        outcome.Kind = TOperationOutcomeKind::Failed;
        outcome.Message = e.what();
    }
    ui_->EndOperationDisplay();
    // The flag is cleared before the refresh, so the refreshed commands are no longer held back by
    // the finished operation.
    SetOperationRunning(false);
    KeepAddedUnits();
    RefreshMainWindow();
    return outcome;
}

bool TMainForm::RunOperationFlow(const char* caption, const std::function<void()>& flow) {
    // Unlike RunTaskFlow, a busy state returns false without any message.
    if (operationRunning_ || ws::OperationRunning()) return false;
    SetOperationRunning(true);
    ui_->BeginOperationDisplay();
    bool ok = true;
    // Only an exception makes the result false. A flow that was cancelled inside still returns
    // true, so callers that need completion track it themselves, as DatWindowToSignalChart does
    // with completed.
    try {
        flow();
    } catch (const std::exception& e) {
        ok = false;
        ui_->ShowMessage({caption, e.what(), MessageType::Error});
    }
    ui_->EndOperationDisplay();
    SetOperationRunning(false);
    KeepAddedUnits();
    RefreshMainWindow();
    return ok;
}

bool TMainForm::DatWindowToSignalChart() {
    TMasterChartForm* active = ActiveChartWindow();
    auto* document = active ? dynamic_cast<TSignalDocument*>(active->GetDocument()) : nullptr;
    if (!document) return false;
    bool completed = false;
    RunOperationFlow("Extract Signal", [&] {
        // Extracts from signal 0 of the active document, with from and to both starting at zero.
        TDateTime from = 0, to = 0;
        completed = tOperationHandler::Extract(*ui_, *document, 0, from, to, true).Kind == TOperationOutcomeKind::Completed;
    });
    return completed;
}

bool TMainForm::CreateStatisticsChart() {
    TMasterChartForm* active = ActiveChartWindow();
    TWavesifterResultData* document = active ? active->GetDocument() : nullptr;
    // The kind of the active document picks the flow: overlay, event or periodic statistics. No
    // document, or a kind with another flow, returns false.
    if (document && tOperationManager::StatisticsChartFlow(document->Kind()) == TStatisticsChartFlow::OverlayStatistics)
        return OverlayStatisticsFlow(*this, *active);
    if (document && tOperationManager::StatisticsChartFlow(document->Kind()) == TStatisticsChartFlow::EventStatistics) {
        // One dialog for the session, so it keeps the last choices.
        static QPointer<TStatisticsEvent> dialog;
        if (!dialog) dialog = new TStatisticsEvent(this);
        return RunOperationFlow("Event Statistics", [&] {
            // A null chart from the dialog opens no window, and RunOperationFlow still reports
            // true.
            if (std::unique_ptr<TStatisticsChartData> chart = dialog->Run(*document)) OpenChartWindow(std::move(chart), true);
        });
    }
    if (!document || tOperationManager::StatisticsChartFlow(document->Kind()) != TStatisticsChartFlow::PeriodicStatistics)
        return false;
    return RunOperationFlow("Time-Averaging Statistics",
                            [&] { tOperationManager::CreateStatisticsChart(*ui_, *document); });
}
void TMainForm::PeriodicStatisticsFromProject() {
    if (!projects_->Current()) return;
    const DataSeriesListPtr picked =
        SeriesPicker()->PickSeries(*projects_, QStringLiteral("Periodic statistics from multiple sources"), false);
    // SeriesOf drops null entries from the picked list before the operation sees it.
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
    // Command states are updated on every change of the flag, so commands are held back for the
    // whole operation and become available again afterwards.
    operationRunning_ = running;
    UpdateCommandStates();
}

void TMainForm::AddFilesDialog() {
    const TSingleFileProject* sfp = projects_->CurrentSfp();
    // The dialog starts in the current single-file project's directory, or in Qt's default folder
    // when there is none.
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Add Files to Project"),
                                                            sfp ? QPath(sfp->ProjectDirectory()) : QString(),
                                                            ChartFilesFilter());
    if (!files.isEmpty()) AddFilesToProject(files);
}

void TMainForm::AddFilesToProject(const QStringList& files) {
    TSingleFileProject* sfp = projects_->CurrentSfp();
    // Without a current single-file project the call returns before any refresh.
    if (!sfp) return;
    TAddFilesRequest request;
    for (const QString& f : files) request.Files.push_back(PathOf(f));
    const TAddFilesResult result = ws::AddFilesToProject(*sfp, projects_->FileHandler(), request);
    // Each failed file gets its own message, with its reason as the title. A project save error is
    // shown separately after them.
    for (const TAddFileFailure& f : result.Failed)
        ui_->ShowMessage({f.Reason, "Error adding file: " + f.File.filename().string() + "\n", MessageType::Error});
    if (!result.ProjectSaveError.empty())
        ui_->ShowMessage({"Project", result.ProjectSaveError, MessageType::Error});
    RefreshMainWindow();
}

bool TMainForm::OpenChartFile(const QString& fileName) {
    // A chart of millions of points takes a moment to read: as an operation, the window stays live.
    TWavesifterResultData* document = nullptr;
    // The open runs as a task, so the busy guard of RunTaskFlow also applies here.
    const TOperationOutcome loaded = RunTaskFlow("Open Chart", {{"Loading chart", [&] {
        document = projects_->FileHandler().Open(nullptr, PathOf(fileName), TFileKind::INVALID, LoadFull);
    }}});
    if (loaded.Kind == TOperationOutcomeKind::Failed) {
        ui_->ShowMessage({"Open", OpenFailureText(PathOf(fileName), loaded.Message), MessageType::Error});
        return false;
    }
    // True only when loading completed and a window opened. A cancel returns false without a
    // message.
    return loaded.Kind == TOperationOutcomeKind::Completed && OpenChartWindow(document, true) != nullptr;
}

// --- Browser ---

void TMainForm::OnBrowserItemOpened(int category, int index) {
    // Collaborations and Charts open a document in a chart window, Projects switches the current
    // member, and Files hands the external file to the shell. Any exception is reported with the
    // item's path.
    try {
        switch (category) {
            case TMyProjectFrame::Collaborations:
                if (auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current()))
                    OpenChartWindow(mfp->OpenDocument(index, LoadFull), true);
                break;
            // This branch does not check that the current project is a multi-file one.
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
        ui_->ShowMessage({"Open", OpenFailureText(BrowserItemPath(category, index), e.what()), MessageType::Error});
    }
    RefreshMainWindow();
}

fs::path TMainForm::BrowserItemPath(int category, int index) const {
    // Any exception, an unknown category, Projects, or a missing project gives an empty path. That
    // keeps it safe to call from the error handler above.
    try {
        switch (category) {
            case TMyProjectFrame::Collaborations:
                if (auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current())) return mfp->FilePath(index);
                break;
            case TMyProjectFrame::Charts:
                if (TSingleFileProject* sfp = projects_->CurrentSfp()) return sfp->FilePath(index);
                break;
            case TMyProjectFrame::Files:
                if (TSingleFileProject* sfp = projects_->CurrentSfp()) return sfp->GetExternalPath(index);
                break;
        }
    } catch (const std::exception&) {
    }
    return {};
}

void TMainForm::OnBrowserContextMenu(int category, int index, const QPoint& pos) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Change Alias"), this, [=, this] { ChangeAlias(category, index); });
    menu.addAction(QStringLiteral("Open Folder"), this, [=, this] { OpenFolderOf(category, index); });
    // exec blocks until the user picks an action or closes the menu.
    menu.exec(pos);
}

void TMainForm::ChangeAlias(int category, int index) {
    // A cancelled input leaves every alias unchanged.
    try {
        TSingleFileProject* sfp = projects_->CurrentSfp();
        auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current());
        switch (category) {
            case TMyProjectFrame::Files: {
                if (!sfp) break;
                auto answer = ui_->InputText("Change Alias", "Enter the new alias", sfp->GetExternalAlias(index));
                // An external file's alias is set directly on the project, not through
                // ws::ChangeAlias.
                if (answer) sfp->SetExternalAlias(index, *answer);
                break;
            }
            case TMyProjectFrame::Projects: {
                // In a multi-file project the index picks a member. Otherwise the current project
                // itself is renamed, whatever the index.
                TWavesifterProject* p = mfp ? static_cast<TWavesifterProject*>(mfp->Member(index)) : projects_->Current();
                if (!p) break;
                auto answer = ui_->InputText("Change Alias", "Enter the new alias", p->Name);
                // The name is assigned only when it differs from the old one.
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
        // An empty path does nothing. A failed ShowInFolder names the parent folder in its error
        // message.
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
    // With nothing selected, only the window is refreshed.
    if (!browser_->Selected(category, index)) {
        RefreshMainWindow();
        return;
    }
    TSingleFileProject* sfp = projects_->CurrentSfp();
    auto* mfp = dynamic_cast<TMultiFileProject*>(projects_->Current());
    if (category == TMyProjectFrame::Charts || category == TMyProjectFrame::Collaborations) {
        TWavesifterProject* p = category == TMyProjectFrame::Charts ? static_cast<TWavesifterProject*>(sfp) : mfp;
        // A missing project or an index outside 0 to FileCount() - 1 returns after a refresh,
        // without a message.
        if (!p || index < 0 || index >= p->FileCount()) return RefreshMainWindow();
        if (category == TMyProjectFrame::Charts && index == 0) {
            ui_->ShowMessage({"Remove", "You cannot remove the main data file from the project.", MessageType::Warning});
            return RefreshMainWindow();
        }
        // One dialog is kept for the session. deleteFiles starts as true, and the dialog may
        // change it.
        static QPointer<TRemoveChartFromProjectWindow> dialog;
        if (!dialog) dialog = new TRemoveChartFromProjectWindow(this);
        bool deleteFiles = true;
        if (dialog->Ask(*this, Q(p->File(index)), deleteFiles)) {
            try {
                const fs::path file = p->FilePath(index);
                // An open window of the file is closed without asking, and pending deferred
                // deletes are run at once, so the window is gone before the file is removed.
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
        // The only member, or a project that is not multi-file, cannot be removed.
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
} // namespace ws::ui
