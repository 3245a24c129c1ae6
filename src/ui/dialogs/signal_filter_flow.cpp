/*
 * Runs one signal filter menu command end to end: it checks that the active chart window holds a
 * signal the command accepts, asks for the parameters in that command's dialog, and packs them
 * into a `compute` function. The function then runs as a task on the operation's thread, and the
 * resulting chart opens in a new window. Each dialog is made once, kept as a named child of the
 * main window, and reused by later runs of the same command. Parameters are copied into the
 * `compute` closure when the dialog closes, so the task never reads the dialog. The document's
 * operation history is settled on the calling thread before the task starts.
 */
#include "ui/dialogs/signal_filter_flow.h"

#include <QString>

#include <algorithm>
#include <memory>

#include "actions/action_signal.h"
#include "app/clean_signal.h"
#include "app/filter_signal.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "model/signal_definition.h"
#include "numerics/smoothing.h"
#include "ui/charts/master_chart_form.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/dialogs/signal_filter_dialogs.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"

namespace ws::ui {

namespace {

using FC = TSignalFilterCommand;

// Smoothing, round off and the spike filter need the active window to be a signal chart window
// itself. The other commands accept any chart window whose document is a signal document.
bool IsWindowFilter(FC c) { return c == FC::Smoothing || c == FC::RoundOff || c == FC::SingleSpikeFilter; }

// The dialog of a kind, made on first use as a child of the main window and kept for the run.
template <class D, class... Args>
D* DialogOf(TMainForm& main, const QString& name, Args... args) {
    // `findChild` looks for a dialog by both type and object name, so two commands that share a
    // dialog class but have different names get separate instances. Butterworth low and high pass
    // are an example.
    if (auto* d = main.findChild<D*>(name)) return d;
    // The constructor arguments come first and the main window is the parent, so the dialog lives
    // as long as the main window.
    auto* d = new D(args..., &main);
    d->setObjectName(name);
    return d;
}

// Maps a filter command to the filter type its dialog and `TFilterParameters` expect, for example
// `KaiserHighPass` to `KaiserHigh`. `ButterworthLowPass`, and any command without a case, fall to
// `ButterLow`.
TFilterType FilterTypeOf(FC c) {
    switch (c) {
    case FC::ButterworthHighPass: return TFilterType::ButterHigh;
    case FC::ButterworthBandPass: return TFilterType::ButterBand;
    case FC::FirLowPass: return TFilterType::FirLow;
    case FC::FirHighPass: return TFilterType::FirHigh;
    case FC::KaiserLowPass: return TFilterType::KaiserLow;
    case FC::KaiserHighPass: return TFilterType::KaiserHigh;
    default: return TFilterType::ButterLow;
    }
}

// The signal document of the active window, when it gives a signal the command can take.
TSignalDocument* ActiveSignalDocument(TMainForm& main, FC c) {
    TMasterChartForm* active = main.ActiveChartWindow();
    if (!active) return nullptr;
    if (IsWindowFilter(c) && !qobject_cast<TSignalChartWindow*>(active)) return nullptr;
    auto* document = dynamic_cast<TSignalDocument*>(active->GetDocument());
    if (!document) return nullptr;
    // Reading the signal is a probe: a document whose signal cannot be taken throws `Error`, which
    // counts as "no signal" and leads to the caller's error message.
    try {
        TakeActionSignal(*document, 0);
    } catch (const Error&) {
        return nullptr;
    }
    return document;
}

// Asks for the parameters; false when cancelled. compute then runs on the operation's thread.
bool AskAndPrepare(TMainForm& main, FC c, TSignalDocument& document,
                   std::function<TSignalActionResult(const TSignalActionTarget&)>& compute) {
    // Each case returns false as soon as its dialog is cancelled, leaving `compute` unset. The
    // closures capture the parameters by value, so later edits in the reused dialog do not change
    // a task already prepared.
    switch (c) {
    case FC::ButterworthLowPass:
    case FC::ButterworthHighPass:
    case FC::ButterworthBandPass: {
        auto* d = DialogOf<TButterworthFilterDialog>(main, SignalFilterActionName(c) + QStringLiteral("Dialog"), FilterTypeOf(c));
        if (!d->Run()) return false;
        TFilterParameters p;
        d->Fill(p);
        compute = [p](const TSignalActionTarget& t) { return FilterSignalChart({t, p}).Action; };
        return true;
    }
    // The FIR filters open no dialog: only the filter type is set, and every other field keeps the
    // default of a fresh `TFilterParameters`.
    case FC::FirLowPass:
    case FC::FirHighPass: {
        TFilterParameters p;
        p.Type = FilterTypeOf(c);
        compute = [p](const TSignalActionTarget& t) { return FilterSignalChart({t, p}).Action; };
        return true;
    }
    case FC::KaiserLowPass:
    case FC::KaiserHighPass: {
        auto* d = DialogOf<TKaiserFilterDialog>(main, SignalFilterActionName(c) + QStringLiteral("Dialog"), FilterTypeOf(c));
        if (!d->Run()) return false;
        TFilterParameters p;
        d->Fill(p);
        compute = [p](const TSignalActionTarget& t) { return FilterSignalChart({t, p}).Action; };
        return true;
    }
    case FC::MovingAverageCentral:
    case FC::MovingAveragePrevious: {
        const bool central = c == FC::MovingAverageCentral;
        auto* d = DialogOf<TMovingAverageDialog>(main, SignalFilterActionName(c) + QStringLiteral("Dialog"), central);
        if (!d->Run()) return false;
        TMovingAverageRequest r;
        r.Central = central;
        r.Window = d->WindowLength()->value();
        // The previous-window variant always uses one pass, whatever the repetitions field holds.
        r.Repeats = central ? d->Repetitions()->value() : 1;
        compute = [r](const TSignalActionTarget& t) {
            TMovingAverageRequest request = r;
            request.Target = t;
            return MovingAverageChart(request);
        };
        return true;
    }
    case FC::Smoothing: {
        auto* d = DialogOf<TSmoothingFilterWindowForm>(main, SignalFilterActionName(c) + QStringLiteral("Dialog"));
        // The resolution is worked out from the current signal's values before every opening,
        // because the reused dialog may last have served another signal.
        d->SetResolution(SignalResolution(TakeActionSignal(document, 0).Values));
        if (!d->Run()) return false;
        TSmoothRequest r;
        d->Fill(r.Smoothing);
        compute = [r](const TSignalActionTarget& t) {
            TSmoothRequest request = r;
            request.Target = t;
            return SmoothSignalChart(request);
        };
        return true;
    }
    case FC::RoundOff: {
        auto* d = DialogOf<TRoundOffSignalChart>(main, SignalFilterActionName(c) + QStringLiteral("Dialog"));
        const TActionSignal input = TakeActionSignal(document, 0);
        // This is the largest value, not the largest magnitude. For values {-5, 2} it is 2, and an
        // empty signal gives 0.
        const double largest =
            input.Values.empty() ? 0 : *std::max_element(input.Values.begin(), input.Values.end());
        // A signal without a definition is treated as having 0 decimals.
        d->SetSignal(input.Definition ? input.Definition->Decimals : 0, largest, RoundOffStartsFloating(input));
        if (!d->Run()) return false;
        TRoundOffRequest r;
        d->Fill(r.RoundOff);
        compute = [r](const TSignalActionTarget& t) {
            TRoundOffRequest request = r;
            request.Target = t;
            return RoundOffSignalChart(request);
        };
        return true;
    }
    case FC::SingleSpikeFilter: {
        auto* d = DialogOf<TSingleSpikeFilterGUI>(main, SignalFilterActionName(c) + QStringLiteral("Dialog"));
        // The dialog is reset before each opening, so choices from an earlier run do not carry
        // over.
        d->ResetForOpening();
        if (!d->Run()) return false;
        TDespikeRequest r;
        d->Fill(r.Spike);
        compute = [r](const TSignalActionTarget& t) {
            TDespikeRequest request = r;
            request.Target = t;
            return DespikeSignalChart(request).Action;
        };
        return true;
    }
    }
    // Reached only for a command value outside the named ones.
    return false;
}

// Used as the task title and as the caption of the failure message. Any value without a case is
// shown as "Filter".
const char* OperationName(FC c) {
    switch (c) {
    case FC::ButterworthLowPass: return "Low Pass Filter";
    case FC::ButterworthHighPass: return "High Pass Filter";
    case FC::ButterworthBandPass: return "Band Pass Filter";
    case FC::FirLowPass: return "FIR Low Pass Filter";
    case FC::FirHighPass: return "FIR High Pass Filter";
    case FC::KaiserLowPass: return "Kaiser Low Pass Filter";
    case FC::KaiserHighPass: return "Kaiser High Pass Filter";
    case FC::MovingAverageCentral: return "Moving Average Filter";
    case FC::MovingAveragePrevious: return "Moving Window Integral";
    case FC::Smoothing: return "Smoothing Filter";
    case FC::RoundOff: return "Round Off";
    case FC::SingleSpikeFilter: return "Single Spike Filter";
    }
    return "Filter";
}

} // namespace

// Also forms each dialog's object name, e.g. "FilterSmoothing" plus "Dialog", which is how
// `DialogOf` finds a command's dialog again.
QString SignalFilterActionName(TSignalFilterCommand command) {
    switch (command) {
    case FC::ButterworthLowPass: return QStringLiteral("FilterButterworthLowPass");
    case FC::ButterworthHighPass: return QStringLiteral("FilterButterworthHighPass");
    case FC::ButterworthBandPass: return QStringLiteral("FilterButterworthBandPass");
    case FC::FirLowPass: return QStringLiteral("FilterFirLowPass");
    case FC::FirHighPass: return QStringLiteral("FilterFirHighPass");
    case FC::KaiserLowPass: return QStringLiteral("FilterKaiserLowPass");
    case FC::KaiserHighPass: return QStringLiteral("FilterKaiserHighPass");
    case FC::MovingAverageCentral: return QStringLiteral("FilterMovingAverageCentral");
    case FC::MovingAveragePrevious: return QStringLiteral("FilterMovingAveragePrevious");
    case FC::Smoothing: return QStringLiteral("FilterSmoothing");
    case FC::RoundOff: return QStringLiteral("FilterRoundOff");
    case FC::SingleSpikeFilter: return QStringLiteral("FilterSingleSpike");
    }
    return {};
}

bool RunSignalFilter(TMainForm& main, TSignalFilterCommand command) {
    TSignalDocument* document = ActiveSignalDocument(main, command);
    if (!document) {
        // The spike filter gives no message when there is no usable signal; the other commands
        // show one of two texts.
        if (command == FC::SingleSpikeFilter) return false;
        const char* text = IsWindowFilter(command) ? "Invalid child window type" : "Error";
        main.Ui().ShowMessage({"Error", text, MessageType::Error});
        return false;
    }
    std::function<TSignalActionResult(const TSignalActionTarget&)> compute;
    if (!AskAndPrepare(main, command, *document, compute)) return false;
    // Logger data builds its history on first use: settled here, on the thread that owns the document.
    document->OperationHistory();
    TSignalActionTarget target;
    target.Document = document;
    std::unique_ptr<TSignalChartData> chart;
    // The task writes `chart` through the by-reference capture. That is valid because
    // `RunTaskFlow` returns only after the task has finished, failed or been cancelled.
    const TOperationOutcome outcome =
        main.RunTaskFlow(OperationName(command), {{"Filtering", [&] { chart = compute(target).Chart; }}});
    if (outcome.Kind == TOperationOutcomeKind::Failed) {
        main.Ui().ShowMessage({OperationName(command), outcome.Message, MessageType::Error});
        return false;
    }
    // A cancelled run, or a computation that produced no chart, returns false without any message.
    if (outcome.Kind == TOperationOutcomeKind::Cancelled || !chart) return false;
    // The chart's ownership passes to the new window. The result is true only when a window was
    // actually opened.
    return main.OpenChartWindow(std::unique_ptr<TWavesifterResultData>(std::move(chart)), true) != nullptr;
}

} // namespace ws::ui
