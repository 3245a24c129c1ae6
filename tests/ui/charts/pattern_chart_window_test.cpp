// The pattern chart window on a chart made by the event-pattern search the command-line tool runs
// (`patterns` over the alternating events A B A B A B): its bars and rows, and an editing round trip
// (rename a type, remove an occurrence, delete a type after "Confirm delete", add an occurrence by
// hand, save, reopen) whose chart and history match the same edits made by the pattern editing core.
#include <QMenu>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>

#include <cmath>

#include "charts/pattern_chart_data.h"
#include "core/date_time.h"
#include "model/signal_definition_manager.h"
#include "patterns/pattern_editing.h"
#include "support/event_pattern_charts.h"
#include "support/workbench_fixture.h"
#include "ui/charts/chart_table_model.h"
#include "ui/charts/interval_bars_plottable.h"
#include "ui/charts/pattern_chart_window.h"
#include "ui/dialogs/event_definition_edit_window.h"
#include "ui/main/qt_util.h"

using namespace ws;
using namespace ws::ui;
namespace fs = std::filesystem;

namespace {
// The alternating chart's signal: one point a minute from day 45000, 101 points.
constexpr double Base = 45000.0;
double AtMinute(int k) { return Base + k / 1440.0; }

TPatternChartWindow* OpenPatternWindow(TMainForm& w, const fs::path& file) {
    return qobject_cast<TPatternChartWindow*>(w.OpenChartWindow(wstest::OpenChart(file), true));
}

// The entry of the "Add Pattern" menu for a type: the type itself, or its first component.
QAction* AddEntry(TPatternChartWindow* c, int32_t type) {
    c->FillTypeMenus();
    QAction* a = c->AddMenu()->actions().value(type);
    if (a && a->menu()) return a->menu()->actions().value(0);
    return a;
}
} // namespace

