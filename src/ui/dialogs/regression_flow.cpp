/*
 * Runs the comparison commands from the main window. Each takes the active chart's document,
 * reuses a named dialog owned by the main form and turns the accepted choices into a request. It
 * then runs the request through RunTaskFlow and opens the built chart; Compare Signals calls its
 * use case directly. Helpers check the active document, save and fully load a chosen second chart,
 * and map an outcome to a message or an opened window. The scatter commands skip the operation and
 * open a scatter window from series paired by position.
 */
#include "ui/dialogs/regression_flow.h"

#include <QPointer>

#include "app/band_compare.h"
#include "app/compare_signals.h"
#include "app/curve_fit.h"
#include "app/regression.h"
#include "charts/overlay_chart_data.h"
#include "charts/signal_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "operations/operation.h"
#include "operations/series_chart.h"
#include "project/wavesifter_project.h"
#include "ui/charts/master_chart_form.h"
#include "ui/charts/scatter_chart_window.h"
#include "ui/dialogs/band_compare_dialog.h"
#include "ui/dialogs/compare_signals_dialog.h"
#include "ui/dialogs/regression_dialog.h"
#include "ui/dialogs/chart_creation_progress_window.h"
#include "ui/main/main_form.h"
#include "ui/main/project_pickers.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

// Looks the dialog up by type and object name among the main form's children. Only when none
// exists is it made from args, with main as parent, so later calls get the same dialog with its
// last entries and ignore args.
template <class D, class... Args>
D* DialogOf(TMainForm& main, const QString& name, Args... args) {
    if (auto* d = main.findChild<D*>(name)) return d;
    auto* d = new D(args..., &main);
    d->setObjectName(name);
    return d;
}

// The active window's signal document with at least one signal; nullptr (and a message) otherwise.
TSignalDocument* ActiveSignals(TMainForm& main, const char* command) {
    TMasterChartForm* active = main.ActiveChartWindow();
    auto* document = active ? dynamic_cast<TSignalDocument*>(active->GetDocument()) : nullptr;
    // A document that is no signal document, or one without definitions or arrays, is refused with
    // an error message.
    if (!document || document->DefinitionCount() == 0 || document->ArrayCount() == 0) {
        main.Ui().ShowMessage({command, "Invalid child window type", MessageType::Error});
        return nullptr;
    }
    return document;
}

// The chosen chart, saved first when it is open and modified, and loaded in full. nullptr when the
// user declined to save.
TSignalDocument* ChosenChart(TMainForm& main, TWavesifterResultData* chosen) {
    if (!chosen) return nullptr;
    // The question is asked only for an open window with unsaved changes; a closed or saved chart
    // goes straight to loading.
    if (TMasterChartForm* window = main.FindChartWindow(chosen); window && window->HasUnsavedChanges()) {
        const DialogButton answer = main.Ui().Ask(
            {"File modified", "File is currently open and modified, do you wish to save it now?", MessageType::Confirmation},
            OkCancelButtons());
        // Cancel or a failed save stops the command without a further message.
        if (answer != DialogButton::Ok || !window->SaveChart()) return nullptr;
    }
    if (!chosen->IsFullyLoaded()) chosen->ReloadFully();
    // The cast yields nullptr for a chosen document that is no signal document, and callers treat
    // that like a decline.
    return dynamic_cast<TSignalDocument*>(chosen);
}

bool Finish(TMainForm& main, const char* name, const TOperationOutcome& outcome,
            std::unique_ptr<TWavesifterResultData> chart) {
    // Only failure shows a message; a cancelled run or a missing chart returns false silently.
    if (outcome.Kind == TOperationOutcomeKind::Failed) {
        main.Ui().ShowMessage({name, outcome.Message, MessageType::Error});
        return false;
    }
    if (outcome.Kind == TOperationOutcomeKind::Cancelled || !chart) return false;
    return OpenBuiltChart(main, std::move(chart)) != nullptr;
}

QString OwnPath(const TSignalDocument& d) { return d.HasFileName() ? QPath(d.FileName()) : QString(); }

} // namespace

