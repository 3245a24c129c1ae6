/*
 * Drives the chart-creation progress window. StartProgress disables every other visible, enabled
 * top-level window, records this window in a file-level pointer and starts a timer that cycles the
 * dots. SetLoadingText stores the text in a file-level string and, when the active window shows a
 * new value, processes events so the text appears during a blocking build. FinishProgress shows
 * "Finished" for FinishedMs, re-enables the windows it disabled and clears the pointer.
 * TChartCreationProgress wraps start and finish in a scope, and OpenBuiltChart uses that scope
 * only for overlay charts, showing the chart window once the scope has ended.
 */
#include "ui/dialogs/chart_creation_progress_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "charts/overlay_chart_data.h"
#include "ui/charts/master_chart_form.h"
#include "ui/main/main_form.h"

namespace ws::ui {

namespace {
// Interval of the dot cycle; with three steps the label pattern repeats every 1200 ms.
constexpr int CycleMs = 400;
// How long FinishProgress keeps "Finished" on screen before it re-enables the other windows and
// hides.
constexpr int FinishedMs = 500;

// The window whose progress is running, shared by all instances, so a nested
// TChartCreationProgress can see that one is already shown; being a QPointer, it reads null if
// that window is destroyed.
QPointer<TChartCreationProgressWindow> active;
// Last loading text, held outside any window so a build can set it without one; StartProgress
// clears it.
QString loadingText;

// Tick steps 0→1→2→0, giving one, two, then three dots; step 0 maps to three so the first label
// already shows three, e.g. step 1 yields "Creating chart.".
QString CreatingText(int step) {
    // "Creating chart..." then one, two, three dots again.
    return QStringLiteral("Creating chart") + QString(step == 0 ? 3 : step, QLatin1Char('.'));
}
} // namespace

TChartCreationProgressWindow::TChartCreationProgressWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ChartCreationProgressWindow"));
    setWindowTitle(QStringLiteral("Creating chart ..."));
    // Only the title hint is kept with CustomizeWindowHint, so the title bar has no close button
    // and the window cannot be dismissed during a build.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(CreatingText(0), this);
    label_->setObjectName(QStringLiteral("label"));
    QFont big = label_->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    label_->setFont(big);
    // Sized for more dots than the label ever shows, so the cycling text never resizes the window.
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(QStringLiteral("Creating chart......")));
    points_ = new QLabel(this);
    points_->setObjectName(QStringLiteral("points"));
    // Reserves room for a five-digit "k/n" loading text so the points label does not widen as
    // counts grow.
    points_->setMinimumWidth(points_->fontMetrics().horizontalAdvance(QStringLiteral("Loading signals: 00000/00000")));
    // Wide enough for the whole caption in the title bar.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 200);
    layout->addWidget(label_);
    layout->addWidget(points_);
    timer_.setInterval(CycleMs);
    connect(&timer_, &QTimer::timeout, this, &TChartCreationProgressWindow::Tick);
}

// disabled_ holds QPointers, so windows destroyed meanwhile are skipped rather than touched.
TChartCreationProgressWindow::~TChartCreationProgressWindow() {
    // Never leave the application disabled behind a window that is going away.
    for (const QPointer<QWidget>& w : disabled_)
        if (w) w->setEnabled(true);
}

QString TChartCreationProgressWindow::LabelText() const { return label_->text(); }
QString TChartCreationProgressWindow::PointsText() const { return points_->text(); }

TChartCreationProgressWindow* TChartCreationProgressWindow::Active() { return active.data(); }

QString TChartCreationProgressWindow::LoadingText() { return loadingText; }

