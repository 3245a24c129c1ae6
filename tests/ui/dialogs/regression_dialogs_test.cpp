// The comparison analyses in the workbench: the "Level/Band Compare" panel run from the filter menu on
// a signal chart window, the "Signal Regression" and "Compare signals" dialogs' rules, the regression
// run with its progress steps, its coefficient file listed in the project and its skipped models
// reported, and the scatter windows (two dimensions from a regression chart, three dimensions turned by
// the mouse).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cmath>
#include <map>

#include <qcustomplot.h>

#include "app/loaded_project.h"
#include "charts/overlay_chart_data.h"
#include "charts/signal_document.h"
#include "model/signal_definition_manager.h"
#include "project/project_manager.h"
#include "project/single_file_project.h"
#include "statistics/band_compare.h"
#include "statistics/regression_analysis.h"
#include "support/workbench_fixture.h"
#include "ui/charts/scatter_3d_view.h"
#include "ui/charts/scatter_chart_window.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/dialogs/band_compare_dialog.h"
#include "ui/dialogs/compare_signals_dialog.h"
#include "ui/dialogs/period_frame.h"
#include "ui/dialogs/regression_dialog.h"
#include "ui/dialogs/regression_flow.h"
#include "ui/main/project_pickers.h"
#include "ui/main/qt_user_interface.h"
#include "ui/operations/function_status_form.h"

using namespace ws;
using namespace ws::ui;
using wstest::WindowsOf;
namespace fs = std::filesystem;

