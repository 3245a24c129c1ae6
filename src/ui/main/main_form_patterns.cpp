// The main window's pattern commands: "Pattern Analysis", "Template search" and "Create Multi Pattern
// Chart". Each fills the request of its use case from its dialog and shows what came of it.
#include "ui/main/main_form.h"

#include <QMdiArea>
#include <qcustomplot.h>

#include <cmath>

#include "app/multi_pattern.h"
#include "app/template_search.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "project/project_manager.h"
#include "ui/charts/master_chart_form.h"
#include "ui/dialogs/multi_chart_source_dialog.h"
#include "ui/dialogs/pattern_template_window.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

// Sample numbers of the first and last point of the signal that the chart shows.
std::pair<int32_t, int32_t> VisibleSampleRange(TMasterChartForm& window, const ArrayOfSignalPoint& points) {
    // An empty array returns {0, 0} at once, so the p.size() - 1 below can never wrap around.
    if (points.Count() == 0) return {0, 0};
    const auto& p = points.Points();
    const QCPRange range = window.GetChart()->xAxis->range();
    // first walks forward past points that lie before the visible x range, and last walks back
    // past points that lie after it. Both stop when they meet, so a range that holds no point
    // still yields one valid point. Example: times 0 to 9 and range 2.5 to 6.5 give first = 3 and
    // last = 6.
    size_t first = 0, last = p.size() - 1;
    while (first < last && p[first].Time < range.lower) ++first;
    while (last > first && p[last].Time > range.upper) --last;
    // The pair holds the points' Number fields, not their indices in the array.
    return {p[first].Number, p[last].Number};
}

} // namespace

void TMainForm::PatternAnalysis() {
    // Triggers the first enabled command, Template search before Event search, so the chart type
    // decides which one runs. The error appears only when neither is enabled.
    for (Cmd entry : {Cmd::TemplateSearch, Cmd::EventSearch})
        if (Command(entry)->isEnabled()) {
            Command(entry)->trigger();
            return;
        }
    ui_->ShowMessage({"Error", "Error: Invalid chart type", MessageType::Error});
}

bool TMainForm::PatternTemplateSearch() {
    TMasterChartForm* active = ActiveChartWindow();
    auto* chart = active ? dynamic_cast<TSignalDocument*>(active->GetDocument()) : nullptr;
    // Returns false without a message when the active window holds no signal document or lacks the
    // template search capability.
    if (!chart || !(active->CommandCapabilities() & capability::TemplateSearch)) return false;
    auto* pattern = dynamic_cast<TPatternDocument*>(chart);
    // From a signal chart the pattern chart records where it came from: the chart needs its file.
    if (!pattern && !active->EnsureSaved()) return false;
    // A partly loaded chart is read in full before the dialog or the search looks at its points.
    if (!chart->IsFullyLoaded()) chart->ReloadFully();
    // The search always works on the first signal of the chart.
    const int32_t signal = 0;
    if (chart->ArrayCount() == 0) return false;

    // The search runs as an operation: progress in the status window, Cancel stops it.
    auto runner = [this](TTemplateSearchRun& run) {
        bool finished = false;
        RunOperationFlow("Pattern Template Search", [&] {
            run.AskUser = false;
            run.ShowResult = false;
            TOperationOutcome outcome = ExecuteOperation(
                *ui_, [](TFunctionStatus& s) { return std::make_unique<TOperationTemplateSearch>(s); }, run);
            // Rethrowing inside the flow lets RunOperationFlow catch it and show the error under
            // the flow's caption.
            if (outcome.Kind == TOperationOutcomeKind::Failed) std::rethrow_exception(outcome.Error);
            finished = outcome.Kind == TOperationOutcomeKind::Completed;
        });
        return finished;
    };
    // The static QPointer keeps one dialog across calls; if Qt deletes the widget, the pointer
    // turns null and a new one is made.
    static QPointer<TPatternTemplateWindow> dialog;
    if (!dialog) dialog = new TPatternTemplateWindow(this);
    // The dialog starts with the samples that are visible in the chart window.
    const auto [from, to] = VisibleSampleRange(*active, chart->PointArray(signal));
    dialog->Prepare(*chart, signal, from, to, root_, runner);
    if (!dialog->Run()) return false;

    TTemplateSearchRun run;
    run.Chart = chart;
    run.Signal = signal;
    run.Request = dialog->Request();
    run.DataRoot = root_;
    // A cancelled or failed search leaves the chart unchanged and shows nothing more here.
    if (!runner(run)) return false;
    try {
        // The result is either a new chart that opens in its own window, or a change to the active
        // chart, which is then marked modified.
        TAppliedTemplateSearch applied = ApplyChartTemplateSearch(run);
        if (applied.Created) OpenChartWindow(std::move(applied.Created), true);
        else active->SetModified(true);
    } catch (const std::exception& e) {
        ui_->ShowMessage({"Pattern Template Search", e.what(), MessageType::Error});
        return false;
    }
    if (!run.Result.SavedTemplate.empty())
        ui_->ShowMessage({"Pattern Template Search", "Saved the template as " + run.Result.SavedTemplate.string(),
                          MessageType::Information});
    RefreshMainWindow();
    return true;
}

bool TMainForm::NewMultiPatternChart() {
    // Unlike the template search, RunMultiPattern runs directly and not as an operation, so its
    // exceptions are caught and shown here.
    if (!projects_->Current()) return false;
    static QPointer<TMultiChartSourceDialog> dialog;
    if (!dialog) dialog = new TMultiChartSourceDialog(QStringLiteral("Pattern"), TFileKind::PSX, this);
    TMultiPatternRequest request;
    if (!dialog->Choose(*this, request.Charts, request.Project)) return false;
    try {
        TMultiPatternResult result = RunMultiPattern(request);
        OpenChartWindow(std::unique_ptr<TWavesifterResultData>(std::move(result.Chart)), true);
    } catch (const std::exception& e) {
        ui_->ShowMessage({"Create Multi Pattern Chart", e.what(), MessageType::Error});
        return false;
    }
    RefreshMainWindow();
    return true;
}

} // namespace ws::ui