bool RunRegressionCommand(TMainForm& main) {
    TSignalDocument* a = ActiveSignals(main, "Regression");
    if (!a) return false;
    // ActiveSignals succeeded only with an active window, so active is non-null here. The command
    // ends when EnsureSaved returns false.
    if (TMasterChartForm* active = main.ActiveChartWindow(); !active->EnsureSaved()) return false;
    // true gives the panel its second-signal list; it takes effect only when the dialog is first
    // made.
    auto* dialog = DialogOf<TFunctionRegressionForm>(main, QStringLiteral("RegressionDialog"), true);
    dialog->Fill(a->Project(), OwnPath(*a));
    if (main.Ui().ExecDialog(dialog) != QDialog::Accepted) return false;
    TSignalDocument* b = ChosenChart(main, dialog->SelectedDocument());
    if (!b) return false;
    a->OperationHistory();
    b->OperationHistory();
    TRegressionRequest request;
    request.DocumentA = a;
    request.DocumentB = b;
    request.Period = dialog->Period();
    // Without a project, the coefficients go beside the first chart's file; without either,
    // CoefficientFolder keeps its default.
    if (a->Project()) request.CoefficientFolder = a->Project()->ProjectDirectory();
    else if (a->HasFileName()) request.CoefficientFolder = a->FileName().parent_path();
    // The coefficient file is written (and listed in the project, which lives on this thread) only
    // after the run ended well, so a cancel leaves none behind.
    request.WriteCoefficientFile = false;
    TRegressionRun run(request);
    TRegressionResult result;
    // The steps run in order on the shared run object, and result is assigned only in the
    // finalizing step.
    const TOperationOutcome outcome =
        main.RunTaskFlow(RegressionOperationName, {{StepValidateInput, [&] { run.Validate(); }},
                                                   {StepInitializing, [&] { run.Initialize(); }},
                                                   {StepRegressionCalculation, [&] { run.Calculate(); }},
                                                   {std::string(), [&] { run.AppendHistory(); }, false},
                                                   {StepFinalizing, [&] { result = run.Finish(); }}});
    // A write error is shown and the chart is not opened.
    if (outcome.Kind == TOperationOutcomeKind::Completed && result.Chart) {
        try {
            WriteCoefficientFile(result.CoefficientText, result.CoefficientFile.parent_path(), a->Project());
        } catch (const std::exception& e) {
            main.Ui().ShowMessage({"Regression", e.what(), MessageType::Error});
            return false;
        }
    }
    if (!Finish(main, "Regression", outcome, std::move(result.Chart))) return false;
    // Skipped parts are reported, as information, only after the chart has opened.
    if (const std::string skipped = RegressionSkipsText(result.Analysis.Skips); !skipped.empty())
        main.Ui().ShowMessage({"Regression", skipped, MessageType::Information});
    return true;
}

bool RunCurveFitCommand(TMainForm& main) {
    TSignalDocument* source = ActiveSignals(main, "Regression Curve Fit");
    if (!source) return false;
    // A separate object name keeps the curve fit panel, made without the second-signal list, apart
    // from the regression's.
    auto* dialog = DialogOf<TFunctionRegressionForm>(main, QStringLiteral("CurveFitDialog"), false);
    dialog->Fill(source->Project(), OwnPath(*source));
    if (main.Ui().ExecDialog(dialog) != QDialog::Accepted) return false;
    source->OperationHistory();
    TCurveFitRequest request;
    request.Document = source;
    request.Period = dialog->Period();
    TCurveFitResult result;
    const TOperationOutcome outcome =
        main.RunTaskFlow("Regression Curve Fit", {{"Calculating Data", [&] { result = RunCurveFit(request); }}});
    return Finish(main, "Regression Curve Fit", outcome, std::move(result.Chart));
}

bool RunBandCompareCommand(TMainForm& main) {
    TSignalDocument* source = ActiveSignals(main, "Level/Band Compare");
    if (!source) return false;
    auto* dialog = DialogOf<TFunctionBandCompareForm>(main, QStringLiteral("BandCompareDialog"));
    if (main.Ui().ExecDialog(dialog) != QDialog::Accepted) return false;
    TBandCompareRequest request;
    QString reason;
    // Parameters are checked after the dialog closes. An invalid entry is shown with the dialog's
    // reason, and nothing is run.
    if (!dialog->Parameters(request.Parameters, reason)) {
        main.Ui().ShowMessage({"Level/Band Compare", reason.toStdString(), MessageType::Error});
        return false;
    }
    source->OperationHistory();
    request.Target.Document = source;
    std::unique_ptr<TSignalChartData> chart;
    const TOperationOutcome outcome = main.RunTaskFlow(
        "Level/Band Compare", {{"Calculating Statistics", [&] { chart = BandCompareChart(request).Action.Chart; }}});
    return Finish(main, "Level/Band Compare", outcome, std::move(chart));
}

