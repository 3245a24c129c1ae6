// The heart tools in the workbench: the "Pulse detection" dialog (its spin box, OK, Cancel), the result
// in a new signal chart window with "Diff" and history, "Pulse Per Minute" and the "Burst overlay" tool
// button opening overlay charts, and "Error" without a chart window.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <vector>

#include "actions/heart_tools.h"
#include "charts/signal_document.h"
#include "files/file_kind.h"
#include "support/signal_values.h"
#include "support/workbench_fixture.h"
#include "ui/charts/overlay_chart_window.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/dialogs/heart_tools_flow.h"
#include "ui/dialogs/pulse_detection_dialog.h"
#include "ui/main/command_table.h"

using wstest::SignalValues;
using namespace ws;
using namespace ws::ui;
using wstest::WindowsOf;

namespace {

// A workbench with a sample logger file open and its signal chart window active.
struct HeartBench {
    wstest::Workbench wb;
    TMainForm& w = wb.w;
    TSignalChartWindow* source = nullptr;
    HeartBench() {
        wb.OpenSample("Trip.DAT", 120);
        const auto charts = WindowsOf<TSignalChartWindow>(w);
        if (charts.size() == 1) source = charts.front();
        if (source) w.mdiArea()->setActiveSubWindow(source->SubWindow());
    }
    void Trigger(THeartCommand c) {
        QAction* a = w.findChild<QAction*>(HeartCommandName(c));
        QVERIFY2(a, qPrintable(HeartCommandName(c)));
        QVERIFY(a->isEnabled());
        a->trigger();
    }
    // The overlay chart window opened last, active.
    TSignalDocument* Overlay() {
        const auto windows = WindowsOf<TOverlayChartWindow>(w);
        if (windows.isEmpty() || w.ActiveChartWindow() != windows.last()) return nullptr;
        auto* d = dynamic_cast<TSignalDocument*>(windows.last()->GetDocument());
        return d && d->Kind() == TFileKind::ODX ? d : nullptr;
    }
};

} // namespace

class TestPulseDetectionDialog : public QObject {
    Q_OBJECT
private slots:
    void pulseDetectionAsksForTheLimitAndOpensTheMarkers() {
        HeartBench f;
        QVERIFY(f.source);
        TSignalDocument* in = f.source->Document();
        bool seen = false;
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TPulseDetection*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Pulse detection"));
            QCOMPARE(dialog->PulseLimit()->minimum(), 0);
            QCOMPARE(dialog->PulseLimit()->maximum(), 100);
            QCOMPARE(dialog->PulseLimit()->singleStep(), 2);
            QCOMPARE(dialog->PulseLimit()->value(), 70);
            QVERIFY(dialog->OkButton()->isEnabled());
            dialog->PulseLimit()->setValue(50);
            dialog->OkButton()->click();
            seen = true;
        };
        f.Trigger(THeartCommand::PulseDetection);
        QVERIFY(seen);
        const auto charts = WindowsOf<TSignalChartWindow>(f.w);
        QCOMPARE(charts.size(), 2);
        QCOMPARE(f.w.ActiveChartWindow(), charts.last());
        TSignalDocument* out = charts.last()->Document();
        QCOMPARE(out->ArrayCount(), 2);
        QCOMPARE(QString::fromStdString(out->Definition(0)->Description), QStringLiteral("Pulse Detection"));
        QCOMPARE(QString::fromStdString(out->Definition(1)->Description), QStringLiteral("Diff"));
        QCOMPARE(QString::fromStdString(out->Definition(0)->UnitName()), QStringLiteral("Point count"));
        // The kernel on the same values: the sample's first tag is 0, one block.
        const std::vector<double> x = SignalValues(*in, 0);
        std::vector<double> expected(x.size());
        DetectPulses(x, 0, 0.5, expected);
        QVERIFY(SignalValues(*out, 0) == expected);
        QCOMPARE(QString::fromStdString(out->OperationHistory().back().Text),
                 QStringLiteral("Pulse Detection: pulse limit 50 %, block length whole signal"));

