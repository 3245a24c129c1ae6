// "Set Sampling Rate" in the workbench: the dialog's fields preset to the first point, the interval
// marked red and OK disabled unless it is a whole number, the re-timed chart in a new signal chart
// window, and nothing at all for a window that is no signal chart.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

#include "actions/resample.h"
#include "charts/signal_document.h"
#include "support/workbench_fixture.h"
#include "ui/charts/chart_child.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/dialogs/heart_tools_flow.h"
#include "ui/dialogs/sampling_rate_dialog.h"
#include "ui/main/qt_date_time.h"
#include "ui/main/qt_util.h"

using namespace ws;
using namespace ws::ui;
using wstest::WindowsOf;

// Each private slot is run as one test case by the main function that QTEST_MAIN generates below,
// and each builds its own workbench, so no state passes from one case to the next.
class TestSamplingRateDialog : public QObject {
    Q_OBJECT
private slots:
    // Opens a two-hour sample, works the dialog through the fixture's BeforeConfirm hook, and
    // checks the timing, values, definition and history of the chart it produces.
    void retimesTheSignalChartOntoTheChosenGrid() {
        wstest::Workbench wb;
        // 121 points one minute apart give 120 one-minute intervals, so a 2-minute grid over the
        // same span has 61 points.
        wb.OpenSample("Trip.DAT", 121);  // a point a minute: two hours
        const auto charts = WindowsOf<TSignalChartWindow>(wb.w);
        QCOMPARE(charts.size(), 1);
        TSignalChartWindow* source = charts.front();
        wb.w.mdiArea()->setActiveSubWindow(source->SubWindow());
        TSignalDocument* in = source->Document();
        // The dialog's date and time fields must be preset to this first point.
        const QDateTime first = ToQDateTime(in->Point(0, 0).Time);
        // The chosen start differs from the sample's first point and carries 600 ms, so the checks
        // below can tell that the result's first time comes from the dialog and keeps its
        // milliseconds.
        const QDateTime start(QDate(2030, 1, 2), QTime(3, 4, 5, 600));
        bool seen = false;
        // QVERIFY inside this lambda returns only from the lambda, so a failed check leaves seen
        // false and the QVERIFY(seen) after the trigger fails the test.
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TSetSamplingRateWindow*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Set Sampling Rate"));
            QCOMPARE(dialog->StartDate()->date(), first.date());
            QCOMPARE(dialog->StartTime()->time(), first.time());
            QCOMPARE(dialog->UnitBox()->currentText(), QStringLiteral("Seconds"));
            QCOMPARE(dialog->UnitBox()->count(), 5);
            // Empty, non-numeric, fractional, zero and negative text must each mark the field red
            // and disable OK; the bad text itself is the failure message.
            for (const char* bad : {"", "abc", "1.5", "0", "-3"}) {
                dialog->IntervalEdit()->setText(QLatin1String(bad));
                QVERIFY2(MarkedInvalid(dialog->IntervalEdit()), bad);
                QVERIFY2(!dialog->OkButton()->isEnabled(), bad);
            }
            dialog->IntervalEdit()->setText(QStringLiteral("2"));
            QVERIFY(!MarkedInvalid(dialog->IntervalEdit()));
            QVERIFY(dialog->OkButton()->isEnabled());
            // The "2 min" in the history text and the 120000 ms step checked below confirm that
            // index 2 is minutes.
            dialog->UnitBox()->setCurrentIndex(2);  // "Minutes"
            dialog->StartDate()->setDate(start.date());
            dialog->StartTime()->setTime(start.time());
            dialog->OkButton()->click();
            seen = true;
        };
        // The action is looked up by the object name HeartCommandName gives the command.
        QAction* a = wb.w.findChild<QAction*>(HeartCommandName(THeartCommand::SetSamplingRate));
        QVERIFY(a);
        a->trigger();
        QVERIFY(seen);
        const auto after = WindowsOf<TSignalChartWindow>(wb.w);
        QCOMPARE(after.size(), 2);
        // The new window must also become the active one.
        QCOMPARE(wb.w.ActiveChartWindow(), after.last());
        TSignalDocument* out = after.last()->Document();
        // Two hours at 2 minutes: 61 points, every second source point kept, none interpolated.
        QCOMPARE(out->PointCount(0), 61);
        // Times are compared as whole milliseconds rather than as raw time values.
        QCOMPARE(DateTimeMs(out->Point(0, 0).Time), DateTimeMs(FromQDateTime(start)));
        // 2 minutes × 60 s × 1000 ms = 120000 ms between neighbouring output points.
        QCOMPARE(DateTimeMs(out->Point(0, 1).Time) - DateTimeMs(out->Point(0, 0).Time), int64_t{120000});
        // Output point 1 takes the value and number of source point 2, two minutes after the
        // source's first point, even though the start moved to the dialog's time.
        QCOMPARE(out->Point(0, 1).Value, in->Point(0, 2).Value);
        QCOMPARE(out->Point(0, 1).Number, in->Point(0, 2).Number);
        QCOMPARE(QString::fromStdString(out->Definition(0)->Description), QString::fromStdString(in->Definition(0)->Description));
        QCOMPARE(QString::fromStdString(out->OperationHistory().back().Text),
                 QStringLiteral("Set Sampling Rate: start 2030-01-02T03:04:05.600, interval 2 min"));
    }

    // Makes a chart child that is not a signal chart window active, then runs the command
    // directly; it must return false with no dialog, no message and no new window.
    void doesNothingOutsideASignalChartWindow() {
        wstest::Workbench wb;
        wb.OpenSample("Trip.DAT", 30);
        TChartChild* data = nullptr;
        for (TChartChild* c : WindowsOf<TChartChild>(wb.w))
            if (!qobject_cast<TSignalChartWindow*>(c)) data = c;
        QVERIFY(data);
        wb.w.mdiArea()->setActiveSubWindow(data->SubWindow());
        // The fixture counts the dialogs it receives; an unchanged count shows that no dialog was
        // opened.
        const int before = wb.a.DialogsSeen;
        const int messages = static_cast<int>(wb.w.Ui().MessageLog().size());
        QVERIFY(!RunHeartCommand(wb.w, THeartCommand::SetSamplingRate));
        QCOMPARE(wb.a.DialogsSeen, before);
        QCOMPARE(static_cast<int>(wb.w.Ui().MessageLog().size()), messages);
        QCOMPARE(WindowsOf<TSignalChartWindow>(wb.w).size(), 1);
    }
};

QTEST_MAIN(TestSamplingRateDialog)
#include "sampling_rate_dialog_test.moc"
