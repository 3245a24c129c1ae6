// "Export Table" of the chart windows: the file holds exactly the cells the window's table shows, written
// as Python's csv module writes them, and the command line writes the same bytes for the saved chart.
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QtTest>

#include "charts/signal_chart_data.h"
#include "core/regional_settings.h"
#include "core/user_interface.h"
#include "model/signal_definition_manager.h"
#include "services/export_grid.h"
#include "support/cli_process.h"
#include "support/python_csv.h"
#include "support/table_cells.h"
#include "support/workbench_fixture.h"
#include "ui/charts/chart_child.h"
#include "ui/charts/chart_table_model.h"
#include "ui/charts/signal_chart_window.h"

using namespace ws;
using namespace ws::ui;
namespace fs = std::filesystem;

namespace {

QAction* ToolNamed(TMasterChartForm& window, const QString& text) {
    for (QAction* a : window.findChild<QToolBar*>()->actions())
        if (a->text() == text) return a;
    return nullptr;
}

char Separator() { return TableFieldSeparator(Regional().DecimalSeparator); }

} // namespace

class TestTableExportWindow : public QObject {
    Q_OBJECT
private slots:
    // An unsaved signal chart of two signals whose second title holds quotes, exported through the tool
    // and its save dialog.
    void toolWritesTheShownCellsOfAnUnsavedSignalChart() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        auto doc = std::make_unique<TSignalChartData>();
        doc->AddSignalForUnit(SignalDefinitionManager().PercentUnit());
        doc->Definition(0)->SetDecimals(1);
        doc->AddSignalForUnit(SignalDefinitionManager().NoUnit());
        doc->Definition(1)->Description = "Offset \"B\"";
        doc->Headers().NewHeader();
        // Signal 0 at minutes 0..5 with value i / 2; signal 1 at every other minute, 100 + i.
        for (int i = 0; i < 6; ++i) doc->AppendPoint(0, i + 1, 45000.0 + i / 1440.0, i / 2.0);
        for (int i = 0; i < 6; i += 2) doc->AppendPoint(1, i + 1, 45000.0 + i / 1440.0, 100 + i);
        auto* window = qobject_cast<TSignalChartWindow*>(wb.w.OpenChartWindow(std::move(doc), true));
        QVERIFY(window);
        QCOMPARE(window->TableModel()->rowCount(), 6);
        QCOMPARE(window->TableModel()->columnCount(), 4);

        const fs::path out = wb.root.parent_path() / "signal table.CSV";
        QString proposed;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            if (auto* f = qobject_cast<QFileDialog*>(d)) {
                proposed = f->selectedFiles().value(0);
                f->selectFile(QString::fromStdString(out.string()));
            }
        };
        QAction* tool = ToolNamed(*window, QStringLiteral("Export Table"));
        QVERIFY(tool);
        tool->trigger();
        QVERIFY2(wstest::Messages(wb.w).endsWith(QStringLiteral("Export OK")), qPrintable(wstest::Messages(wb.w)));
        QVERIFY(proposed.endsWith(QStringLiteral("table.CSV")));  // unsaved: a name in the data root

        const auto shown = wstest::ShownCells(*window->TableModel());
        QCOMPARE(shown.size(), size_t(7));
        QCOMPARE(shown[0][3], std::string("Offset \"B\""));
        QCOMPARE(shown[2][3], std::string());  // minute 1: signal 1 has no point
        QCOMPARE(wstest::ReadAll(out), wstest::PythonCsvBytes(shown, Separator()));
    }

    // The data window and the signal chart of a sample project: the window's export and the command
    // line's of the saved file are the same bytes, and both are the shown cells.
    void dataWindowAndSignalChartMatchTheCommandLine() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        wb.OpenSample("table.DAT", 50);
        const auto data = wstest::WindowsOf<TChartChild>(wb.w);
        const auto signal = wstest::WindowsOf<TSignalChartWindow>(wb.w);
        QCOMPARE(data.size(), 1);
        QCOMPARE(signal.size(), 1);
        QVERIFY(signal.front()->SaveChart());
        int k = 0;
        for (TMasterChartForm* window : {static_cast<TMasterChartForm*>(data.front()),
                                         static_cast<TMasterChartForm*>(signal.front())}) {
            const fs::path mine = wb.root.parent_path() / ("window" + std::to_string(k) + ".CSV");
            const fs::path cli = wb.root.parent_path() / ("cli" + std::to_string(k++) + ".CSV");
            const TTableExportResult r = window->ExportTable(QString::fromStdString(mine.string()));
            QVERIFY2(r.Export.Ok, qPrintable(wstest::Messages(wb.w)));
            QCOMPARE(r.Rows, static_cast<int64_t>(window->TableModel()->rowCount()));
            QVERIFY(r.Rows >= 50);  // a row per sample time at least
            QCOMPARE(wstest::ReadAll(mine), wstest::PythonCsvBytes(wstest::ShownCells(*window->TableModel()), Separator()));
            const auto run = wstest::RunCliProcess(
                "export-table " + wstest::ShellQuote(window->GetDocument()->FileName().string()) +
                    " --decimal-separator " + wstest::ShellQuote(std::string(1, Regional().DecimalSeparator)) + " -o " +
                    wstest::ShellQuote(cli.string()),
                wb.root.parent_path());
            QVERIFY2(run.exitCode == 0, run.err.c_str());
            QCOMPARE(wstest::ReadAll(cli), wstest::ReadAll(mine));
        }
    }

    // The export runs as an operation: a stop while it writes cancels it, with no file and no message.
    void aStoppedExportLeavesNoFile() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        wb.OpenSample("stop.DAT", 50);
        const auto data = wstest::WindowsOf<TChartChild>(wb.w);
        QVERIFY(!data.empty());
        wb.w.Ui().ClearMessageLog();
        const fs::path out = wb.root.parent_path() / "stopped.CSV";
        ws::SetStopTrip("export", 1);  // the stop arrives at the first progress report
        const TTableExportResult r = data.front()->ExportTable(QString::fromStdString(out.string()));
        ws::ClearStopTrip();
        ws::ClearStopRequest();
        QVERIFY(r.Cancelled);
        QVERIFY(!r.Export.Ok);
        QVERIFY(!fs::exists(out));
        for (const auto& e : fs::directory_iterator(wb.root.parent_path()))  // no temporary left beside it
            QVERIFY2(e.path().filename().string().find("stopped") == std::string::npos, e.path().c_str());
        QVERIFY2(wstest::Messages(wb.w).isEmpty(), qPrintable(wstest::Messages(wb.w)));
        QVERIFY(!wb.w.OperationRunning());
        // The next export runs as usual.
        QVERIFY(data.front()->ExportTable(QString::fromStdString(out.string())).Export.Ok);
        QVERIFY(fs::is_regular_file(out));
    }
};

QTEST_MAIN(TestTableExportWindow)
#include "table_export_window_test.moc"