class TestPatternChartWindow : public QObject {
    Q_OBJECT
private slots:
    void editingRoundTripMatchesThePatternEditingCore() {
        wstest::Workbench wb;
        const fs::path dir = wb.root.parent_path();
        wstest::WriteAlternatingEventChart(dir / "ev.ESX", 6);
        wstest::SearchPatterns(wb.root, dir / "ev.ESX", dir / "p.PSX");
        fs::copy_file(dir / "p.PSX", dir / "q.PSX");

        TPatternChartWindow* c = OpenPatternWindow(wb.w, dir / "p.PSX");
        QVERIFY(c);
        QCOMPARE(c->windowTitle(), QStringLiteral("Pattern Chart (p.PSX)"));
        // Bits 3, 4, 6 and 7: 8 + 16 + 64 + 128.
        QCOMPARE(c->CommandCapabilities(), uint16_t(216));
        TPatternDocument& doc = *c->Document();
        // Five pattern types with eleven occurrences, as the search report of this chart says.
        QCOMPARE(doc.PatternDefinitionCount(), 5);
        QCOMPARE(doc.PatternCount(), 11);
        QCOMPARE(c->Bars()->BarCount(), 11);
        QCOMPARE(c->TableModel()->rowCount(), 11);
        QCOMPARE(int(c->Bars()->TypeColors().size()), 5);
        for (int32_t t = 0; t < 5; ++t)
            QCOMPARE(c->Bars()->TypeColors()[size_t(t)], FromBgr(uint32_t(doc.PatternDefinition(t)->Color)));
        QCOMPARE(c->TableModel()->data(c->TableModel()->index(0, 1)).toString(),
                 Q(doc.PatternDefinition(doc.Pattern(0)->Type)->Name));
        QCOMPARE(c->AddMenu()->actions().size(), 5);
        QCOMPARE(c->DeleteMenu()->actions().size(), 5);

        // The reference: the same edits through the pattern editing core on the copy.
        ResultDataPtr refData = wstest::OpenChart(dir / "q.PSX");
        auto& ref = dynamic_cast<TPatternDocument&>(*refData);
        const std::string deletedName = ref.PatternDefinition(4)->Name;
        const TPatternDefinition& t0 = *ref.PatternDefinition(0);
        EditPatternType(ref, 0, "Renamed", t0.Description, t0.Color);
        RemovePatternOccurrence(ref, 0);
        DeletePatternType(ref, 4);
        const std::optional<int32_t> component =
            ref.PatternDefinition(1)->OccurrenceMix.empty() ? std::nullopt : std::optional<int32_t>(0);
        // At the signal's last point, after every occurrence: nothing overlaps.
        QVERIFY(AddManualOccurrence(ref, 1, component, AtMinute(100), [] { return true; }));
        ref.SetFileName(dir / "q.PSX");
        ref.Save();

        // The window, as a user does it.
        wb.a.BeforeConfirm = [&](QDialog* d) {
            if (auto* e = qobject_cast<TEventDefinitionEditWindow*>(d)) {
                QCOMPARE(e->windowTitle(), QStringLiteral("Edit Definition"));
                e->SetPosition(0);
                e->NameEdit()->setText(QStringLiteral("Renamed"));
            }
        };
        c->EditPatternTypes();
        QCOMPARE(c->TableModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Pattern Type"));
        auto lanes = qSharedPointerDynamicCast<QCPAxisTickerText>(c->GetChart()->yAxis2->ticker());
        QCOMPARE(lanes->ticks().value(0), QStringLiteral("Renamed"));
        c->ChooseRow(0);
        c->RemoveSelectedOccurrence();
        QCOMPARE(c->TableModel()->rowCount(), 10);

        // "No" to "Confirm delete" changes nothing; "Yes" deletes.
        wb.a.Buttons = {DialogButton::No};
        c->FillTypeMenus();
        c->DeleteMenu()->actions().value(4)->trigger();
        QCOMPARE(doc.PatternDefinitionCount(), 5);
        QVERIFY(wstest::Messages(wb.w).contains(QStringLiteral("Confirm delete: Delete pattern type: ") +
                                                Q(deletedName)));
        wb.a.Buttons = {DialogButton::Yes};
        c->DeleteMenu()->actions().value(4)->trigger();
        QCOMPARE(doc.PatternDefinitionCount(), 4);
        QCOMPARE(int(c->Bars()->TypeColors().size()), 4);

        c->GetChart()->SetCursorTime(AtMinute(100));
        QAction* add = AddEntry(c, 1);
        QVERIFY(add);
        add->trigger();
        QCOMPARE(doc.PatternCount(), ref.PatternCount());
        QCOMPARE(c->Bars()->BarCount(), doc.PatternCount());
        QCOMPARE(c->SelectedRow(), doc.PatternCount() - 1);
        QVERIFY(c->HasUnsavedChanges());
        QVERIFY(c->SaveChart());

        ResultDataPtr savedData = wstest::OpenChart(dir / "p.PSX");
        auto& saved = dynamic_cast<TPatternDocument&>(*savedData);
        QCOMPARE(saved.PatternDefinitionCount(), ref.PatternDefinitionCount());
        for (int32_t t = 0; t < saved.PatternDefinitionCount(); ++t) {
            QCOMPARE(saved.PatternDefinition(t)->Name, ref.PatternDefinition(t)->Name);
            QCOMPARE(saved.PatternDefinition(t)->Id, t);
        }
        QCOMPARE(saved.PatternDefinition(0)->Name, std::string("Renamed"));
        QCOMPARE(saved.PatternCount(), ref.PatternCount());
        for (int32_t i : {0, saved.PatternCount() - 1}) {
            QCOMPARE(saved.Pattern(i)->Type, ref.Pattern(i)->Type);
            QVERIFY(SameTime(saved.Pattern(i)->Start, ref.Pattern(i)->Start));
            QVERIFY(SameTime(saved.Pattern(i)->End, ref.Pattern(i)->End));
        }
        // The hand-made occurrence starts at the cursor.
        QVERIFY(SameTime(saved.Pattern(saved.PatternCount() - 1)->Start, AtMinute(100)));
        QVERIFY(wstest::HistoryLines(saved.OperationHistory()) == wstest::HistoryLines(ref.OperationHistory()));
        // The editing entries name the chart's file.
        QCOMPARE(saved.OperationHistory().back().Source, (dir / "p.PSX").string());
    }

    // A narrow window lists the tools that do not fit in the tool bar's overflow menu, which shows
    // actions but not widgets: every tool is a captioned action, and the menu tools carry their menu.
    void everyToolReachableFromTheOverflowList() {
        wstest::Workbench wb;
        const fs::path dir = wb.root.parent_path();
        wstest::WriteAlternatingEventChart(dir / "ev.ESX", 6);
        wstest::SearchPatterns(wb.root, dir / "ev.ESX", dir / "p.PSX");
        TPatternChartWindow* c = OpenPatternWindow(wb.w, dir / "p.PSX");
        QVERIFY(c);
        QToolBar* bar = c->findChild<QToolBar*>();
        QVERIFY(bar);
        QStringList menuTools;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            QVERIFY2(!qobject_cast<QWidgetAction*>(a), qPrintable(a->text()));
            QVERIFY(!a->text().isEmpty());
            if (a->menu()) menuTools << a->text();
        }
        for (const char* caption : {"Horizontal Gridlines", "Vertical Gridlines", "Add Pattern", "Delete Pattern Type"})
            QVERIFY2(menuTools.contains(QString::fromLatin1(caption)), caption);
    }

