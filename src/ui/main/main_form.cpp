// Construction, window placement and events, status and the windows the main window keeps; the
// commands and menus are in main_form_commands.cpp, the project flows in main_form_project.cpp.
#include "ui/main/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/unit_catalogue.h"
#include "charts/signal_document.h"
#include "charts/statistics_chart_data.h"
#include "core/data_root.h"
#include "core/program_settings.h"
#include "core/read_warnings.h"
#include "files/file_kind.h"
#include "model/signal_definition_manager.h"
#include "operations/operation.h"
#include "operations/operation_extract.h"
#include "project/project_manager.h"
#include "ui/charts/chart_child.h"
#include "ui/charts/chart_dialogs.h"
#include "ui/charts/document_chart_window.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "ui/charts/event_chart_window.h"
#include "ui/charts/pattern_chart_window.h"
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
#include "charts/overlay_chart_data.h"
#include "ui/charts/overlay_chart_window.h"

namespace ws::ui {

namespace fs = std::filesystem;

// Settings come first and the user interface bridge later, so any failure message is queued on the
// event loop; by the time it runs, ui_ exists (it is made further down).
TMainForm::TMainForm(const fs::path& dataRoot, QWidget* parent) : QMainWindow(parent), root_(dataRoot) {
    // Settings, unit catalogue, the bridge and the project manager.
    try {
        // Reading the settings file can throw. The fallback keeps the program usable with
        // defaults, and the file on disk stays untouched.
        settings_ = std::make_unique<TProgramSettings>(root_);
    } catch (const std::exception& e) {
        // The program starts on its defaults and leaves the file as it is; the reason is shown once the
        // window is up.
        settings_ = TProgramSettings::Defaults(root_);
        QTimer::singleShot(0, this, [this, message = std::string(e.what())] {
            ui_->ShowMessage({"Settings",
                              message + "\nThe program runs with its default settings and leaves the file "
                                        "as it is. Settings changed now cannot be saved until the file can be read.",
                              MessageType::Warning});
        });
    }
    try {
        OpenUnitCatalogue(root_);
        // Set only when the catalogue was read. KeepAddedUnits checks it so that a file which
        // failed to load is never overwritten at close.
        unitsOpen_ = true;
    } catch (const std::exception& e) {
        // The built-in catalogue stays; the reason is shown once the window is up.
        QTimer::singleShot(0, this, [this, message = std::string(e.what())] {
            ui_->ShowMessage({"Unit catalogue", message, MessageType::Warning});
        });
    }
    // The bridge is registered globally. The destructor unregisters it only when it is still the
    // registered one.
    ui_ = std::make_unique<TQtUserInterface>();
    ui_->SetMainForm(this);
    SetWorkbenchUserInterface(ui_.get());
    // Warnings of the readers (times out of order in a logger file) come up as message boxes.
    SetReadWarningReporter([ui = ui_.get()](const std::string& text) {
        // The reporter captures a raw pointer to the bridge. The destructor clears the reporter
        // before the bridge is destroyed.
        ui->ShowMessage({"Warning", text, MessageType::Warning});
    });
    // Editing an extract operation opens the shared extract form. It answers false when the
    // operation's input is not extract data, and otherwise returns whatever the form's Edit
    // returns.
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
            // A recent-project entry that cannot be stored is only reported in the status bar;
            // opening the project still goes on.
            settings_->AddRecentProject(f.string());
        } catch (const std::exception& e) {
            StatusMessage(QString::fromStdString(e.what()));
        }
    };
    // The alias choice is copied once, here. A later change of the setting is not pushed into the
    // manager by this constructor.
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
    // Only the chart area takes extra width when the window grows. The browser keeps its size and
    // cannot be collapsed to zero.
    splitter_->setStretchFactor(1, 1);
    splitter_->setCollapsible(0, false);
    splitter_->setSizes({240, 900});
    setCentralWidget(splitter_);
    statusLeft_ = new QLabel(this);
    statusRight_ = new QLabel(this);
    // The status bar's two labels share its width 65 to 35.
    statusBar()->addWidget(statusLeft_, 65);
    statusBar()->addWidget(statusRight_, 35);

    BuildCommands();
    BuildMenus();
    // A null sub window means none is active, for example after the last one closed. In that case
    // only the command states are refreshed, not the browser.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub) RefreshMainWindow();
        else UpdateCommandStates();
    });
    connect(browser_, &TMyProjectFrame::ItemOpened, this, &TMainForm::OnBrowserItemOpened);
    connect(browser_, &TMyProjectFrame::ContextMenuRequested, this, &TMainForm::OnBrowserContextMenu);
    connect(browser_, &QTreeWidget::itemClicked, this, [this] { UpdateCommandStates(); });

    setWindowTitle(Q(MainWindowCaption("")));
    // A stored size of zero or less falls back to 700 by 400. ShowFromSettings places the window
    // properly later.
    resize(settings_->Width() > 0 ? settings_->Width() : 700, settings_->Height() > 0 ? settings_->Height() : 400);
    RefreshMainWindow();
}

