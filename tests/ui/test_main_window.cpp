/*
 * Qt Test cases for MainWindow. One opens a .dat file and checks that it becomes a single MDI
 * subwindow holding a SignalPlotWidget with two graphs, the second on a reversed value axis. The
 * other opens a missing path and checks that the error box names the file and that no subwindow is
 * created.
 */
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <qcustomplot.h>

#include "ui/main_window.h"
#include "ui/signal_plot_widget.h"

using ws::ui::MainWindow;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void opensDatFileAsChartWindow() {
        MainWindow w;
        w.show();
        // WS_TEST_DATA is joined to the literal at compile time, giving the path of the sample
        // file.
        QVERIFY(w.OpenDatFile(QStringLiteral(WS_TEST_DATA "/dat/worked_example.dat")));
        const auto subs = w.mdiArea()->subWindowList();
        QCOMPARE(subs.size(), 1);
        auto* chart = qobject_cast<ws::ui::SignalPlotWidget*>(subs.first()->widget());
        QVERIFY(chart);
        // Two channels; the depth channel's axis is drawn inverted.
        QCOMPARE(chart->plot()->graphCount(), 2);
        // Graph 0 holds two points and graph 1 holds one.
        QCOMPARE(chart->plot()->graph(0)->data()->size(), 2);
        QCOMPARE(chart->plot()->graph(1)->data()->size(), 1);
        QVERIFY(!chart->plot()->graph(0)->valueAxis()->rangeReversed());
        QVERIFY(chart->plot()->graph(1)->valueAxis()->rangeReversed());
    }

    void rejectsMissingFileWithMessage() {
        MainWindow w;
        QString shown;
        // The error box is modal: read its text and close it.
        QTimer::singleShot(200, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top)) {
                    shown = box->text();
                    box->accept();
                }
        });
        QVERIFY(!w.OpenDatFile(QStringLiteral("/nonexistent/missing.dat")));
        // QVERIFY2 prints the captured text if the check fails, including when it is empty.
        QVERIFY2(shown.contains(QStringLiteral("missing.dat")), qPrintable(shown));
        QCOMPARE(w.mdiArea()->subWindowList().size(), 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
