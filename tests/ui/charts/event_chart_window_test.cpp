// The event chart window on a chart made by the event detection the command-line tool runs: its bars
// and rows, the table and the cursor in step, and an editing round trip (mark an event with a new
// type, remove one, rename a type, delete a type, save, reopen) whose chart and history match what
// `event-edit` writes for the same edits.
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <cmath>

#include "app/event_editing.h"
#include "app/multi_event.h"
#include "core/date_time.h"
#include "events/event_chart_editor.h"
#include "support/event_pattern_charts.h"
#include "support/workbench_fixture.h"
#include "ui/charts/chart_table_model.h"
#include "ui/charts/document_chart_window.h"
#include "ui/charts/event_chart_window.h"
#include "ui/charts/interval_bars_plottable.h"
#include "ui/dialogs/color_button.h"
#include "ui/dialogs/event_definition_delete_window.h"
#include "ui/dialogs/event_definition_edit_window.h"
#include "ui/dialogs/manage_new_event_window.h"
#include "ui/dialogs/multi_chart_source_dialog.h"
#include "ui/dialogs/select_event_window.h"
#include "ui/main/qt_util.h"

using namespace ws;
using namespace ws::ui;
namespace fs = std::filesystem;

namespace {
// 01.06.2009 12:00:00 is day 39965.5; the fixture's points are one minute apart.
constexpr double Noon = 39965.5;
constexpr double Minute = 1.0 / 1440;
double At(int minute) { return Noon + minute * Minute; }

TEventChartWindow* OpenEventWindow(TMainForm& w, const fs::path& file) {
    return qobject_cast<TEventChartWindow*>(w.OpenChartWindow(wstest::OpenChart(file), true));
}

// The pixel centre of bar `index` in its lane.
QPointF BarCentre(TEventChartWindow* c, int32_t index) {
    const TEventData& e = *c->Document()->Event(index);
    TChartPlot* plot = c->GetChart();
    return {plot->xAxis->coordToPixel((e.Start + e.End) / 2), plot->yAxis2->coordToPixel(e.Type)};
}
} // namespace

class TestEventChartWindow : public QObject {
    Q_OBJECT
private slots:
    void showsBarsRowsAndKeepsTheTableWithTheCursor() {
        wstest::Workbench wb;
        const fs::path file = wb.root.parent_path() / "a.ESX";
        wstest::DetectLevelEvents(wb.root, file, wb.w.Ui());
        TEventChartWindow* c = OpenEventWindow(wb.w, file);
        QVERIFY(c);
        c->SubWindow()->resize(1000, 600);
        c->GetChart()->replot(QCustomPlot::rpImmediateRefresh);

        QCOMPARE(c->windowTitle(), QStringLiteral("Event Chart (a.ESX)"));
        // Bits 3, 4, 5 and 7: 8 + 16 + 32 + 128.
        QCOMPARE(c->CommandCapabilities(), uint16_t(184));
        QCOMPARE(c->StatisticsCommandHint(), QStringLiteral("Event Period Statistics"));

        // Four events in two lanes (TL2 = 0, TL1 = 1), coloured as their types say.
        TEventDocument& doc = *c->Document();
        QCOMPARE(doc.EventCount(), 4);
        TIntervalBarsPlottable* bars = c->Bars();
        QCOMPARE(bars->BarCount(), 4);
        QCOMPARE(int(bars->TypeColors().size()), 2);
        for (int32_t t = 0; t < 2; ++t)
            QCOMPARE(bars->TypeColors()[size_t(t)], FromBgr(uint32_t(doc.EventDefinition(t)->Color)));
        QVERIFY(bars->LastRectCount() > 0);
        // The right axis names the lanes.
        QVERIFY(c->GetChart()->yAxis2->visible());
        auto lanes = qSharedPointerDynamicCast<QCPAxisTickerText>(c->GetChart()->yAxis2->ticker());
        QVERIFY(lanes);
        QCOMPARE(lanes->ticks().value(0), QStringLiteral("TL2"));
        QCOMPARE(lanes->ticks().value(1), QStringLiteral("TL1"));

        // Rows in event order, with the table's columns.
        const TChartTableModel* m = c->TableModel();
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Event Type"));
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("TL1"));
        QCOMPARE(m->data(m->index(1, 1)).toString(), QStringLiteral("TL2"));
        QCOMPARE(m->data(m->index(1, 3)).toString(), QStringLiteral("01.06.2009 12:01:00"));
        QCOMPARE(m->data(m->index(3, 4)).toString(), QStringLiteral("01.06.2009 12:05:00"));
        // Amplitude of TL2 12:01-12:03: values 1, 5, 5 from the point at the start to the one at the end,
        // |5 - 1| = 4; computed when shown and kept in the event.
        ResultDataPtr stored = wstest::OpenChart(file);
        QVERIFY(std::isnan(double(dynamic_cast<TEventDocument&>(*stored).Event(1)->AmplitudeValue())));
        QCOMPARE(m->data(m->index(1, 7)).toString().toDouble(), 4.0);
        QCOMPARE(double(doc.Event(1)->AmplitudeValue()), 4.0);

