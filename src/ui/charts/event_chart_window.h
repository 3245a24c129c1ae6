#pragma once
// The event chart window (ESX) and the multi-event chart window (MEX): the signal(s) with the event
// bars under them in their types' colours, the event table, and the editing tools "Mark an Event",
// "Remove Selected Event", "Edit event types", "Delete Event Type" and "Event Operations". The data
// effects of every gesture are TEventChartEditor's; the window keeps one per chart, and its change
// report goes into the history when the chart is saved.
#include <memory>

#include "model/history_entry.h"
#include "ui/charts/interval_chart_window.h"

namespace ws {
class TEventDocument;
class TEventChartEditor;
}

namespace ws::ui {

class TEventTableSource;

class TEventChartWindow : public TIntervalChartWindow {
    Q_OBJECT
public:
    TEventChartWindow(TMainForm& main, TEventDocument* document, std::unique_ptr<TWavesifterResultData> owned);
    ~TEventChartWindow() override;

    void BuildDataTable() override;
    void UpdateCaption() override;
    uint16_t CommandCapabilities() const override;
    QString StatisticsCommandHint() const override;

    TEventDocument* Document() const { return events_; }
    TEventChartEditor& Editor() const { return *editor_; }
    bool IsMultiEvent() const { return multi_; }

    // The tools, as their buttons run them.
    void MarkEvent();
    void RemoveSelectedEvent();
    void EditEventTypes();
    void DeleteEventType();

    QAction* MarkAction() const { return markAction_; }
    QAction* RemoveAction() const { return removeAction_; }
    QAction* EditTypesAction() const { return editTypesAction_; }
    QAction* DeleteTypeAction() const { return deleteTypeAction_; }
    QAction* OperationsAction() const { return operationsAction_; }
    QAction* ExportAction() const { return exportAction_; }

protected:
    int32_t ItemCount() const override;
    const TData* Item(int32_t index) const override;
    TBarTypes Types() const override;
    int RowAtOrBefore(double time) const override;
    void BeforeSave() override;
    void SaveFailed() override;

private:
    std::optional<std::string> AskNewEventType();
    void Edited();

    TEventDocument* events_;
    bool multi_;
    std::unique_ptr<TEventChartEditor> editor_;
    // The edit state and history before the change report was added, while a save is running.
    std::unique_ptr<TEventChartEditor> beforeSave_;
    THistoryList historyBeforeSave_;
    TEventTableSource* table_ = nullptr;
    QAction* markAction_ = nullptr;
    QAction* removeAction_ = nullptr;
    QAction* editTypesAction_ = nullptr;
    QAction* deleteTypeAction_ = nullptr;
    QAction* operationsAction_ = nullptr;
    QAction* exportAction_ = nullptr;
};

} // namespace ws::ui
