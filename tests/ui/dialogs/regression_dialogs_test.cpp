// The comparison analyses in the workbench: the "Level/Band Compare" panel run from the filter menu on
// a signal chart window, the "Signal Regression" and "Compare signals" dialogs' rules, and the scatter
// windows (two dimensions from a regression chart, three dimensions turned by the mouse).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <qcustomplot.h>

#include "charts/overlay_chart_data.h"
#include "charts/signal_document.h"
#include "model/signal_definition_manager.h"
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

using namespace ws;
using namespace ws::ui;
using wstest::WindowsOf;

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
