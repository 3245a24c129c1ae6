// "Create mooring line chart": the grid's input row, delete marks, the date filter, the message for a
// project without depth/tilt loggers, and the chart opened from a multi-file project of two loggers.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

#include "app/new_project.h"
#include "charts/overlay_chart_data.h"
#include "field/mooring_line_chart.h"
#include "project/project_manager.h"
#include "support/mooring_loggers.h"
#include "support/workbench_fixture.h"
#include "ui/charts/overlay_chart_window.h"
#include "ui/dialogs/mooring_line_dialog.h"
#include "ui/main/qt_user_interface.h"

using namespace ws;
using namespace ws::ui;

class TestMooringLineDialog : public QObject {
    Q_OBJECT
private slots:
    void inputRowDeleteMarksAndTheRequest() {
        TMooringLineDialog d;
        d.SetRecorders({{"Top", nullptr}, {"Bottom", nullptr}});
        QCOMPARE(d.RowCount(), 1);
        QCOMPARE(d.Grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Recorder"));
        QCOMPARE(d.Grid()->horizontalHeaderItem(2)->text(), QStringLiteral("Position / Depth"));
        // Choosing a recorder in the input row opens a new input row.
        d.SetRecorder(0, 1);
        d.SetPosition(0, 30);
        QCOMPARE(d.RowCount(), 2);
        d.SetRecorder(1, 0);
        d.SetPosition(1, 10);
        QCOMPARE(d.RowCount(), 3);
        d.SetRecorder(2, 1);  // the new input row, then cleared by its delete mark
        QCOMPARE(d.RowCount(), 4);
        d.SetPosition(3, 5);
        d.ClickDeleteMark(3);
        QCOMPARE(d.RowCount(), 4);
        TMooringLineRequest r;
        d.FillRequest(r);
        QCOMPARE(r.Loggers.size(), size_t(3));  // the input row is never taken
        QCOMPARE(QString::fromStdString(r.Loggers[0].Name), QStringLiteral("Bottom"));
        QCOMPARE(r.Loggers[0].Position, 30);
        QVERIFY(!r.From && !r.To);
        // A click on column 0 of another row deletes that row.
        d.ClickDeleteMark(2);
        d.ClickDeleteMark(0);
        d.FillRequest(r);
        QCOMPARE(r.Loggers.size(), size_t(1));
        QCOMPARE(QString::fromStdString(r.Loggers[0].Name), QStringLiteral("Top"));
        QCOMPARE(r.Loggers[0].Position, 10);
        // "Filter by date": the pickers show only while checked; both go into the request.
        QVERIFY(!d.StartEdit()->isVisibleTo(&d));
        d.FilterBox()->setChecked(true);
        QVERIFY(d.StartEdit()->isVisibleTo(&d));
        QVERIFY(d.EndEdit()->isVisibleTo(&d));
        d.StartEdit()->setDateTime(QDateTime(QDate(2009, 6, 1), QTime(12, 0)));
        d.EndEdit()->setDateTime(QDateTime(QDate(2009, 6, 1), QTime(13, 0)));
        d.FillRequest(r);
        QVERIFY(r.From && r.To);
        QVERIFY(std::fabs(*r.To - *r.From - 1.0 / 24) < 1e-9);
    }

    void projectWithoutDepthTiltLoggerShowsTheMessage() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        wb.OpenSample("plain.DAT", 20);
        wb.w.Ui().ClearMessageLog();
        const int dialogsBefore = wb.a.DialogsSeen;  // opening the sample asked its own
        QVERIFY(!ShowMooringLineDialog(wb.w));
        QVERIFY(!wb.w.Ui().MessageLog().empty());
        QCOMPARE(QString::fromStdString(wb.w.Ui().MessageLog().back().Text),
                 QStringLiteral("No DAT file in this project matches a Depth/Tilt logger!"));
        QCOMPARE(wb.a.DialogsSeen, dialogsBefore);
    }

    void chartFromTwoLoggersOpensWithTheMooringLineTool() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        const auto folder = wb.root.parent_path();
        wstest::WriteTiltLoggerDat(folder / "top.DAT", {{0, 0.5, 10, 20, 30}, {1, 0.8, 10, 20, 30}});
        wstest::WriteTiltLoggerDat(folder / "bottom.DAT", {{0, 25, 90, 0, 1}, {1, 5, 90, 0, 1}});
        TNewMfpRequest group;
        group.Name = "Line";
        for (const char* n : {"top", "bottom"}) {
            TNewProjectRequest r;
            r.DataFile = folder / (std::string(n) + ".DAT");
            r.Name = n;
            group.Members.push_back(NewProjectFromLoggerFile(wb.w.Projects(), r).ProjectFile);
        }
        const auto mfp = wb.w.Projects().NewMfp(group)->FileName();
        QVERIFY(wb.w.Projects().LoadProject(mfp));
        wb.a.BeforeConfirm = [](QDialog* dialog) {
            auto* d = qobject_cast<TMooringLineDialog*>(dialog);
            QVERIFY(d);
            d->SetRecorder(0, 1);
            d->SetPosition(0, 30);
            d->SetRecorder(1, 0);
            d->SetPosition(1, 10);
        };
        QVERIFY(ShowMooringLineDialog(wb.w));
        auto windows = wstest::WindowsOf<TOverlayChartWindow>(wb.w);
        QCOMPARE(windows.size(), 1);
        auto* chart = dynamic_cast<TOverlayChartData*>(windows[0]->Document());
        QVERIFY(chart);
        QCOMPARE(chart->Integers(), (std::vector<int32_t>{10, 30}));
        // The derived signals were added on opening; the tool is offered.
        QCOMPARE(chart->ArrayCount(), 13);
        QCOMPARE(QString::fromStdString(chart->Definition(10)->Description), QStringLiteral("Floating"));
        QAction* tool = windows[0]->findChild<QAction*>(QStringLiteral("DisplayMooringLine"));
        QVERIFY(tool);
        QCOMPARE(tool->text(), QStringLiteral("Display mooring line"));
    }
};

QTEST_MAIN(TestMooringLineDialog)
#include "mooring_line_dialog_test.moc"
