// "Event Statistics" from the event and pattern chart windows: the dialog's fields and validation, the
// statistics command opening the event statistics chart (the same chart the command line writes), a
// chart without types, and a cancelled dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/event_statistics.h"
#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "model/signal_definition_manager.h"
#include "support/event_pattern_charts.h"
#include "support/small_pattern_chart.h"
#include "support/workbench_fixture.h"
#include "ui/charts/event_chart_window.h"
#include "ui/charts/pattern_chart_window.h"
#include "ui/charts/statistics_chart_window.h"
#include "ui/dialogs/event_statistics_dialog.h"
#include "ui/dialogs/period_frame.h"
#include "ui/main/qt_util.h"

using namespace ws;
using namespace ws::ui;
using wstest::WindowsOf;
namespace fs = std::filesystem;

namespace {

// Flattens a document's operation history into (code, text) pairs so that two documents' histories
// can be compared with one QCOMPARE. The Source field of each entry is left out, so entries that
// differ only in where they were recorded still compare equal.
std::vector<std::pair<std::string, std::string>> HistoryLines(TWavesifterResultData& doc) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const THistoryEntry& e : doc.OperationHistory()) out.emplace_back(e.Code, e.Text);
    return out;
}

} // namespace

// Each slot builds its own hidden workbench, so windows, message logs and dialog hooks do not
// carry over from one test to the next.
class TestEventStatisticsDialog : public QObject {
    Q_OBJECT
private slots:
    // Checks the dialog's initial widget state, that the split box is enabled only while durations
    // are chosen, and that Edit writes the request only when it is accepted.
    void fieldsDefaultsAndValidation() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TStatisticsEvent dialog(&wb.w);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Event Statistics"));
        QCOMPARE(dialog.SelectionCombobox()->objectName(), QStringLiteral("SelectionCombobox"));
        // Amplitudes by default; splitting only for durations, checked by default.
        QVERIFY(dialog.AmplitudeButton()->isChecked());
        QVERIFY(dialog.SplitBox()->isChecked());
        QVERIFY(!dialog.SplitBox()->isEnabled());
        dialog.DurationButton()->setChecked(true);
        QVERIFY(dialog.SplitBox()->isEnabled());
        dialog.AmplitudeButton()->setChecked(true);
        QVERIFY(!dialog.SplitBox()->isEnabled());
        QCOMPARE(dialog.WholePeriodBox()->text(), QStringLiteral("Use whole period in Rel. dur."));
        // Seconds to years; no points, no whole.
        using enum TTimePeriodType;
        for (TTimePeriodType t : {tpSec, tpMin, tpHour, tpDay, tpWeek, tpMonth, tpYear})
            QVERIFY(dialog.PeriodFrame()->Offers(t));
        QVERIFY(!dialog.PeriodFrame()->Offers(tpPoint));
        QVERIFY(!dialog.PeriodFrame()->Offers(tpWhole));

