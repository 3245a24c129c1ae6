/*
 * Turns a signal menu command into a finished chart window. RunSignalArithmetic checks that the
 * active window holds a signal, AskAndPrepare shows the command's reusable dialog and packs its
 * answers into a Compute closure, and the closure then runs inside the main form's task flow with
 * the target document filled in. Any chart it returns opens in a new window. Dialogs live as named
 * children of the main form, so their inputs persist between runs.
 */
#include "ui/dialogs/signal_arithmetic_flow.h"

#include <QString>

#include <functional>
#include <memory>

#include "actions/action_signal.h"
#include "app/signal_arithmetic.h"
#include "app/signal_correlation.h"
#include "app/signal_transform.h"
#include "app/unit_catalogue.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "model/signal_definition.h"
#include "model/signal_definition_manager.h"
#include "project/project_manager.h"
#include "ui/charts/master_chart_form.h"
#include "ui/dialogs/signal_arithmetic_dialogs.h"
#include "ui/dialogs/period_frame.h"
#include "ui/dialogs/signal_definition_editor_form.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"

namespace ws::ui {

namespace {

using AC = TSignalArithmeticCommand;

template <class D, class... Args>
D* DialogOf(TMainForm& main, const QString& name, Args&&... args) {
    // The first call creates the dialog parented to main and names it; later calls find it by that
    // name and ignore args. Divide, for example, always reuses "OperationDivideDialog".
    if (auto* d = main.findChild<D*>(name)) return d;
    auto* d = new D(std::forward<Args>(args)..., &main);
    d->setObjectName(name);
    return d;
}

// "<-" of the unit panels: the unit settings, then the list is refilled.
TSelectUnitPanel::EditUnits EditUnitsOf(TMainForm& main) {
    // Each call edits the data root's catalogue in a fresh unit settings dialog; it returns the
    // unit it was given, so the panel reselects that unit after its refill when the unit is still
    // listed.
    return [&main](const SignalUnitPtr& selected) {
        TUnitCatalogueEditor catalogue = DataRootUnitCatalogue(main.DataRoot());
        TSignalDefinitionEditorForm dialog(&main);
        dialog.Edit(catalogue, main.Ui(), selected);
        return selected;
    };
}

TArithmeticOp OpOf(AC c) {
    switch (c) {
    case AC::Add: return TArithmeticOp::Add;
    case AC::Multiply: return TArithmeticOp::Multiply;
    case AC::Divide: return TArithmeticOp::Divide;
    // Every command other than Add, Multiply and Divide maps to Subtract; AskAndPrepare calls this
    // only for the four arithmetic commands.
    default: return TArithmeticOp::Subtract;
    }
}

// Add, for example, gives "OperationAddDialog".
QString DialogName(AC c) { return SignalArithmeticActionName(c) + QStringLiteral("Dialog"); }

const char* OperationName(AC c) {
    switch (c) {
    case AC::Add: return "Add Signals";
    case AC::Subtract: return "Subtract Signals";
    case AC::Multiply: return "Multiply Signals";
    case AC::Divide: return "Divide Signals";
    case AC::Correlation: return "Signal Correlation";
    case AC::Scale: return "Scale Filter";
    case AC::Square: return "Square";
    case AC::Average: return "Average";
    case AC::RateOfChange: return "Rate Of Change";
    case AC::Derivative: return "Derivative";
    }
    return "Signal Processing";
}

TSignalDocument* ActiveSignalDocument(TMainForm& main) {
    TMasterChartForm* active = main.ActiveChartWindow();
    if (!active) return nullptr;
    auto* document = dynamic_cast<TSignalDocument*>(active->GetDocument());
    if (!document) return nullptr;
    try {
        // TakeActionSignal serves as a probe: a document that yields no signal makes it throw
        // Error, and that window counts as none.
        TakeActionSignal(*document, 0);
    } catch (const Error&) {
        return nullptr;
    }
    return document;
}

// The chosen second chart, loaded in full; nullptr after telling why it could not be.
TSignalDocument* LoadSecond(TMainForm& main, TSecondSignalDialog& dialog, const char* operation) {
    // A listed entry that is not a TSignalDocument gives nullptr without any message.
    auto* chosen = dynamic_cast<TSignalDocument*>(dialog.SelectedDocument());
    if (!chosen) return nullptr;
    try {
        // Listed charts may be summarised; a failed full reload is reported under the operation's
        // name.
        if (!chosen->IsFullyLoaded()) chosen->ReloadFully();
    } catch (const std::exception& e) {
        main.Ui().ShowMessage({operation, e.what(), MessageType::Error});
        return nullptr;
    }
    return chosen;
}

using Compute = std::function<std::unique_ptr<TWavesifterResultData>(const TSignalActionTarget&)>;

// Asks for the parameters; false when cancelled or the second chart cannot be loaded.
bool AskAndPrepare(TMainForm& main, AC c, TSignalDocument& document, Compute& compute) {
    const TActionSignal input = TakeActionSignal(document, 0);
    // A signal without a definition gives a null unit, and Scale below then presets 0 decimals.
    const SignalUnitPtr inputUnit = input.Definition ? input.Definition->Unit : nullptr;
    switch (c) {
    case AC::Add:
    case AC::Subtract:
    case AC::Multiply:
    case AC::Divide: {
        auto* d = DialogOf<TSignalArithmeticDialog>(main, DialogName(c), OpOf(c), SignalDefinitionManager(),
                                                    EditUnitsOf(main));
        // The list and the unit are refreshed on every run, because the reused dialog may still
        // show another input's charts.
        d->FillSignals(main.Projects().Current(), document);
        d->SetInputUnit(inputUnit);
        if (!d->Run()) return false;
        TSignalDocument* second = LoadSecond(main, *d, OperationName(c));
        if (!second) return false;
        TArithmeticRequest r;
        d->Fill(r.Arithmetic);
        r.WithDocument = second;
        // The request is captured by value and copied again on each call, so the closure can run
        // with any target without altering the stored parameters.
        compute = [r](const TSignalActionTarget& t) -> std::unique_ptr<TWavesifterResultData> {
            TArithmeticRequest request = r;
            request.Target = t;
            return std::move(ArithmeticSignalChart(request).Action.Chart);
        };
        return true;
    }
    case AC::Correlation: {
        auto* d = DialogOf<TCorrelationDialog>(main, DialogName(c));
        d->FillSignals(main.Projects().Current(), document);
        if (!d->Run()) return false;
        TSignalDocument* second = LoadSecond(main, *d, OperationName(c));
        if (!second) return false;
        TCorrelationRequest r;
        r.WithDocument = second;
        r.Period = d->Period()->Period();
        compute = [r](const TSignalActionTarget& t) -> std::unique_ptr<TWavesifterResultData> {
            TCorrelationRequest request = r;
            request.Target = t;
            return std::move(CorrelateSignalCharts(request).Chart);
        };
        return true;
    }
    case AC::Scale: {
        auto* d = DialogOf<TScaleDialog>(main, DialogName(c), SignalDefinitionManager(), EditUnitsOf(main));
        d->SetInput(inputUnit, input.Definition ? input.Definition->Decimals : 0);
        if (!d->Run()) return false;
        TTransformRequest r;
        r.Transform.Op = TTransformOp::Scale;
        d->Fill(r.Transform.Scale);
        compute = [r](const TSignalActionTarget& t) -> std::unique_ptr<TWavesifterResultData> {
            TTransformRequest request = r;
            request.Target = t;
            return std::move(TransformSignalChart(request).Chart);
        };
        return true;
    }
    // These four transforms take no parameters, so no dialog is shown and the command goes
    // straight to computing.
    case AC::Square:
    case AC::Average:
    case AC::RateOfChange:
    case AC::Derivative: {
        TTransformRequest r;
        r.Transform.Op = c == AC::Square ? TTransformOp::Square
                         : c == AC::Average ? TTransformOp::Average
                         : c == AC::RateOfChange ? TTransformOp::RateOfChange
                                                 : TTransformOp::Derivative;
        compute = [r](const TSignalActionTarget& t) -> std::unique_ptr<TWavesifterResultData> {
            TTransformRequest request = r;
            request.Target = t;
            return std::move(TransformSignalChart(request).Chart);
        };
        return true;
    }
    }
    // Reached only for a value outside the enumerators handled above.
    return false;
}

} // namespace

QString SignalArithmeticActionName(TSignalArithmeticCommand command) {
    switch (command) {
    case AC::Add: return QStringLiteral("OperationAdd");
    case AC::Subtract: return QStringLiteral("OperationSubtract");
    case AC::Multiply: return QStringLiteral("OperationMultiply");
    case AC::Divide: return QStringLiteral("OperationDivide");
    case AC::Correlation: return QStringLiteral("OperationCorrelation");
    case AC::Scale: return QStringLiteral("FilterScale");
    case AC::Square: return QStringLiteral("FilterSquare");
    case AC::Average: return QStringLiteral("FilterAverage");
    case AC::RateOfChange: return QStringLiteral("FilterRateOfChange");
    case AC::Derivative: return QStringLiteral("FilterDerivative");
    }
    return {};
}

bool RunSignalArithmetic(TMainForm& main, TSignalArithmeticCommand command) {
    TSignalDocument* document = ActiveSignalDocument(main);
    if (!document) {
        main.Ui().ShowMessage({"Error", "Error", MessageType::Error});
        return false;
    }
    Compute compute;
    if (!AskAndPrepare(main, command, *document, compute)) return false;
    // Logger data builds its history on first use: settled here, on the thread that owns the document.
    document->OperationHistory();
    TSignalActionTarget target;
    target.Document = document;
    std::unique_ptr<TWavesifterResultData> chart;
    const TOperationOutcome outcome =
        main.RunTaskFlow(OperationName(command), {{"Computing", [&] { chart = compute(target); }}});
    if (outcome.Kind == TOperationOutcomeKind::Failed) {
        // Only a failure shows a message, with the text the task flow gives back.
        main.Ui().ShowMessage({OperationName(command), outcome.Message, MessageType::Error});
        return false;
    }
    // A cancelled run or a use case that returned no chart ends silently with false.
    if (outcome.Kind == TOperationOutcomeKind::Cancelled || !chart) return false;
    // True only when a window was opened for the chart.
    return main.OpenChartWindow(std::move(chart), true) != nullptr;
}

} // namespace ws::ui