    void anOverlapQuestionAnsweredCancelLeavesTheChart() {
        wstest::Workbench wb;
        const fs::path dir = wb.root.parent_path();
        wstest::WriteAlternatingEventChart(dir / "ev.ESX", 6);
        wstest::SearchPatterns(wb.root, dir / "ev.ESX", dir / "p.PSX");
        TPatternChartWindow* c = OpenPatternWindow(wb.w, dir / "p.PSX");
        QVERIFY(c);
        TPatternDocument& doc = *c->Document();
        const int32_t count = doc.PatternCount();
        const size_t lines = doc.OperationHistory().size();
        // At the start of an occurrence of type t, a new one of t overlaps it.
        const int32_t type = doc.Pattern(0)->Type;
        c->GetChart()->SetCursorTime(doc.Pattern(0)->Start);
        wb.a.Buttons = {DialogButton::Cancel};
        AddEntry(c, type)->trigger();
        QVERIFY(wstest::Messages(wb.w).contains(QStringLiteral("Patterns overlap: Remove previous pattern occurences that overlap?")));
        QCOMPARE(doc.PatternCount(), count);
        QCOMPARE(doc.OperationHistory().size(), lines);
        QVERIFY(!c->HasUnsavedChanges());
    }

    // A multi-pattern chart of two signals (minute values k and 100 - k) with the types "1 A" and
    // "2 B": both signals drawn, one lane per type, and removing an occurrence writes its entries.
    void multiPatternChartShowsItsSignalsAndRemovesOccurrences() {
        wstest::Workbench wb;
        const fs::path file = wb.root.parent_path() / "m.MPX";
        {
            TMultiPatternChartData m;
            for (int s = 0; s < 2; ++s) {
                auto d = std::make_unique<TSignalDefinition>(SignalDefinitionManager().FindOrCreateUnit(
                    "Temperature", "Celsius", false, std::nullopt, std::nullopt));
                m.AddSignal(std::move(d));
                m.AddEmptyHeader();
                for (int k = 0; k <= 60; ++k) m.AppendPoint(s, k + 1, AtMinute(k), s == 0 ? k : 100 - k);
            }
            m.AddPatternDefinition("1 A", "first", "", 0, 0x0000FF);
            m.AddPatternDefinition("2 B", "second", "", 1, 0xFF0000);
            m.AppendPattern(0, AtMinute(5), AtMinute(10), 100);
            m.AppendPattern(1, AtMinute(20), AtMinute(30), 100);
            m.AppendPattern(0, AtMinute(40), AtMinute(45), 100);
            m.SetFileName(file);
            m.Save();
        }
        TPatternChartWindow* c = OpenPatternWindow(wb.w, file);
        QVERIFY(c);
        QVERIFY(c->IsMultiPattern());
        QCOMPARE(c->windowTitle(), QStringLiteral("Multi Pattern Chart (m.MPX)"));
        QCOMPARE(c->CommandCapabilities(), uint16_t(216));
        QCOMPARE(c->GetChart()->Series().size(), 2);
        QCOMPARE(c->Bars()->BarCount(), 3);
        QCOMPARE(c->Bars()->TypeColors()[1], QColor(0, 0, 255));
        // The table follows the cursor: at minute 25 the last occurrence started is row 2 (20-30).
        c->GetChart()->SetCursorTime(AtMinute(25));
        QCOMPARE(c->SelectedRow(), 1);
        const size_t lines = c->Document()->OperationHistory().size();
        c->RemoveSelectedOccurrence();
        QCOMPARE(c->Document()->PatternCount(), 2);
        QCOMPARE(c->Bars()->BarCount(), 2);
        const THistoryList& h = c->Document()->OperationHistory();
        QCOMPARE(h.size(), lines + 2);
        QCOMPARE(h.back().Text, std::string("Removed occurence from \"2 B\""));
        QVERIFY(c->HasUnsavedChanges());
        c->SetModified(false);
    }
};

QTEST_MAIN(TestPatternChartWindow)
#include "pattern_chart_window_test.moc"