// The text is stored even with no active window; events are processed only when the active
// window's points text actually changed, so repeated identical texts cost nothing, and user input
// stays excluded so no click starts other work mid-build.
void TChartCreationProgressWindow::SetLoadingText(const QString& text) {
    loadingText = text;
    if (TChartCreationProgressWindow* w = Active(); w && w->RefreshPoints()) {
        // Let the window draw (and its timer run) while the build keeps the event loop busy.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// Only visible, enabled top-level windows other than this one are disabled and remembered, so
// FinishProgress re-enables exactly those and leaves already disabled windows as they were.
void TChartCreationProgressWindow::StartProgress() {
    disabled_.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || !w->isEnabled()) continue;
        w->setEnabled(false);
        disabled_.push_back(w);
    }
    // Disabling the main window disables its child windows too; this one stays readable.
    setEnabled(true);
    step_ = 0;
    label_->setText(CreatingText(step_));
    loadingText.clear();
    points_->clear();
    // Set before the timer starts so SetLoadingText calls from the build reach this window.
    active = this;
    timer_.start();
    // Centred over the parent only when the parent is visible; otherwise the window keeps its last
    // position.
    if (QWidget* main = parentWidget(); main && main->isVisible())
        move(main->geometry().center() - rect().center());
    show();
    raise();
}

// Pending events other than user input are processed before the points text is refreshed, so the
// new label is painted even while the build holds the thread.
void TChartCreationProgressWindow::Tick() {
    step_ = (step_ + 1) % 3;
    label_->setText(CreatingText(step_));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    RefreshPoints();
}

// Compares with the shared loading text and emits PointsTextChanged only on a real change; the
// false result lets SetLoadingText skip processing events.
bool TChartCreationProgressWindow::RefreshPoints() {
    if (points_->text() == loadingText) return false;
    points_->setText(loadingText);
    emit PointsTextChanged(loadingText);
    return true;
}

// The final texts are painted first, then a local event loop waits FinishedMs still excluding user
// input, and only after that are the other windows enabled, so no click reaches them before this
// window hides; the shared pointer is cleared only if it still names this window.
void TChartCreationProgressWindow::FinishProgress() {
    label_->setText(QStringLiteral("Finished"));
    timer_.stop();
    RefreshPoints();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Long enough to read "Finished"; the application keeps painting meanwhile.
    QEventLoop wait;
    QTimer::singleShot(FinishedMs, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    for (const QPointer<QWidget>& w : disabled_)
        if (w) w->setEnabled(true);
    disabled_.clear();
    if (active == this) active = nullptr;
    hide();
}

// Only the outermost scope gets a window; a nested one leaves window_ null so its destructor does
// nothing. The window is a child of the main form, found again with findChild and reused across
// scopes.
TChartCreationProgress::TChartCreationProgress(TMainForm& main) {
    if (TChartCreationProgressWindow::Active()) return;  // an outer scope shows it already
    auto* w = main.findChild<TChartCreationProgressWindow*>();
    if (!w) w = new TChartCreationProgressWindow(&main);
    window_ = w;
    window_->StartProgress();
}

// window_ is a QPointer, so a window destroyed during the scope is left alone.
TChartCreationProgress::~TChartCreationProgress() {
    if (window_) window_->FinishProgress();
}

// Non-overlay charts open at once with true. Overlay charts open with false inside the progress
// scope, and ShowBuiltChart runs after the scope has ended, when the other windows are enabled
// again.
TMasterChartForm* OpenBuiltChart(TMainForm& main, std::unique_ptr<TWavesifterResultData> chart) {
    if (!dynamic_cast<TOverlayChartData*>(chart.get())) return main.OpenChartWindow(std::move(chart), true);
    TMasterChartForm* window = nullptr;
    {
        TChartCreationProgress progress(main);
        window = main.OpenChartWindow(std::move(chart), false);
    }
    ShowBuiltChart(main, window);
    return window;
}

// Does nothing for a null window or one without a sub-window.
void ShowBuiltChart(TMainForm& main, TMasterChartForm* window) {
    QMdiSubWindow* sub = window ? window->SubWindow() : nullptr;
    if (!sub) return;
    sub->show();
    main.mdiArea()->setActiveSubWindow(sub);
    main.RefreshMainWindow();
}

} // namespace ws::ui