        // A row moves the cursor to the event's start.
        c->ChooseRow(2);
        QVERIFY(SameTime(c->GetChart()->CursorTime(), At(3)));
        QCOMPARE(c->SelectedRow(), 2);
        // A click on a bar chooses its row (and the cursor goes to its start).
        c->ClickChart(BarCentre(c, 1));
        QCOMPARE(c->SelectedRow(), 1);
        QVERIFY(SameTime(c->GetChart()->CursorTime(), At(1)));
        // A click beside every lane chooses nothing.
        c->ClickChart(QPointF(c->GetChart()->xAxis->coordToPixel(At(2)), c->GetChart()->yAxis2->coordToPixel(5)));
        QCOMPARE(c->SelectedRow(), 1);
        // Moving the cursor selects the last event that started at or before it: 12:04 is event 4's start.
        c->GetChart()->SetCursorTime(At(4));
        QCOMPARE(c->SelectedRow(), 3);
        c->GetChart()->SetCursorTime(At(2));
        QCOMPARE(c->SelectedRow(), 1);
        QVERIFY(!c->HasUnsavedChanges());
    }

    void editingRoundTripMatchesTheCommandLineEdit() {
        wstest::Workbench wb;
        const fs::path dir = wb.root.parent_path();
        wstest::DetectLevelEvents(wb.root, dir / "a.ESX", wb.w.Ui());
        fs::copy_file(dir / "a.ESX", dir / "b.ESX");
        fs::copy_file(dir / "a.ESX", dir / "c.ESX");

        // The same edits as event-edit c.ESX --new-type Dive,Depth,clRed --add Dive,@2,@5 --remove 1
        // --edit-type TL2,High --delete-type TL1.
        TEventEditingRequest request;
        request.Chart = dir / "c.ESX";
        request.Edits = {{TEventEditKind::NewType, "Dive,Depth,clRed"},
                         {TEventEditKind::Add, "Dive,@2,@5"},
                         {TEventEditKind::Remove, "1"},
                         {TEventEditKind::EditType, "TL2,High"},
                         {TEventEditKind::DeleteType, "TL1"}};
        RunEventEditing(request);

        TEventChartWindow* c = OpenEventWindow(wb.w, dir / "b.ESX");
        QVERIFY(c);
        // The user fills each dialog as it comes.
        int selectSeen = 0;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            if (auto* s = qobject_cast<TSelectEventWindow*>(d)) {
                ++selectSeen;
                QCOMPARE(s->List()->count(), 2);
                QCOMPARE(s->Position(), 0);  // no type chosen yet: the first
                s->NewTypeButton()->click();  // runs "New event", which appends and selects Dive
                QCOMPARE(s->List()->count(), 3);
                QCOMPARE(s->Position(), 2);
            } else if (auto* n = qobject_cast<TManageNewEventWindow*>(d)) {
                QCOMPARE(n->windowTitle(), QStringLiteral("New event"));
                QCOMPARE(n->ParameterEdit()->text(), QStringLiteral("Manual"));
                n->NameEdit()->setText(QStringLiteral("Dive"));
                n->ParameterEdit()->setText(QStringLiteral("Depth"));
                n->ColorButton()->SetColor(0x0000FF);  // clRed
            } else if (auto* e = qobject_cast<TEventDefinitionEditWindow*>(d)) {
                e->SetPosition(0);
                QCOMPARE(e->NameEdit()->text(), QStringLiteral("TL2"));
                e->NameEdit()->setText(QStringLiteral("High"));
            } else if (auto* x = qobject_cast<TEventDefinitionDeleteWindow*>(d)) {
                QCOMPARE(x->List()->item(1)->text(), QStringLiteral("TL1"));
                x->SetPosition(1);
            }
        };

        // Mark an Event: from the point at 12:02 to the one at 12:05.
        c->GetChart()->SetCursorTime(At(2));
        c->MarkEvent();
        QCOMPARE(selectSeen, 1);
        QVERIFY(c->Editor().Marking());
        QVERIFY(c->MarkAction()->isChecked());
        QVERIFY(!c->RemoveAction()->isEnabled());
        QVERIFY(wstest::Messages(wb.w).contains(QString::fromLatin1(MarkingHint)));
        c->GetChart()->SetCursorTime(At(5));
        c->MarkEvent();
        QVERIFY(!c->MarkAction()->isChecked());
        QVERIFY(c->RemoveAction()->isEnabled());
        // Inserted after the two events starting at or before 12:02; three lanes now.
        QCOMPARE(c->Document()->EventCount(), 5);
        QCOMPARE(c->TableModel()->rowCount(), 5);
        QCOMPARE(c->Bars()->BarCount(), 5);
        QCOMPARE(c->TableModel()->data(c->TableModel()->index(2, 1)).toString(), QStringLiteral("Dive"));
        QCOMPARE(c->Bars()->TypeColors()[2], QColor(255, 0, 0));
        QVERIFY(c->HasUnsavedChanges());

        // Remove Selected Event: row 1.
        c->ChooseRow(0);
        c->RemoveSelectedEvent();
        QCOMPARE(c->TableModel()->rowCount(), 4);
        c->EditEventTypes();
        c->DeleteEventType();
        // High 12:01-12:03, Dive 12:02-12:05, High 12:04-12:05 in two lanes.
        QCOMPARE(c->Bars()->BarCount(), 3);
        QCOMPARE(int(c->Bars()->TypeColors().size()), 2);
        QCOMPARE(c->TableModel()->data(c->TableModel()->index(0, 1)).toString(), QStringLiteral("High"));

        QVERIFY(c->SaveChart());
        QVERIFY(!c->HasUnsavedChanges());
        // A second save without an edit writes no second report.
        const size_t lines = c->Document()->OperationHistory().size();
        c->SetModified(true);
        QVERIFY(c->SaveChart());
        QCOMPARE(c->Document()->OperationHistory().size(), lines);

        ResultDataPtr fromWindow = wstest::OpenChart(dir / "b.ESX");
        ResultDataPtr fromCli = wstest::OpenChart(dir / "c.ESX");
        auto& w = dynamic_cast<TEventDocument&>(*fromWindow);
        auto& r = dynamic_cast<TEventDocument&>(*fromCli);
        QCOMPARE(w.EventDefinitionCount(), 2);
        QCOMPARE(w.EventDefinitionCount(), r.EventDefinitionCount());
        for (int32_t t = 0; t < w.EventDefinitionCount(); ++t) {
            QCOMPARE(w.EventDefinition(t)->Name, r.EventDefinition(t)->Name);
            QCOMPARE(w.EventDefinition(t)->Description, r.EventDefinition(t)->Description);
            QCOMPARE(w.EventDefinition(t)->Color, r.EventDefinition(t)->Color);
        }
        QCOMPARE(w.EventDefinition(1)->Name, std::string("Dive"));
        QCOMPARE(w.EventDefinition(1)->Color, 0x0000FF);
        QCOMPARE(w.EventCount(), 3);
        QCOMPARE(w.EventCount(), r.EventCount());
        for (int32_t i : {0, w.EventCount() - 1}) {
            QCOMPARE(w.Event(i)->Type, r.Event(i)->Type);
            QVERIFY(SameTime(w.Event(i)->Start, r.Event(i)->Start));
            QVERIFY(SameTime(w.Event(i)->End, r.Event(i)->End));
        }
        QVERIFY(SameTime(w.Event(0)->Start, At(1)));
        QVERIFY(SameTime(w.Event(2)->End, At(5)));
        // The same history line for line; the report's entries name each chart's own file.
        QVERIFY(wstest::HistoryLines(w.OperationHistory()) == wstest::HistoryLines(r.OperationHistory()));
        bool reported = false;
        for (const auto& h : w.OperationHistory())
            if (h.Text == "The following changes were saved:") {
                reported = true;
                QCOMPARE(h.Source, std::string("b.ESX"));
            }
        QVERIFY(reported);
        c->SetModified(false);
    }

    void aCancelledSaveTakesTheReportBack() {
        wstest::Workbench wb;
        const fs::path dir = wb.root.parent_path();
        wstest::DetectLevelEvents(wb.root, dir / "a.ESX", wb.w.Ui());
        TEventChartWindow* c = OpenEventWindow(wb.w, dir / "a.ESX");
        QVERIFY(c);
        const size_t before = c->Document()->OperationHistory().size();
        c->ChooseRow(0);
        c->RemoveSelectedEvent();
        // A folder in the chart file's place: the save fails and the report is taken back.
        fs::remove(dir / "a.ESX");
        fs::create_directories(dir / "a.ESX" / "in the way");
        QVERIFY(!c->SaveChart());
        fs::remove_all(dir / "a.ESX");
        QCOMPARE(c->Document()->OperationHistory().size(), before);
        QVERIFY(c->Editor().Modified());
        QCOMPARE(c->Editor().Removed(1), 1);
        QVERIFY(c->HasUnsavedChanges());
        // Saved now, the report is written once.
        QVERIFY(c->SaveChart());
        QVERIFY(c->Document()->OperationHistory().size() > before);
    }

    // Two event charts of the fixture combined (as `multi-event a.ESX b.ESX`): two signals, the types
    // 1TL2, 1TL1, 2TL2, 2TL1 and eight events. A marked event is appended as the last row; the table
    // gives its amplitude from the signal its type belongs to and keeps it in the event.
    void multiEventChartShowsBothSignalsAndAppendsMarkedEvents() {
        wstest::Workbench wb;
        const fs::path dir = wb.root.parent_path();
        wstest::DetectLevelEvents(wb.root, dir / "a.ESX", wb.w.Ui());
        wstest::DetectLevelEvents(wb.root, dir / "b.ESX", wb.w.Ui());
        TMultiEventRequest request;
        request.Charts = {dir / "a.ESX", dir / "b.ESX"};
        request.Output = dir / "m.MEX";
        RunMultiEvent(request, wb.w.Ui());

        TEventChartWindow* c = OpenEventWindow(wb.w, dir / "m.MEX");
        QVERIFY(c);
        QVERIFY(c->IsMultiEvent());
        QCOMPARE(c->windowTitle(), QStringLiteral("Multi Event Chart (m.MEX)"));
        QCOMPARE(c->CommandCapabilities(), uint16_t(184));
        QCOMPARE(c->GetChart()->Series().size(), 2);
        QCOMPARE(c->Bars()->BarCount(), 8);
        QCOMPARE(int(c->Bars()->TypeColors().size()), 4);
        QCOMPARE(c->TableModel()->rowCount(), 8);

        wb.a.BeforeConfirm = [](QDialog* d) {
            if (auto* s = qobject_cast<TSelectEventWindow*>(d)) {
                QCOMPARE(s->List()->item(3)->text(), QStringLiteral("2TL1"));
                s->SetPosition(3);
            }
        };
        c->GetChart()->SetCursorTime(At(2));
        c->MarkEvent();
        c->GetChart()->SetCursorTime(At(4));
        c->MarkEvent();
        TEventDocument& doc = *c->Document();
        QCOMPARE(doc.EventCount(), 9);
        QCOMPARE(doc.Event(8)->Type, 3);
        // Signal 2 (the same values): 5 at 12:02, 5 at 12:03, 1 at 12:04, |5 - 1| = 4.
        const TChartTableModel* m = c->TableModel();
        QCOMPARE(m->rowCount(), 9);
        QCOMPARE(m->data(m->index(8, 1)).toString(), QStringLiteral("2TL1"));
        QCOMPARE(m->data(m->index(8, 7)).toString().toDouble(), 4.0);
        QCOMPARE(double(doc.Event(8)->AmplitudeValue()), 4.0);
        QCOMPARE(c->Editor().Added(3), 1);
        QVERIFY(c->HasUnsavedChanges());
        c->SetModified(false);
    }

    // "Multi Event Chart" on the tool bar: enabled once the project holds two event charts, the source
    // dialog lists them, OK needs two checked, and the chart opens unsaved in a multi-event window with
    // the types and events the command line's multi-event chart has.
    void multiEventChartFromTheToolBar() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        wb.OpenSample("Trip.DAT", 50);
        const fs::path dir = wb.root.parent_path();
        wstest::DetectLevelEvents(wb.root, dir / "a.ESX", w.Ui());
        wstest::DetectLevelEvents(wb.root, dir / "b.ESX", w.Ui());
        QVERIFY(!w.Command(Cmd::MultiEventChart)->isEnabled());
        w.AddFilesToProject({QString::fromStdString((dir / "a.ESX").string()),
                             QString::fromStdString((dir / "b.ESX").string())});
        QVERIFY(w.Command(Cmd::MultiEventChart)->isEnabled());

        QString title;
        int listed = -1;
        bool okWithOne = true;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* s = qobject_cast<TMultiChartSourceDialog*>(d);
            if (!s) return;
            title = s->windowTitle();
            listed = s->SourceList()->count();
            s->SourceList()->item(0)->setCheckState(Qt::Checked);
            okWithOne = s->OkButton()->isEnabled();
            s->SourceList()->item(1)->setCheckState(Qt::Checked);
        };
        w.Command(Cmd::MultiEventChart)->trigger();
        QCOMPARE(title, QStringLiteral("Create Multi Event Chart"));
        QCOMPARE(listed, 2);
        QVERIFY(!okWithOne);
        auto* c = qobject_cast<TEventChartWindow*>(w.ActiveChartWindow());
        QVERIFY(c);
        QVERIFY(c->IsMultiEvent());
        QVERIFY(!c->GetDocument()->HasFileName());
        QCOMPARE(c->Bars()->BarCount(), 8);  // four events of each chart (see the fixture)

        TMultiEventRequest request;
        request.Charts = {dir / "a.ESX", dir / "b.ESX"};
        request.Output = dir / "m.MEX";
        const TMultiEventResult file = RunMultiEvent(request, w.Ui());
        const TEventDocument& made = *c->Document();
        QCOMPARE(made.EventDefinitionCount(), file.Types);
        QCOMPARE(made.EventCount(), file.Events);
        auto reference = wstest::OpenChart(dir / "m.MEX");
        const auto* expected = dynamic_cast<const TEventDocument*>(reference.get());
        QVERIFY(expected);
        for (int32_t t = 0; t < made.EventDefinitionCount(); ++t)
            QCOMPARE(made.EventDefinitions().Get(t)->Name, expected->EventDefinitions().Get(t)->Name);
        for (int32_t e : {0, made.EventCount() - 1}) {
            QCOMPARE(made.Event(e)->Type, expected->Event(e)->Type);
            QCOMPARE(made.Event(e)->Start, expected->Event(e)->Start);
            QCOMPARE(made.Event(e)->End, expected->Event(e)->End);
        }
        c->SetModified(false);
    }
};

QTEST_MAIN(TestEventChartWindow)
#include "event_chart_window_test.moc"