class TestRegressionDialogs : public QObject {
    Q_OBJECT
private slots:
    void levelCompareFromTheFilterMenu() {
        wstest::Workbench wb;
        wb.OpenSample("Trip.DAT", 200);
        const auto charts = WindowsOf<TSignalChartWindow>(wb.w);
        QCOMPARE(charts.size(), 1);
        TSignalDocument* source = charts.front()->Document();
        wb.w.mdiArea()->setActiveSubWindow(charts.front()->SubWindow());
        double low = source->Point(0, 0).Value, high = low;
        for (int i = 0; i < source->PointCount(0); ++i) {
            low = std::min(low, source->Point(0, i).Value);
            high = std::max(high, source->Point(0, i).Value);
        }
        const double level = (low + high) / 2;  // some values below it, some not
        bool seen = false;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TFunctionBandCompareForm*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Level/Band Compare"));
            // Level mode: the high limit and the band choice are off.
            dialog->LevelRadio()->setChecked(true);
            QVERIFY(!dialog->HighEdit()->isEnabled());
            QVERIFY(!dialog->InsideRadio()->isEnabled());
            dialog->BandRadio()->setChecked(true);
            QVERIFY(dialog->HighEdit()->isEnabled());
            // A band whose low limit is above its high one is refused with the reason.
            dialog->LowEdit()->setText(QStringLiteral("20"));
            dialog->HighEdit()->setText(QStringLiteral("10"));
            TBandCompareParameters p;
            QString reason;
            QVERIFY(!dialog->Parameters(p, reason));
            QVERIFY2(reason.contains(QStringLiteral("above the high limit")), qPrintable(reason));
            dialog->LevelRadio()->setChecked(true);
            dialog->LowEdit()->setText(QString::number(level, 'g', 17));
            seen = true;
        };
        QAction* action = wb.w.findChild<QAction*>(QStringLiteral("FilterLevelBandCompare"));
        QVERIFY(action);
        action->trigger();
        QVERIFY(seen);
        const auto after = WindowsOf<TSignalChartWindow>(wb.w);
        QCOMPARE(after.size(), 2);
        TSignalDocument* out = after.last()->Document();
        QCOMPARE(out->PointCount(0), source->PointCount(0));
        int ones = 0;
        for (int i = 0; i < out->PointCount(0); ++i) {
            const double want = source->Point(0, i).Value < level ? 1 : 0;  // 1 below the level
            QCOMPARE(out->Point(0, i).Value, want);
            ones += want == 1;
        }
        QVERIFY(ones > 0 && ones < out->PointCount(0));
        QVERIFY(QString::fromStdString(out->OperationHistory().back().Text).startsWith(QStringLiteral("---")));
    }

    void regressionPanelNeedsASecondChart() {
        TFunctionRegressionForm regression(true);
        QCOMPARE(regression.windowTitle(), QStringLiteral("Signal Regression"));
        regression.Fill(nullptr, QString());
        QVERIFY(!regression.CreateButton()->isEnabled());
        QCOMPARE(regression.Period().Type, TTimePeriodType::tpHour);
        QCOMPARE(regression.Period().Value, 1);
        QVERIFY(regression.PeriodFrame()->Offers(TTimePeriodType::tpWhole));
        QVERIFY(!regression.PeriodFrame()->Offers(TTimePeriodType::tpPoint));
        TFunctionRegressionForm curveFit(false);
        QVERIFY(curveFit.CreateButton()->isEnabled());  // the period alone
        QVERIFY(!curveFit.SignalBox());
    }

    // A regression of a signal against its own level comparison (values 1 and 0): the run reports the
    // operation's steps, lists R1.txt in the project, and says which models were left out because a
    // logarithm met a 0.
    void regressionStepsProjectFileAndSkips() {
        wstest::Workbench wb;
        wb.OpenSample("Pair.DAT", 300);  // a point a minute: five hours
        TSignalChartWindow* aWindow = WindowsOf<TSignalChartWindow>(wb.w).front();
        QVERIFY(aWindow->SaveChart());
        TSignalDocument* a = aWindow->Document();
        double sum = 0;
        for (int i = 0; i < a->PointCount(0); ++i) sum += a->Point(0, i).Value;
        const double level = sum / a->PointCount(0);
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TFunctionBandCompareForm*>(d);
            QVERIFY(dialog);
            dialog->LevelRadio()->setChecked(true);
            dialog->LowEdit()->setText(QString::number(level, 'g', 17));
        };
        wb.w.mdiArea()->setActiveSubWindow(aWindow->SubWindow());
        QVERIFY(RunBandCompareCommand(wb.w));
        TSignalChartWindow* bWindow = WindowsOf<TSignalChartWindow>(wb.w).last();
        QVERIFY(bWindow != aWindow);
        QVERIFY(bWindow->SaveChart());
        TSignalDocument* b = bWindow->Document();

        // By hand: the clock hours; a period with a value <= 0 in B has no power model and no B model of
        // the exponential regression (B = 10^c · 10^(k·A) takes log10 B), likewise for A.
        std::map<int64_t, std::pair<bool, bool>> notPositive;  // hour -> (A, B)
        QCOMPARE(b->PointCount(0), a->PointCount(0));
        for (int i = 0; i < a->PointCount(0); ++i) {
            QCOMPARE(b->Point(0, i).Time, a->Point(0, i).Time);
            auto& p = notPositive[std::llround(a->Point(0, i).Time * 1440) / 60];
            p.first = p.first || a->Point(0, i).Value <= 0;
            p.second = p.second || b->Point(0, i).Value <= 0;
        }
        int power = 0, expA = 0, expB = 0;
        for (const auto& [hour, p] : notPositive) {
            power += p.first || p.second;
            expA += p.first;
            expB += p.second;
        }
        QVERIFY(power > 0);

        QStringList steps;
        QListWidget* stack = wb.w.Ui().StatusWindow()->OpStack();
        connect(stack->model(), &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex&, int first, int) { steps << stack->item(first)->text(); });
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TFunctionRegressionForm*>(d);
            QVERIFY(dialog);
            QListWidget* list = dialog->SignalBox()->PListBox();
            for (int row = 0; row < list->count() && !dialog->SelectedDocument(); ++row) list->setCurrentRow(row);
            QVERIFY(dialog->SelectedDocument());
            QCOMPARE(dialog->SelectedDocument()->FileName(), b->FileName());
        };
        wb.w.mdiArea()->setActiveSubWindow(aWindow->SubWindow());
        const int windowsBefore = wb.w.ChartWindows().size();
        wb.w.Ui().ClearMessageLog();
        QVERIFY2(RunRegressionCommand(wb.w), qPrintable(wstest::Messages(wb.w)));
        disconnect(stack->model(), nullptr, this, nullptr);
        QCOMPARE(wb.w.ChartWindows().size(), windowsBefore + 1);

        // The named steps in order, after the fresh entry's "(0/5): "; the fourth is counted but not
        // shown. The window redraws its stack on every report (progress within a step too), so a line
        // repeats while its step runs.
        QStringList outer;
        for (const QString& line : steps)
            if (line.startsWith(QStringLiteral("Regression (")) && (outer.isEmpty() || outer.last() != line)) outer << line;
        QCOMPARE(outer, (QStringList{QStringLiteral("Regression (0/5): "),
                                     QStringLiteral("Regression (1/5): Validate Input Data"),
                                     QStringLiteral("Regression (2/5): Initializing"),
                                     QStringLiteral("Regression (3/5): Regression Calculation"),
                                     QStringLiteral("Regression (4/5): Finalizing Result")}));

        // The coefficient file in the project's folder, listed in the project and in its file.
        TSingleFileProject* project = wb.w.Projects().CurrentSfp();
        QVERIFY(project);
        const fs::path file = project->ProjectDirectory() / "R1.txt";
        QVERIFY(fs::exists(file));
        QCOMPARE(project->ExternalCount(), 1);
        QVERIFY(fs::equivalent(project->GetExternalPath(0), file));
        TLoadedProject reloaded(project->FileName());
        QCOMPARE(reloaded.project->ExternalCount(), 1);
        QVERIFY(fs::equivalent(reloaded.project->GetExternalPath(0), file));

        // The skipped models, told once.
        const QString expected = QStringLiteral("Regression: Models skipped: %1 power, %2 exponential A, %3 exponential B")
                                     .arg(power)
                                     .arg(expA)
                                     .arg(expB);
        QVERIFY2(wstest::Messages(wb.w).startsWith(expected), qPrintable(wstest::Messages(wb.w)));
        QCOMPARE(wb.w.Ui().MessageLog().size(), size_t(1));
    }

    void compareSignalsDialogRules() {
        TCompareSignalsWindow dialog;
        dialog.Fill(nullptr, QString(), QStringLiteral("Sea"), nullptr);
        QCOMPARE(dialog.Prompt()->text(), QStringLiteral("Select signal to compare to Sea"));
        QVERIFY(!dialog.OkButton()->isEnabled());
        QCOMPARE(dialog.LevelEdit()->text(), QStringLiteral("1"));
        QVERIFY(dialog.LargerCheck()->isChecked());
        QVERIFY(!dialog.LargerCheck()->isEnabled());  // "Absolute"
        dialog.MeasureRadio(TComparisonMeasure::Ratio)->setChecked(true);
        QVERIFY(dialog.LargerCheck()->isEnabled());
        dialog.RelationBox()->setCurrentText(QStringLiteral(">="));
        dialog.LevelEdit()->setText(QStringLiteral("2.5"));
        TComparisonParameters p;
        QString reason;
        QVERIFY(dialog.Parameters(p, reason));
        QCOMPARE(p.Measure, TComparisonMeasure::Ratio);
        QCOMPARE(p.Relation, -1);
        QVERIFY(p.Negate);
        QCOMPARE(p.Level, 2.5);
        dialog.LevelEdit()->setText(QStringLiteral("abc"));
        QVERIFY(!dialog.Parameters(p, reason));
    }

    void regressionScatterWindows() {
        wstest::Workbench wb;
        // A regression chart of A 1..6 and B = 1 + 2A, one period.
        TAlignedSeries s;
        for (int i = 0; i < 6; ++i) {
            s.Times.push_back(45000 + i / 1440.0);
            s.A.push_back(i + 1);
            s.B.push_back(1 + 2 * (i + 1));
        }
        TSignalDefinition def(SignalDefinitionManager().NoUnit());
        TRegressionChartSource source;
        source.A = source.B = &def;
        source.Period = {TTimePeriodType::tpWhole, 0};
        const auto chart = MakeRegressionChart(s, RegressPeriods(s, CutIntoPeriods(s.Times, source.Period)), source);
        TScatterChartForm* ab = ShowRegressionScatter(wb.w, *chart, true);
        QVERIFY(ab);
        QCOMPARE(ab->windowTitle(), QStringLiteral("Scatter A/B"));
        QCustomPlot* plot = ab->Plot();
        QCOMPARE(plot->graphCount(), 5);
        QCOMPARE(plot->graph(0)->name(), QStringLiteral("lr A"));
        QCOMPARE(plot->graph(4)->name(), QStringLiteral("s A"));
        QCOMPARE(plot->graph(0)->dataCount(), 6);
        QCOMPARE(plot->graph(0)->lineStyle(), QCPGraph::lsNone);
        // x is B: the first point lies at (3, 1).
        QCOMPARE(plot->graph(4)->data()->begin()->key, 3.0);
        QCOMPARE(plot->graph(4)->data()->begin()->value, 1.0);
        QVERIFY(QTest::qWaitForWindowExposed(ab));
        ab->grab().save(QDir::temp().filePath(QStringLiteral("regress-scatter-ab.png")));
    }

    void scatter3DTurnsWithTheMouse() {
        TScatterSeries cloud;
        for (int i = 0; i < 50; ++i) {
            cloud.X.push_back(i);
            cloud.Y.push_back(i * i);
            cloud.Z.push_back(50 - i);
        }
        TScatterChartForm form(QStringLiteral("Scatter 3D"), cloud, {QStringLiteral("Time"), QStringLiteral("A"), QStringLiteral("B")});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TScatter3DView* view = form.View3D();
        QVERIFY(view);
        QCOMPARE(view->PointCount(), 50);
        const QPointF before = view->Project(1, 0, 0);
        const double yaw = view->Yaw();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
        QMouseEvent move(QEvent::MouseMove, QPointF(160, 100), view->mapToGlobal(QPointF(160, 100)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QCOMPARE(view->Yaw(), yaw + 30);
        QVERIFY(view->Project(1, 0, 0) != before);
        form.grab().save(QDir::temp().filePath(QStringLiteral("regress-scatter-3d.png")));
    }
};

QTEST_MAIN(TestRegressionDialogs)
#include "regression_dialogs_test.moc"