TMainForm::~TMainForm() {
    // Tells RefreshMainWindow to do nothing while the windows below close during teardown.
    terminating_ = true;
    // Windows go before the documents and projects they show.
    for (QMdiSubWindow* sub : mdi_->subWindowList()) delete sub;
    // history_ and information_ are guarded pointers; data() is null when they were never made or
    // are already gone.
    delete history_.data();
    delete information_.data();
    // The provider is cleared before the manager it reads is destroyed.
    SetCurrentProjectProvider({});
    projects_.reset();
    SetReadWarningReporter({});
    if (WorkbenchUserInterface() == ui_.get()) SetWorkbenchUserInterface(nullptr);
}

void TMainForm::ShowFromSettings() {
    const TProgramSettings& s = *settings_;
    // A zero stored width means no size was ever saved, so both dimensions take their defaults.
    // For example, width 0 and height 900 give 700 by 400.
    const int width = s.Width() == 0 ? 700 : s.Width();
    const int height = s.Width() == 0 ? 400 : s.Height();
    setGeometry(s.Left(), s.Top(), std::max(200, width), std::max(150, height));
    FitOnScreen(this);  // stored on another screen or at another scale factor
    // The state codes match closeEvent: 2 is maximized, 1 is minimized, anything else is shown
    // normally.
    if (s.WindowState() == 2) showMaximized();
    else if (s.WindowState() == 1) showMinimized();
    else show();
}

// --- Notifications ---

void TMainForm::RefreshMainWindow() {
    // This returns early during teardown and before the project manager exists.
    if (terminating_ || !projects_) return;
    const bool mfp = dynamic_cast<const TMultiFileProject*>(projects_->Current()) != nullptr;
    header_->setText(mfp ? QStringLiteral("Charts and Projects:") : QStringLiteral("Charts in Project:"));
    QString activeFile;
    // The browser gets the active chart's file name only when its document has one; otherwise it
    // gets an empty string.
    if (TMasterChartForm* w = ActiveChartWindow())
        if (w->GetDocument() && w->GetDocument()->HasFileName()) activeFile = QPath(w->GetDocument()->FileName());
    browser_->RefreshCategories(*projects_, settings_->UseAlias(), activeFile);
    UpdateCommandStates();
}

// The chart area's size is the window's size less the left panel's width and less everything above
// the panel. PlaceNewSubWindow uses this while the MDI area is not yet visible.
int TMainForm::ChartAreaWidth() const { return width() - leftPanel_->width(); }
int TMainForm::ChartAreaHeight() const { return height() - leftPanel_->mapTo(this, QPoint(0, 0)).y(); }

void TMainForm::SetProjectTitle(const QString& title) {
    title_ = title;
    setWindowTitle(Q(MainWindowCaption(S(title))));
    // The information window may still point at a project that just closed, so it is reset and
    // hidden.
    if (information_) {
        information_->ShowProject(nullptr, this);  // the project it showed may be gone
        information_->hide();
    }
    RefreshMainWindow();
}

void TMainForm::StatusMessage(const QString& text) { statusLeft_->setText(text); }

