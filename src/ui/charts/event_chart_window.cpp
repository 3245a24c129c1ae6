/*
 * Wires an event or multi-event chart document to its window. The toolbar actions run a dialog,
 * hand the chosen change to the TEventChartEditor, and then mark the window modified and refresh
 * the bars and table through Edited or ItemsChanged. Marking an event takes two presses: the first
 * picks a type and takes the cursor time as the start, the second ends the event at the cursor
 * time. Steps that add or remove events, or delete a type, stop the scratch table writer first,
 * since that thread reads rows while it runs. Saving snapshots the editor and the operation
 * history before the change report is appended, so a failed save can put both back.
 */
#include "ui/charts/event_chart_window.h"

#include <QAction>
#include <QDialog>
#include <QToolBar>

#include "charts/event_signal_chart_data.h"
#include "events/event_chart_editor.h"
#include "project/scratch_table.h"
#include "project/wavesifter_project.h"
#include "ui/charts/document_chart_window.h"
#include "ui/charts/event_table_sources.h"
#include "ui/charts/interval_bars_plottable.h"
#include "ui/dialogs/event_definition_delete_window.h"
#include "ui/dialogs/event_definition_edit_window.h"
#include "ui/dialogs/manage_new_event_window.h"
#include "ui/dialogs/pattern_operation_window.h"
#include "ui/dialogs/select_event_window.h"
#include "ui/dialogs/table_export_gui.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
// Names are in definition order, so position k in a dialog means definition k.
std::vector<std::string> TypeNames(const TEventDocument& chart) {
    std::vector<std::string> names;
    for (int32_t k = 0; k < chart.EventDefinitionCount(); ++k) names.push_back(chart.EventDefinition(k)->Name);
    return names;
}
} // namespace

// multi_ is true when the document is also a TMultiEventChartData. It picks the caption wording
// and suppresses the subtitle.
TEventChartWindow::TEventChartWindow(TMainForm& main, TEventDocument* document,
                                     std::unique_ptr<TWavesifterResultData> owned)
    : TIntervalChartWindow(main, document, std::move(owned)),
      events_(document),
      multi_(dynamic_cast<TMultiEventChartData*>(document) != nullptr),
      editor_(std::make_unique<TEventChartEditor>(*document)) {
    Tools tools;
    AddTools(tools);
    QToolBar* bar = ToolBar();
    bar->addSeparator();
    markAction_ = bar->addAction(QStringLiteral("Mark an Event"), this, &TEventChartWindow::MarkEvent);
    markAction_->setCheckable(true);
    markAction_->setToolTip(QStringLiteral("Mark an event from the cursor: press at its start, then at its end"));
    removeAction_ = bar->addAction(QStringLiteral("Remove Selected Event"), this, &TEventChartWindow::RemoveSelectedEvent);
    editTypesAction_ = bar->addAction(QStringLiteral("Edit event types"), this, &TEventChartWindow::EditEventTypes);
    deleteTypeAction_ = bar->addAction(QStringLiteral("Delete Event Type"), this, &TEventChartWindow::DeleteEventType);
    // Only a confirmed operations dialog refreshes the bars and table.
    operationsAction_ = bar->addAction(QStringLiteral("Event Operations"), this, [this] {
        if (ShowPatternOperationWindow(*this)) ItemsChanged();
    });
    operationsAction_->setObjectName(QStringLiteral("TypeOperationsAction"));
    exportAction_ = bar->addAction(QStringLiteral("Export Events"), this, [this] { ShowEventExportDialog(*this); });
}

TEventChartWindow::~TEventChartWindow() = default;

// The kind is read from the document on each call rather than cached.
uint16_t TEventChartWindow::CommandCapabilities() const {
    return TDocumentChartWindow::CapabilitiesOfKind(events_->Kind());
}

QString TEventChartWindow::StatisticsCommandHint() const {
    return TDocumentChartWindow::StatisticsHintOfKind(events_->Kind());
}

// table_ keeps a raw pointer to the source, whose ownership passes to SetTableSource, so
// RowAtOrBefore can reach its time index. It stays nullptr until the table is built.
void TEventChartWindow::BuildDataTable() {
    auto source = std::make_unique<TEventTableSource>(*events_);
    table_ = source.get();
    SetTableSource(std::move(source), "EventT_", EventScratchColumns());
}