bool RunCompareSignalsCommand(TMainForm& main) {
    TMasterChartForm* active = main.ActiveChartWindow();
    auto* source = active ? dynamic_cast<TSignalChartData*>(active->GetDocument()) : nullptr;
    // Unlike the other commands, an unsuitable window ends this one without a message.
    if (!source || source->DefinitionCount() == 0) return false;
    if (!active->EnsureSaved()) return false;
    auto* dialog = DialogOf<TCompareSignalsWindow>(main, QStringLiteral("CompareSignalsDialog"));
    // The dialog gets the file stem as this chart's name, and the chart's first definition.
    dialog->Fill(source->Project(), OwnPath(*source), QPath(source->FileName().stem()), source->Definition(0));
    if (main.Ui().ExecDialog(dialog) != QDialog::Accepted) return false;
    TSignalDocument* other = ChosenChart(main, dialog->SelectedDocument());
    if (!other) return false;
    TCompareSignalsRequest request;
    QString reason;
    if (!dialog->Parameters(request.Parameters, reason)) {
        main.Ui().ShowMessage({"Compare Signals", reason.toStdString(), MessageType::Error});
        return false;
    }
    source->OperationHistory();
    other->OperationHistory();
    request.Document = source;
    request.OtherDocument = other;
    TCompareSignalsResult result;
    // This use case runs on this thread without RunTaskFlow, so its exceptions are caught here and
    // shown.
    try {
        result = CompareSignalsChart(request);
    } catch (const std::exception& e) {
        main.Ui().ShowMessage({"Compare Signals", e.what(), MessageType::Error});
        return false;
    }
    return OpenBuiltChart(main, std::unique_ptr<TWavesifterResultData>(std::move(result.Chart))) != nullptr;
}

TScatterChartForm* RunScatterCommand(TMainForm& main, bool threeD) {
    TMasterChartForm* active = main.ActiveChartWindow();
    TWavesifterResultData* document = active ? active->GetDocument() : nullptr;
    if (!document || SeriesCountOfDocument(*document) == 0) return nullptr;
    const DataSeriesPtr first = SeriesOfDocument(*document, 0);
    // One picker is kept across calls. QPointer turns null if the picker is deleted, and then a
    // new one is made under main.
    static QPointer<TSelectDataSeriesFromProjectFrame> picker;
    if (!picker) picker = new TSelectDataSeriesFromProjectFrame(&main);
    const DataSeriesListPtr picked =
        picker->PickSeries(main.Projects(), threeD ? QStringLiteral("Select Z axis data") : QStringLiteral("Select Y axis data"), true);
    // A null or empty pick, or a null first item, opens nothing.
    if (!picked || picked->GetCount() == 0 || !picked->GetItem(0)) return nullptr;
    const DataSeriesPtr other = picked->GetItem(0);
    const QString firstName = Q(first->GetName()), otherName = Q(other->GetName());
    if (threeD) {
        // Each 3D point takes the time and value from the first series and the value at the same
        // position from the picked one.
        TScatterSeries points = TripleByPosition(first->GetTimes(), first->GetValues(), other->GetValues());
        points.Color = OverlayPaletteColor(0);
        return ShowScatterWindow(main, new TScatterChartForm(QStringLiteral("Scatter 3D"), std::move(points),
                                                             {QStringLiteral("Time"), firstName, otherName}));
    }
    // The 2D series pairs the two series' values by position and is named after the picked one.
    TScatterSeries points = PairByPosition(first->GetValues(), other->GetValues());
    points.Title = other->GetName();
    points.Color = OverlayPaletteColor(0);
    std::vector<TScatterSeries> series;
    series.push_back(std::move(points));
    return ShowScatterWindow(main, new TScatterChartForm(QStringLiteral("Scatter 2D"), std::move(series), firstName, otherName));
}

TScatterChartForm* ShowRegressionScatter(TMainForm& main, const TSignalDocument& regression, bool aOverB) {
    std::vector<TScatterSeries> series = RegressionScatter(regression, aOverB);
    // With aOverB, the second definition is the x axis and the first the y axis; otherwise the
    // other way round. The regression document needs at least two definitions.
    const TSignalDefinition* x = regression.Definition(aOverB ? 1 : 0);
    const TSignalDefinition* y = regression.Definition(aOverB ? 0 : 1);
    return ShowScatterWindow(main, new TScatterChartForm(aOverB ? QStringLiteral("Scatter A/B") : QStringLiteral("Scatter B/A"),
                                                         std::move(series), Q(x->AxisCaption()), Q(y->AxisCaption())));
}

} // namespace ws::ui