        // No type chosen: OK disabled, the box red, nothing written.
        int seen = 0;
        // BeforeConfirm runs once for each Edit call before the dialog is confirmed. The counter
        // tells the first, refused pass from the second, accepted one, and any other dialog
        // passing through the hook is ignored.
        wb.a.BeforeConfirm = [&](QDialog* d) {
            if (d != &dialog) return;
            ++seen;
            if (seen == 1) {
                QCOMPARE(dialog.SelectionCombobox()->count(), 2);
                // The combo opens on the request's type name rather than on its first entry.
                QCOMPARE(dialog.SelectionCombobox()->currentText(), QStringLiteral("B"));  // the request's
                // Index -1 leaves the combo with no selection, which is the "no type chosen" case.
                dialog.SelectionCombobox()->setCurrentIndex(-1);
                QVERIFY(!dialog.OkButton()->isEnabled());
                QVERIFY(MarkedInvalid(dialog.SelectionCombobox()));
                QVERIFY(!dialog.TryAccept());
            } else {
                dialog.SelectionCombobox()->setCurrentIndex(0);
                QVERIFY(dialog.OkButton()->isEnabled());
                QVERIFY(!MarkedInvalid(dialog.SelectionCombobox()));
                dialog.DurationButton()->setChecked(true);
                dialog.SplitBox()->setChecked(false);
                dialog.WholePeriodBox()->setChecked(true);
                dialog.PeriodFrame()->SetPeriod({TTimePeriodType::tpSec, 30});
            }
        };
        TEventStatisticsRequest request;
        request.TypeName = "B";
        // The first Edit fails because TryAccept refuses without a type, and the request keeps its
        // fields: Durations is still false.
        QVERIFY(!dialog.Edit({"A", "B"}, request));
        QCOMPARE(request.Durations, false);
        // The second pass picks index 0 ("A"), durations, no split, the whole period and 30 s.
        // Edit returns true and each of these lands in the request, with TypeName changing from
        // "B" to "A".
        QVERIFY(dialog.Edit({"A", "B"}, request));
        QCOMPARE(seen, 2);
        QCOMPARE(request.TypeName, std::string("A"));
        QVERIFY(request.Durations);
        QVERIFY(!request.Split);
        QVERIFY(request.UseWholePeriod);
        QCOMPARE(request.Period.Type, TTimePeriodType::tpSec);
        QCOMPARE(request.Period.Value, 30);
    }

    void eventWindowCommandOpensTheStatisticsChart() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        // A and B alternate: 300 s each, every 900 s from midnight (A at 0, 30, 60, 90, 120 minutes).
        const fs::path file = wb.root.parent_path() / "alt.ESX";
        wstest::WriteAlternatingEventChart(file, 10);
        auto* events = qobject_cast<TEventChartWindow*>(w.OpenChartWindow(wstest::OpenChart(file), true));
        QVERIFY(events);
        QCOMPARE(w.ActiveChartWindow(), events);
        // The command is enabled and worded for events because the active window is the event
        // chart.
        QVERIFY(w.Command(Cmd::Statistics)->isEnabled());
        QCOMPARE(w.Command(Cmd::Statistics)->toolTip(), QStringLiteral("Event Period Statistics"));

        int seen = 0;
        // The hook finds the statistics dialog by cast and changes only the statistic kind and the
        // period. The type stays at its default, and the command-line request below uses "A" to
        // reproduce the same chart.
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TStatisticsEvent*>(d);
            if (!dialog) return;
            ++seen;
            QCOMPARE(dialog->SelectionCombobox()->count(), 2);
            QCOMPARE(dialog->SelectionCombobox()->itemText(0), QStringLiteral("A"));
            QCOMPARE(dialog->SelectionCombobox()->itemText(1), QStringLiteral("B"));
            dialog->DurationButton()->setChecked(true);
            dialog->PeriodFrame()->SetPeriod({TTimePeriodType::tpHour, 1});
        };
        w.Command(Cmd::Statistics)->trigger();
        QCOMPARE(seen, 1);
        // QVERIFY2 prints the logged messages if any appeared, so a failed run shows why.
        QVERIFY2(w.Ui().MessageLog().empty(), qPrintable(wstest::Messages(w)));
        const QList<TStatisticsChartWindow*> windows = WindowsOf<TStatisticsChartWindow>(w);
        QCOMPARE(windows.size(), 1);
        TStatisticsChartData* doc = windows.first()->Statistics();
        QCOMPARE(doc->Kind(), TFileKind::STE);
        // Thirteen arrays for duration statistics, the last (index 12) being the relative
        // duration.
        QCOMPARE(doc->DefinitionCount(), 13);
        QCOMPARE(QString::fromStdString(doc->Definition(12)->Description), QStringLiteral("Rel. Dur."));
        QCOMPARE(windows.first()->windowTitle(), QStringLiteral("Event Periodic Statistics Chart (Unsaved)"));
        // By hand: hours 0 and 1 hold two A events of 300 s, hour 2 one; Rel. Dur. over the analysed span
        // (0:00 to 2:05): 600 / 3600, 600 / 3600, 300 / 300.
        QCOMPARE(doc->PointCount(0), 3);
        // Worked through: A starts at 0 and 30 min (hour 0), at 60 and 90 (hour 1) and at 120
        // (hour 2), giving 2, 2 and 1 occurrences and 600, 600 and 300 s. Hour 2 is cut at 2:05,
        // the end of the last A, so its share is 300 / 300 = 100 %, while the full hours give 600
        // / 3600 = 16.67 %.
        const double occurrences[] = {2, 2, 1}, total[] = {600, 600, 300}, rel[] = {100.0 / 6, 100.0 / 6, 100};
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(doc->Point(3, p).Value, occurrences[p]);
            QCOMPARE(doc->Point(4, p).Value, total[p]);
            // The relative duration comes from a division, so it is compared within 1e-9 rather
            // than exactly.
            QVERIFY(std::fabs(doc->Point(12, p).Value - rel[p]) < 1e-9);
        }

        // The command line's use case on the same request writes the same chart.
        TEventStatisticsRequest r;
        // The same request, built by hand: chart file, type, one-hour period and durations, with
        // the result written to Output.
        r.Chart = file;
        r.TypeName = "A";
        r.Period = {TTimePeriodType::tpHour, 1};
        r.Durations = true;
        r.Output = wb.root.parent_path() / "alt.STE";
        EventStatisticsToChart(r);
        // The written file is reopened in full and restricted to the STE kind. The cast fails, and
        // the test stops, if some other document type comes back.
        ResultDataPtr written = OpenDocument(r.Output, LoadFull, KindBit(TFileKind::STE), nullptr);
        auto* cli = dynamic_cast<TStatisticsChartData*>(written.get());
        QVERIFY(cli);
        // Array count, descriptions, and each point's time and value must match the window's chart
        // exactly.
        QCOMPARE(cli->ArrayCount(), doc->ArrayCount());
        for (int32_t s = 0; s < doc->ArrayCount(); ++s) {
            QCOMPARE(cli->Definition(s)->Description, doc->Definition(s)->Description);
            QCOMPARE(cli->PointCount(s), doc->PointCount(s));
            for (int32_t p = 0; p < doc->PointCount(s); ++p) {
                QCOMPARE(cli->Point(s, p).Time, doc->Point(s, p).Time);
                QCOMPARE(cli->Point(s, p).Value, doc->Point(s, p).Value);
            }
        }
        QCOMPARE(HistoryLines(*cli), HistoryLines(*doc));
        // A non-empty history rules out two empty histories comparing equal.
        QVERIFY(!HistoryLines(*doc).empty());
    }

    // A pattern chart switches the same command to pattern statistics. The dialog lists three
    // types and keeps its default kind; only the period is set.
    void patternWindowCommandMakesAPatternStatisticsChart() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        const fs::path file = wb.root.parent_path() / "small.PSX";
        wstest::WriteSmallPatternChart(file);
        auto* patterns = qobject_cast<TPatternChartWindow*>(w.OpenChartWindow(wstest::OpenChart(file), true));
        QVERIFY(patterns);
        QCOMPARE(w.Command(Cmd::Statistics)->toolTip(), QStringLiteral("Pattern Period Statistics"));
        wb.a.BeforeConfirm = [&](QDialog* d) {
            if (auto* dialog = qobject_cast<TStatisticsEvent*>(d)) {
                QCOMPARE(dialog->SelectionCombobox()->count(), 3);
                dialog->PeriodFrame()->SetPeriod({TTimePeriodType::tpHour, 1});
            }
        };
        w.Command(Cmd::Statistics)->trigger();
        QVERIFY2(w.Ui().MessageLog().empty(), qPrintable(wstest::Messages(w)));
        const QList<TStatisticsChartWindow*> windows = WindowsOf<TStatisticsChartWindow>(w);
        QCOMPARE(windows.size(), 1);
        TStatisticsChartData* doc = windows.first()->Statistics();
        QCOMPARE(doc->Kind(), TFileKind::STP);
        // Twelve arrays here against thirteen in the duration run above.
        QCOMPARE(doc->DefinitionCount(), 12);
        // "A" twice in the one hour, amplitude 7 both times.
        QCOMPARE(doc->PointCount(0), 1);
        // Array 3 holds the occurrences and array 5 the amplitude.
        QCOMPARE(doc->Point(3, 0).Value, 2.0);
        QCOMPARE(doc->Point(5, 0).Value, 7.0);
    }

    // A chart with a signal, a header and one point but no event types logs a single "Error"
    // message and opens no statistics window. A cancelled dialog on a proper event chart then adds
    // nothing.
    void chartWithoutTypesSaysErrorAndCancelMakesNothing() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        auto bare = std::make_unique<TSignalEventChartData>();
        bare->AddSignal(std::make_unique<TSignalDefinition>(SignalDefinitionManager().NoUnit()));
        bare->Headers().NewHeader();
        bare->AppendPoint(1, 45000, 1);
        QVERIFY(w.OpenChartWindow(std::move(bare), true));
        w.Command(Cmd::Statistics)->trigger();
        QCOMPARE(w.Ui().MessageLog().size(), size_t(1));
        QCOMPARE(QString::fromStdString(w.Ui().MessageLog().front().Text), QStringLiteral("Error"));
        QCOMPARE(WindowsOf<TStatisticsChartWindow>(w).size(), 0);

        const fs::path file = wb.root.parent_path() / "alt.ESX";
        wstest::WriteAlternatingEventChart(file, 4);
        QVERIFY(w.OpenChartWindow(wstest::OpenChart(file), true));
        // With ConfirmDialogs false the workbench cancels every dialog instead of confirming it.
        wb.a.ConfirmDialogs = false;
        w.Command(Cmd::Statistics)->trigger();
        // The log still holds only the earlier error, so cancelling logs nothing and opens no
        // window.
        QCOMPARE(w.Ui().MessageLog().size(), size_t(1));
        QCOMPARE(WindowsOf<TStatisticsChartWindow>(w).size(), 0);
    }
};

// QTEST_MAIN supplies main() and runs every private slot in order. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestEventStatisticsDialog)
#include "event_statistics_dialog_test.moc"