void TEventChartWindow::UpdateCaption() {
    const QString file = FileNameOf();
    const QString kind = multi_ ? QStringLiteral("Multi Event Chart") : QStringLiteral("Event Chart");
    setWindowTitle(kind + QStringLiteral(" (") + file + QLatin1Char(')'));
    // d0 may be null, so every use below checks it.
    const TSignalDefinition* d0 = events_->Definition(0);
    if (events_->HasFileName()) {
        // A chart opened outside a project has no project name in front.
        QString title = events_->Project() ? QPath(events_->Project()->FileName().filename()) + QStringLiteral(" - ") : QString();
        title += multi_ ? QStringLiteral("Multi event chart - ") : QStringLiteral("Event chart - ");
        SetDocumentTitle(title + (d0 ? Q(d0->GroupName()) : QString()) + QStringLiteral(" - ") + file);
    } else {
        SetDocumentTitle(kind + QStringLiteral(" (Unsaved)"));
    }
    // Only single-event charts show the first signal's description as a subtitle.
    plot_->SetSubTitle(d0 && !multi_ ? Q(d0->Description) : QString());
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

int32_t TEventChartWindow::ItemCount() const { return events_->EventCount(); }
const TData* TEventChartWindow::Item(int32_t index) const { return events_->Event(index); }

TIntervalChartWindow::TBarTypes TEventChartWindow::Types() const {
    TBarTypes t;
    for (int32_t k = 0; k < events_->EventDefinitionCount(); ++k) {
        t.Names.push_back(events_->EventDefinition(k)->Name);
        t.Colors.push_back(events_->EventDefinition(k)->Color);
    }
    return t;
}

// Returns -1 before the table is built, the same value the index gives for "no row".
int TEventChartWindow::RowAtOrBefore(double time) const { return table_ ? table_->RowAtOrBefore(time) : -1; }

// Shared tail of the edit tools whose changes go through the editor.
void TEventChartWindow::Edited() {
    SetModified(true);
    // Deleting the type being marked ends the marking.
    markAction_->setChecked(editor_->Marking());
    // Removing stays disabled while a marking is open, so the list does not change between the two
    // presses.
    removeAction_->setEnabled(!editor_->Marking());
    ItemsChanged();
}

// --- Mark an Event ---

std::optional<std::string> TEventChartWindow::AskNewEventType() {
    // Returns the new name so the select dialog can use it. On cancel or an empty name it returns
    // nullopt, and no type is added.
    TManageNewEventWindow dialog(false, std::string(), NewEventTypeParameter, 0, this);
    if (main_.Ui().ExecDialog(&dialog) != QDialog::Accepted || dialog.Name().empty()) return std::nullopt;
    editor_->AddEventType(dialog.Name(), dialog.Parameter(), dialog.Color());
    SetModified(true);
    ItemsChanged();  // a new lane
    return dialog.Name();
}

// If no marking is open, this press chooses a type and starts the event at the cursor. If a
// marking is open, it finishes the event at the cursor.
void TEventChartWindow::MarkEvent() {
    if (!editor_->Marking()) {
        TSelectEventWindow dialog(TypeNames(*events_), editor_->PreselectedType(), [this] { return AskNewEventType(); },
                                  this);
        const bool ok = main_.Ui().ExecDialog(&dialog) == QDialog::Accepted;
        // Clicking a checkable action toggles it, so whenever the dialog is cancelled or
        // StartMarking refuses, the action is unchecked again.
        if (ok && dialog.Position() >= 0 && editor_->StartMarking(dialog.Position(), plot_->CursorTime())) {
            main_.Ui().ShowMessage({"Mark an Event", MarkingHint, MessageType::Information});
            markAction_->setChecked(true);
            removeAction_->setEnabled(false);
        } else {
            markAction_->setChecked(false);
        }
        return;
    }
    // The writer must stop before FinishMarking changes the event list it reads.
    StopTableWriter();
    const int32_t row = editor_->FinishMarking(plot_->CursorTime());
    markAction_->setChecked(false);
    removeAction_->setEnabled(true);
    SetModified(true);
    if (row < 0) return;  // the end lay at or before the start: nothing added
    ItemsChanged();
    // row is the new event's place in the list, so the table selects the event just added.
    SelectRowQuietly(row);
}

// --- Remove Selected Event ---

void TEventChartWindow::RemoveSelectedEvent() {
    const int row = SelectedRow();
    if (row < 0 || events_->EventCount() == 0) return;
    // Stops the writer before the list shrinks under it.
    StopTableWriter();
    if (!editor_->RemoveEvent(row)) return;
    Edited();
    // Keeps the selection in range. For example, removing row 4 of 5 leaves 4 events, so row 3,
    // the new last row, is selected.
    SelectRowQuietly(std::min(row, events_->EventCount() - 1));
}

// --- Types ---

void TEventChartWindow::EditEventTypes() {
    std::vector<TTypeFields> types;
    for (int32_t k = 0; k < events_->EventDefinitionCount(); ++k) {
        const TEventDefinition* d = events_->EventDefinition(k);
        types.push_back({d->Name, d->Description, d->Color});
    }
    TEventDefinitionEditWindow dialog(std::move(types), this);
    // A negative position means no type was chosen.
    if (main_.Ui().ExecDialog(&dialog) != QDialog::Accepted || dialog.Position() < 0) return;
    const TTypeFields f = dialog.Fields();
    // A refused edit leaves the window unmodified and the actions as they were.
    if (!editor_->EditEventType(dialog.Position(), f.Name, f.Parameter, f.Color)) return;
    Edited();
}

void TEventChartWindow::DeleteEventType() {
    TEventDefinitionDeleteWindow dialog(TypeNames(*events_), this);
    if (main_.Ui().ExecDialog(&dialog) != QDialog::Accepted || dialog.Position() < 0) return;
    StopTableWriter();
    if (!editor_->DeleteEventType(dialog.Position())) return;
    Edited();
}

// --- Saving ---

void TEventChartWindow::BeforeSave() {
    // Both the editor and the history are copied before AppendChangeReport changes them, because
    // SaveFailed restores both.
    beforeSave_ = std::make_unique<TEventChartEditor>(*editor_);
    historyBeforeSave_ = events_->OperationHistory();
    editor_->AppendChangeReport();
}

void TEventChartWindow::SaveFailed() {
    // The chart is as it was before "Save Chart": no report in its history, the edits still pending.
    if (!beforeSave_) return;
    // The move empties beforeSave_, so a second SaveFailed without a new BeforeSave does nothing.
    events_->OperationHistory() = historyBeforeSave_;
    editor_ = std::move(beforeSave_);
}

} // namespace ws::ui
