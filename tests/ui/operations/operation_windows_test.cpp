// The operation windows: the status window shows the progress stack and turns Cancel or closing into
// a cancel request; the history window lists the history paths and adds comments under the selected one.
#include <QCloseEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "charts/signal_chart_data.h"
#include "ui/operations/function_status_form.h"
#include "ui/operations/operation_history_window.h"

using namespace ws;
using namespace ws::ui;

class TestOperationWindows : public QObject {
    Q_OBJECT
private slots:
    void statusWindowShowsTheStackAndAsksToCancel() {
        TFunctionStatusForm w;
        w.SetStack({{"Extract Signal", "Initializing", 2, 5}, {"Get User Input", "", 0, 1}});
        QCOMPARE(w.OpStack()->count(), 2);
        QCOMPARE(w.OpStack()->item(0)->text(), QStringLiteral("Extract Signal (2/5): Initializing"));
        QCOMPARE(w.OpStack()->item(1)->text(), QStringLiteral("Get User Input (0/1): "));
        QCOMPARE(w.Bar()->maximum(), 5);
        QCOMPARE(w.Bar()->value(), 2);
        QVERIFY(!w.TakeCancelRequest());
        w.Button1()->click();
        QVERIFY(w.TakeCancelRequest());
        QVERIFY(!w.TakeCancelRequest());  // once per request
        // Closing is a cancel request too; the window stays until the operation has ended.
        QCloseEvent close;
        QCoreApplication::sendEvent(&w, &close);
        QVERIFY(!close.isAccepted());
        QVERIFY(w.TakeCancelRequest());
    }

    void historyWindowListsPathsAndAddsComments() {
        TSignalChartData doc;
        doc.AddHistory("Trip.DAT", "PROJ", "Project: Trip");
        doc.AddHistory("Trip.DAT\\UnSaved", "SGNL", "Created a Signal Chart");
        doc.AddHistory("Trip.DAT", "DAT", "DAT file: Trip.DAT");
        doc.AddHistory("Trip.DAT\\UnSaved", "SEP", "----");
        TOperationHistoryWindow w;
        int changes = 0;
        w.ShowDocument(&doc, [&changes] { ++changes; });
        QCOMPARE(w.windowTitle(), QStringLiteral("Operation History for Unsaved"));
        QCOMPARE(w.SignalPathsListBox()->count(), 2);
        QCOMPARE(w.SignalPathsListBox()->item(0)->text(), QStringLiteral("Trip.DAT"));
        // The last path is selected at opening and its entries are listed.
        QCOMPARE(w.SignalPathsListBox()->currentRow(), 1);
        QCOMPARE(w.HistoryListBox()->count(), 2);
        QCOMPARE(w.HistoryListBox()->item(0)->text(), QStringLiteral("Created a Signal Chart"));
        w.SignalPathsListBox()->setCurrentRow(0);
        QCOMPARE(w.HistoryListBox()->count(), 2);
        QCOMPARE(w.HistoryListBox()->item(1)->text(), QStringLiteral("DAT file: Trip.DAT"));
        // A comment goes under the selected path, so it is listed with what it comments on.
        w.AddComment(QStringLiteral("Logger lost at sea; recovered"));
        QCOMPARE(changes, 1);
        const THistoryEntry& last = doc.OperationHistory().back();
        QCOMPARE(QString::fromStdString(last.Code), QStringLiteral("CMNT"));
        QCOMPARE(QString::fromStdString(last.Source), QStringLiteral("Trip.DAT"));
        QCOMPARE(QString::fromStdString(last.Text), QStringLiteral("Comment: Logger lost at sea; recovered"));
        QCOMPARE(w.SignalPathsListBox()->currentRow(), 0);
        QCOMPARE(w.HistoryListBox()->count(), 3);
    }
};

QTEST_MAIN(TestOperationWindows)
#include "operation_windows_test.moc"
