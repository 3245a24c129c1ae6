/*
 * Runs the heart commands and "Set Sampling Rate" against the active chart window. Each run finds
 * the window's signal document, asks the command's dialog for its parameters and packs them into a
 * request. It hands a closure that builds the chart to the main window's task flow, then opens the
 * finished chart with OpenBuiltChart. Dialogs live as named children of the main window, so each
 * one keeps its last values between runs. The document's operation history is settled before the
 * task flow starts.
 */
#include "ui/dialogs/heart_tools_flow.h"

#include <QString>

#include <functional>
#include <memory>

#include "actions/action_signal.h"
#include "app/heart_tools.h"
#include "app/resample_signal.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "ui/charts/master_chart_form.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/dialogs/pulse_detection_dialog.h"
#include "ui/dialogs/sampling_rate_dialog.h"
#include "ui/dialogs/chart_creation_progress_window.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"

namespace ws::ui {

namespace {

using HC = THeartCommand;

// The dialog of a kind, made on first use as a child of the main window and kept for the run.
template <class D>
D* DialogOf(TMainForm& main, const QString& name) {
    // The lookup is by type and object name, so a later call with the same name gets the dialog
    // made the first time instead of a second one.
    if (auto* d = main.findChild<D*>(name)) return d;
    auto* d = new D(&main);
    d->setObjectName(name);
    return d;
}

// The signal document of the active window when its first signal can be taken.
TSignalDocument* ActiveSignalDocument(TMainForm& main, bool signalChartOnly) {
    TMasterChartForm* active = main.ActiveChartWindow();
    if (!active) return nullptr;
    if (signalChartOnly && !qobject_cast<TSignalChartWindow*>(active)) return nullptr;
    auto* document = dynamic_cast<TSignalDocument*>(active->GetDocument());
    if (!document) return nullptr;
    try {
        // The taken signal is thrown away; the call only checks that signal 0 can be taken, and
        // any Error makes the window count as having no signal.
        TakeActionSignal(*document, 0);
    } catch (const Error&) {
        return nullptr;
    }
    return document;
}

// Gives the caption of the task flow and the title of its failure message; a value outside the
// four cases gives "Error".
const char* OperationName(HC c) {
    switch (c) {
    case HC::PulseDetection: return "Pulse Detection";
    case HC::PulsePerMinute: return "Beat Per Minute";
    case HC::BurstOverlay: return "Burst overlay";
    case HC::SetSamplingRate: return "Set Sampling Rate";
    }
    return "Error";
}

} // namespace

// A value outside the four cases gives an empty string.
QString HeartCommandName(THeartCommand command) {
    switch (command) {
    case HC::PulseDetection: return QStringLiteral("PulseDetection");
    case HC::PulsePerMinute: return QStringLiteral("PulsePerMinute");
    case HC::BurstOverlay: return QStringLiteral("BurstOverlay");
    case HC::SetSamplingRate: return QStringLiteral("SetSamplingRate");
    }
    return {};
}

bool RunHeartCommand(TMainForm& main, THeartCommand command) {
    // Only "Set Sampling Rate" insists on a signal chart window, and only it stays silent when no
    // usable document is found.
    const bool retiming = command == HC::SetSamplingRate;
    TSignalDocument* document = ActiveSignalDocument(main, retiming);
    if (!document) {
        if (!retiming) main.Ui().ShowMessage({"Error", "Error", MessageType::Error});
        return false;
    }
    TSignalActionTarget target;
    target.Document = document;
    // The chart to open, made on the operation's thread.
    std::function<std::unique_ptr<TWavesifterResultData>()> compute;
    switch (command) {
    case HC::PulseDetection: {
        auto* d = DialogOf<TPulseDetection>(main, QStringLiteral("PulseDetectionDialog"));
        if (!d->Run()) return false;
        TPulseDetectionRequest r;
        r.Target = target;
        r.LimitPercent = d->LimitPercent();
        // The request is captured by value, so the closure does not depend on this local.
        // Ownership of the result's Chart passes into the returned pointer.
        compute = [r] { return std::unique_ptr<TWavesifterResultData>(PulseDetectionSignalChart(r).Chart.release()); };
        break;
    }
    case HC::PulsePerMinute:
    case HC::BurstOverlay: {
        THeartOverlayRequest r;
        r.Target = target;
        // One request type serves both commands; only the tool differs.
        r.Tool = command == HC::PulsePerMinute ? THeartOverlayTool::BeatsPerMinute : THeartOverlayTool::BurstOverlay;
        compute = [r] { return std::unique_ptr<TWavesifterResultData>(HeartOverlayChart(r).Chart.release()); };
        break;
    }
    case HC::SetSamplingRate: {
        // The first signal is taken again to read its first time as the dialog's default start. A
        // signal with no points ends the command before the dialog opens.
        const TActionSignal input = TakeActionSignal(*document, 0);
        if (input.Count() == 0) return false;
        auto* d = DialogOf<TSetSamplingRateWindow>(main, QStringLiteral("SetSamplingRateDialog"));
        d->SetStart(input.Times.front());
        if (!d->Run()) return false;
        TResampleRequest r;
        r.Target = target;
        r.Start = d->Start();
        r.Interval = d->Interval();
        r.Unit = d->Unit();
        compute = [r] { return std::unique_ptr<TWavesifterResultData>(ResampleSignalChart(r).Chart.release()); };
        break;
    }
    }
    // Logger data builds its history on first use: settled here, on the thread that owns the document.
    document->OperationHistory();
    std::unique_ptr<TWavesifterResultData> chart;
    const TOperationOutcome outcome =
        main.RunTaskFlow(OperationName(command), {{"Computing", [&] { chart = compute(); }}});
    if (outcome.Kind == TOperationOutcomeKind::Failed) {
        main.Ui().ShowMessage({OperationName(command), outcome.Message, MessageType::Error});
        return false;
    }
    // A cancelled run, or one that produced no chart, ends quietly, while a failure reports
    // outcome.Message under the operation's name.
    if (outcome.Kind == TOperationOutcomeKind::Cancelled || !chart) return false;
    // True only when OpenBuiltChart returns a window for the chart.
    return OpenBuiltChart(main, std::move(chart)) != nullptr;
}

} // namespace ws::ui
