#pragma once
// The window shown while the workbench builds an overlay chart (TChartCreationProgressWindow, "Creating
// chart ..."): a label whose dots cycle every 400 ms and, below it, the overlay chart window's loading
// text ("Loading signals", "Loading signals: k/n", "Setting up the chart"). The other windows of the
// application are disabled while it is shown, so nothing else starts meanwhile.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <memory>

class QLabel;

namespace ws {
class TWavesifterResultData;
}

namespace ws::ui {

class TMainForm;
class TMasterChartForm;

class TChartCreationProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit TChartCreationProgressWindow(QWidget* parent = nullptr);
    ~TChartCreationProgressWindow() override;

    // Disables the other windows, "Creating chart...", no points text, the timer on, shown.
    void StartProgress();
    // "Finished", the timer off, the points text once more, half a second to read it, the other
    // windows enabled again, closed.
    void FinishProgress();

    QString LabelText() const;
    QString PointsText() const;
    bool InProgress() const { return timer_.isActive(); }
    // One timer step: the next label, pending events, the points text.
    void Tick();
    // The points text from the current loading text; true when it changed.
    bool RefreshPoints();

    // The window now in progress, if any.
    static TChartCreationProgressWindow* Active();
    // The loading text of the overlay chart window being built; while a window is in progress it
    // shows it at once (a build runs on the event loop's thread, so the timer alone would lag).
    static void SetLoadingText(const QString& text);
    static QString LoadingText();

signals:
    void PointsTextChanged(const QString& text);

private:
    QLabel* label_;
    QLabel* points_;
    QTimer timer_;
    int step_ = 0;
    QList<QPointer<QWidget>> disabled_;
};

// StartProgress for a scope, FinishProgress when it ends, also when the building throws. A scope inside
// another one changes nothing, so a flow and the window it opens can both ask for it.
class TChartCreationProgress {
public:
    explicit TChartCreationProgress(TMainForm& main);
    ~TChartCreationProgress();
    TChartCreationProgress(const TChartCreationProgress&) = delete;
    TChartCreationProgress& operator=(const TChartCreationProgress&) = delete;

private:
    QPointer<TChartCreationProgressWindow> window_;
};

// Opens a chart a flow has built; the window of an overlay chart is built behind the progress window.
TMasterChartForm* OpenBuiltChart(TMainForm& main, std::unique_ptr<TWavesifterResultData> chart);
// Shows a chart window opened hidden behind the progress window and makes it the active one (a window
// shown while the main window is disabled could not become active).
void ShowBuiltChart(TMainForm& main, TMasterChartForm* window);

} // namespace ws::ui