        // The dialog is kept: it opens again with 50; Cancel makes nothing.
        f.w.mdiArea()->setActiveSubWindow(f.source->SubWindow());
        f.wb.a.ConfirmDialogs = false;
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TPulseDetection*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->PulseLimit()->value(), 50);
        };
        f.Trigger(THeartCommand::PulseDetection);
        QCOMPARE(WindowsOf<TSignalChartWindow>(f.w).size(), 2);
    }

    void pulsePerMinuteOpensAnOverlayChart() {
        HeartBench f;
        QVERIFY(f.source);
        const int before = f.wb.a.DialogsSeen;
        f.Trigger(THeartCommand::PulsePerMinute);
        QCOMPARE(f.wb.a.DialogsSeen, before);  // no dialog
        TSignalDocument* out = f.Overlay();
        QVERIFY(out);
        QCOMPARE(out->ArrayCount(), 2);
        QCOMPARE(QString::fromStdString(out->Definition(0)->Description), QStringLiteral("Beat Per Minute"));
        QCOMPARE(QString::fromStdString(out->Definition(1)->Description), QStringLiteral("Pulses"));
        // One block; every point above 0 counts: (n - 1) / minutes between the first and last one.
        TSignalDocument* in = f.source->Document();
        int64_t pulses = 0, first = -1, last = -1;
        for (int32_t i = 0; i < in->PointCount(0); ++i)
            if (in->Point(0, i).Value > 0) {
                if (first < 0) first = i;
                last = i;
                ++pulses;
            }
        QVERIFY(pulses > 1);
        const double minutes = (in->Point(0, last).Time - in->Point(0, first).Time) * 1440;
        QCOMPARE(out->Point(1, 0).Value, static_cast<double>(pulses));
        // The tool times the span to the microsecond; over two hours that is within 1e-8 of the raw one.
        QVERIFY(std::fabs(out->Point(0, 0).Value / ((pulses - 1) / minutes) - 1) < 1e-8);
        QVERIFY(!out->HasFileName());  // not saved
    }

    void burstOverlayButtonIsEnabledAndOpensOneSeriesPerBurst() {
        HeartBench f;
        QVERIFY(f.source);
        QAction* button = f.w.Command(Cmd::BurstOverlay);
        QVERIFY(button->isEnabled());
        button->trigger();
        TSignalDocument* out = f.Overlay();
        QVERIFY2(out, qPrintable(wstest::Messages(f.w)));
        // Each sample of the logger file has its own number: one burst per point, all at the first time.
        TSignalDocument* in = f.source->Document();
        QCOMPARE(out->ArrayCount(), in->PointCount(0));
        QCOMPARE(QString::fromStdString(out->Definition(1)->Description),
                 QStringLiteral("Burst ") + QString::number(in->Point(0, 1).Number));
        QCOMPARE(out->Point(5, 0).Time, in->Point(0, 0).Time);
        QCOMPARE(out->Point(5, 0).Value, in->Point(0, 5).Value);
    }

    void withoutAChartWindowTheToolsSayError() {
        wstest::Workbench wb;
        QAction* a = wb.w.findChild<QAction*>(HeartCommandName(THeartCommand::PulseDetection));
        QVERIFY(a);
        const int before = wb.a.DialogsSeen;
        a->trigger();
        QCOMPARE(wb.a.DialogsSeen, before);
        QVERIFY2(wstest::Messages(wb.w).contains(QStringLiteral("Error: Error")), qPrintable(wstest::Messages(wb.w)));
        QVERIFY(WindowsOf<TSignalChartWindow>(wb.w).isEmpty());
    }
};

QTEST_MAIN(TestPulseDetectionDialog)
#include "pulse_detection_dialog_test.moc"