void TMainForm::ActivateWindow() {
    // A minimized window is restored first; raising it alone would leave it minimized.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

// --- Dialogs made once ---

TNewSFP* TMainForm::NewSfpDialog() {
    // Each dialog is made on first use, parented to the main window, and reused afterwards, so its
    // fields keep their last values.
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
        // The extract form's cursor time comes from the chart window showing the document. There
        // is none when no window shows it or the window has no chart.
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
        // The picker is made hidden and is shown only by whoever asks for it.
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
    // Sub windows for which FromSubWindow gives no chart form are left out of the list.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (TMasterChartForm* w = TMasterChartForm::FromSubWindow(sub)) list.append(w);
    return list;
}

TMasterChartForm* TMainForm::FindChartWindow(const TWavesifterResultData* document) const {
    // This is a linear search by pointer identity. The first window showing the document wins.
    for (TMasterChartForm* w : ChartWindows())
        if (w->GetDocument() == document) return w;
    return nullptr;
}

TMasterChartForm* TMainForm::OpenChartWindow(TWavesifterResultData* document, bool show) {
    if (!document) return nullptr;
    // A document already on screen is not opened twice. Its window is restored if minimized and
    // activated, even when show is false.
    if (TMasterChartForm* w = FindChartWindow(document)) {
        if (QMdiSubWindow* sub = w->SubWindow()) {
            if (sub->isMinimized()) sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        }
        return w;
    }
    // The window does not take ownership here; the document stays owned by its caller.
    return CreateChartWindow(document, nullptr, show);
}

// This overload never looks for an existing window. The window takes ownership, and when no window
// can be made the document is destroyed as the by-value owner goes out of scope.
TMasterChartForm* TMainForm::OpenChartWindow(std::unique_ptr<TWavesifterResultData> document, bool show) {
    if (!document) return nullptr;
    TWavesifterResultData* raw = document.get();
    return CreateChartWindow(raw, std::move(document), show);
}

TMasterChartForm* TMainForm::CreateChartWindow(TWavesifterResultData* document,
                                               std::unique_ptr<TWavesifterResultData> owned, bool show) {
    // Only signal documents get a window; anything else returns nullptr.
    auto* signal = dynamic_cast<TSignalDocument*>(document);
    if (!signal) return nullptr;
    // The window type follows the document's kind.
    TMasterChartForm* w = nullptr;
    // The order of the checks matters: the SDX kind comes first, then the specific document types,
    // then logger data, then any chart kind. A document matching none gets no window.
    const TFileKind kind = document->Kind();
    if (kind == TFileKind::SDX) w = new TSignalChartWindow(*this, signal, std::move(owned));
    else if (auto* overlay = dynamic_cast<TOverlayChartData*>(signal))
        w = new TOverlayChartWindow(*this, overlay, std::move(owned));
    else if (auto* statistics = dynamic_cast<TStatisticsChartData*>(signal))
        w = new TStatisticsChartWindow(*this, statistics, std::move(owned));
    else if (auto* events = dynamic_cast<TEventDocument*>(signal))
        w = new TEventChartWindow(*this, events, std::move(owned));
    else if (auto* patterns = dynamic_cast<TPatternDocument*>(signal))
        w = new TPatternChartWindow(*this, patterns, std::move(owned));
    else if (IsLoggerDataKind(kind)) w = new TChartChild(*this, signal, std::move(owned));
    else if (IsChartKind(kind)) w = new TDocumentChartWindow(*this, signal, std::move(owned));
    if (!w) return nullptr;
    // The window is added before it is placed, so the cascade index below counts it. For example,
    // the first window gets list size 1, which gives index 0.
    QMdiSubWindow* sub = mdi_->addSubWindow(w);
    // Closing a sub window deletes it, and that is what CloseAllChartWindows relies on.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    PlaceNewSubWindow(sub);
    w->Build();
    // The sub window's caption follows every later title change of the chart form.
    connect(w, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    sub->setWindowTitle(w->windowTitle());
    if (show) {
        sub->show();
        mdi_->setActiveSubWindow(sub);
    }
    RefreshMainWindow();
    return w;
}

void TMainForm::PlaceNewSubWindow(QMdiSubWindow* sub) {
    // Four fifths of the chart area, cascading down and to the right from the top left, and back to
    // the top left before a window would reach past the visible area.
    const QSize area = mdi_->isVisible() ? mdi_->viewport()->size() : QSize(ChartAreaWidth(), ChartAreaHeight());
    // Example: a 1000 by 600 area gives w = 800 and h = 480. With a step of 26, room = min(200,
    // 120) = 120, so places = 120/26 + 1 = 5. The windows sit at offsets 0, 26, 52, 78 and 104,
    // and the sixth starts at 0 again.
    const int w = std::min(area.width(), std::max(300, area.width() * 4 / 5));
    const int h = std::min(area.height(), std::max(200, area.height() * 4 / 5));
    // The step is one title bar tall, but never less than 16 pixels.
    const int step = std::max(16, sub->fontMetrics().height() + 10);  // one title bar
    const int room = std::min(area.width() - w, area.height() - h);
    const int places = std::max(1, room / step + 1);
    const int k = static_cast<int>(mdi_->subWindowList().size() - 1) % places;
    sub->setGeometry(k * step, k * step, std::max(1, w), std::max(1, h));
}

bool TMainForm::CloseAllChartWindows() {
    QList<QMdiSubWindow*> subs = mdi_->subWindowList();
    // Windows close from the last to the first. The first refusal stops everything and returns
    // false, which leaves the remaining windows open.
    for (int i = static_cast<int>(subs.size()) - 1; i >= 0; --i) {
        if (!subs[i]->close()) return false;
        // Deferred deletions are flushed right away, so the documents are released before the
        // caller goes on to close the project.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // True only when no chart window is left; other kinds of sub window do not count here.
    return ChartWindows().isEmpty();
}

void TMainForm::ShowHistoryWindow(TMasterChartForm* window) {
    if (!window || !window->GetDocument()) return;
    // The guarded pointer makes the history's callback do nothing once the chart window is gone.
    QPointer<TMasterChartForm> w(window);
    HistoryWindow()->ShowDocument(window->GetDocument(), [w] {
        if (w) w->SetModified(true);
    });
    HistoryWindow()->show();
    HistoryWindow()->raise();
}

void TMainForm::ForgetDocument(const TWavesifterResultData* document) {
    // A history window showing a document being forgotten is emptied and hidden, so it never
    // refers to a freed document.
    if (history_ && history_->Document() == document) {
        history_->ShowDocument(nullptr);
        history_->hide();
    }
}
// --- Window events ---

void TMainForm::closeEvent(QCloseEvent* event) {
    // Closing is refused while an operation runs or when any chart window refuses to close. In
    // that case the settings are not saved either.
    if (operationRunning_ || !CloseAllChartWindows()) {
        event->ignore();
        return;
    }
    try {
        // The normal geometry is stored, so a maximized window keeps its restored size for the
        // next start.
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
    // Added units are kept even when saving the settings failed.
    KeepAddedUnits();
    event->accept();
}

void TMainForm::KeepAddedUnits() {
    if (!unitsOpen_) return;  // a file that could not be read at start is left as it is
    try {
        SaveUnitCatalogueIfChanged(root_);
        unitsWriteFailed_ = false;
    } catch (const std::exception& e) {
        // A failing save is reported only once until a later save succeeds.
        if (!unitsWriteFailed_) ui_->ShowMessage({"Unit catalogue", e.what(), MessageType::Error});
        unitsWriteFailed_ = true;
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // The drag is accepted when at least one URL is a local file; otherwise it is ignored.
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
        // Chart files that are not logger data are handled apart. Everything else, such as logger
        // data and projects, takes the route of a handed-over file.
        if (IsChartKind(kind) && !IsLoggerDataKind(kind)) charts << file;
        else others << file;
    }
    event->acceptProposedAction();
    // Carried out after the drop has returned to the window system.
    QTimer::singleShot(0, this, [this, charts, others] {
        for (const QString& f : others) OpenHandedOverFile(f);
        if (charts.isEmpty()) return;
        // Copying into the project is asked for: the charts may come from another recording.
        const TSingleFileProject* sfp = projects_->CurrentSfp();
        // Without a current single-file project, the charts open directly and no question is
        // asked.
        if (sfp) {
            QString names;
            for (const QString& f : charts) names += QStringLiteral("\n") + QFileInfo(f).fileName();
            const DialogButton answer = ui_->Ask(
                {"Add to project",
                 "Copy into the project \"" + sfp->Name + "\":" + S(names) +
                     "\n\nYes copies them into the project; No opens them without changing the project.",
                 MessageType::Confirmation},
                QuestionButtons{{DialogButton::Yes, DialogButton::No, DialogButton::Cancel}, DialogButton::No});
            // Yes copies the charts into the project and does not open them here. Cancel, or any
            // answer other than No, stops. No, the default, opens them unchanged.
            if (answer == DialogButton::Yes) {
                AddFilesToProject(charts);
                return;
            }
            if (answer != DialogButton::No) return;
        }
        for (const QString& f : charts) OpenChartFile(f);
    });
}

} // namespace ws::ui
