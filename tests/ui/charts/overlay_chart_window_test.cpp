// The overlay chart window on small overlay charts made here: the groups menu, the palette for signals
// numbered by group, the cursor table, and "Overlay Statistics" from the window into a statistics
// chart window; the BPM cursor; the mooring-line view over a mooring-line chart. Data: "A" (Celsius) at minutes 0, 1, 2 with 1, 3, 5; "B" (Celsius) at minutes 0.5, 1, 3
// with 10, 20, 30; "C" (Meter) at minute 1 with 99.
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "charts/overlay_chart_data.h"
#include "field/mooring_line_chart.h"
#include "charts/statistics_chart_data.h"
#include "model/signal_definition_manager.h"
#include "support/mooring_loggers.h"
#include "support/workbench_fixture.h"
#include "ui/charts/animation_controls.h"
#include "ui/charts/chart_plot.h"
#include "ui/charts/chart_table_model.h"
#include "ui/charts/data_grid.h"
#include "ui/charts/mooring_line_view.h"
#include "ui/charts/overlay_chart_window.h"
#include "ui/charts/statistics_chart_window.h"
#include "ui/dialogs/overlay_statistics_dialog.h"
#include "ui/main/command_table.h"

using namespace ws;
using namespace ws::ui;
using wstest::WindowsOf;

namespace {

constexpr double T0 = 45000, Min = 1.0 / 1440;

// groups: group names; tags: each signal's SeriesTag.
std::unique_ptr<TOverlayChartData> Chart(const std::vector<std::string>& groups, const std::vector<int>& tags) {
    auto c = std::make_unique<TOverlayChartData>(TFileKind::ODX, LoadFull);
    auto& units = SignalDefinitionManager();
    auto celsius = units.FindOrCreateUnit("Temperature", "Celsius", true, std::nullopt, std::nullopt);
    auto meter = units.FindOrCreateUnit("Depth", "Meter", true, std::nullopt, std::nullopt);
    c->AddSignalForUnit(celsius);
    c->AddSignalForUnit(celsius);
    c->AddSignalForUnit(meter);
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        c->Definition(i)->Description = names[i];
        c->Definition(i)->SeriesTag = tags[size_t(i)];
        c->Definition(i)->SetDecimals(1);
        c->AddEmptyHeader();
    }
    for (int i = 0; i < 3; ++i) c->AppendPoint(0, i + 1, T0 + i * Min, 1 + 2 * i);
    c->AppendPoint(1, 1, T0 + 0.5 * Min, 10);
    c->AppendPoint(1, 2, T0 + 1 * Min, 20);
    c->AppendPoint(1, 3, T0 + 3 * Min, 30);
    c->AppendPoint(2, 1, T0 + 1 * Min, 99);
    for (const auto& g : groups) c->AddGroupName(g);
    return c;
}

TOverlayChartWindow* Open(TMainForm& w, std::unique_ptr<TOverlayChartData> c) {
    return qobject_cast<TOverlayChartWindow*>(w.OpenChartWindow(std::move(c), true));
}

} // namespace

class TestOverlayChartWindow : public QObject {
    Q_OBJECT
private slots:
    void groupsMenuPaletteAndTable() {
        wstest::Workbench wb;
        TOverlayChartWindow* win = Open(wb.w, Chart({"G1", "G2", "G3"}, {0, 1, 2}));
        QVERIFY(win);
        QCOMPARE(win->windowTitle(), QStringLiteral("Overlay Chart (Unsaved)"));
        QCOMPARE(win->GroupEntries(), QStringList({"All", "G1", "G2", "G3"}));
        QCOMPARE(win->GroupMenu()->actions().size(), 4);
        QVERIFY(win->GroupAction()->isVisible());
        // An action with its menu, not a widget: a narrow window's overflow list offers it as a submenu.
        QCOMPARE(win->GroupAction()->menu(), win->GroupMenu());
        // Numbered by group (last SeriesTag + 1 == 3 signals): the overlay palette by position.
        TChartPlot* plot = win->GetChart();
        QCOMPARE(plot->SeriesAt(0)->pen().color(), QColor(0xFF, 0, 0));
        QCOMPARE(plot->SeriesAt(1)->pen().color(), QColor(0, 0, 0xFF));
        QCOMPARE(plot->SeriesAt(2)->pen().color(), QColor(0, 0x80, 0));
        QCOMPARE(TOverlayChartWindow::PaletteColor(16), QColor(0, 0, 0xFF));

        // "All": reference times 0, 0.5, 1, 2, 3 minutes; the cursor on the first; every series a row.
        QCOMPARE(win->ReferenceOf(0).Count(), 5);
        QCOMPARE(win->TableRowCount(), 6);
        QCOMPARE(win->TableRow(0), QStringList({"Number: ", "1"}));
        const QString unit = QString::fromStdString(win->Overlay()->Definition(0)->ShortCaption());
        QCOMPARE(win->TableRow(3).mid(0, 5), QStringList({"A", "A", unit, "1.0", "1"}));
        QCOMPARE(win->TableRow(4).mid(3, 2), QStringList({"N/A", "N/A"}));  // B starts later
        QCOMPARE(win->TableRow(3).at(5), QStringLiteral("#ff0000"));
        // The colour column is drawn as a swatch of the series' colour; the text rows have none.
        const IChartTableSource* source = win->Table()->Source();
        QCOMPARE(source->CellColor(3, 5), QColor(0xFF, 0, 0));
        QCOMPARE(source->CellColor(4, 5), QColor(0, 0, 0xFF));
        QVERIFY(!source->CellColor(0, 5).isValid());
        QVERIFY(!source->CellColor(3, 3).isValid());
        win->Table()->resize(700, 300);
        const QImage grid = win->Table()->viewport()->grab().toImage();
        const QRect swatch = TDataGrid::SwatchRect(win->Table()->CellRect(4, 5));
        QVERIFY(!swatch.isEmpty());
        QCOMPARE(grid.pixelColor(swatch.center()), QColor(0, 0, 0xFF));

        // The cursor on minute 2: A's point there, B's last point before it (minute 1), C's only one.
        plot->SetCursorIndex(3);
        QCOMPARE(win->TableRow(0).at(1), QStringLiteral("4"));
        QCOMPARE(win->TableRow(3).at(3), QStringLiteral("5.0"));
        QCOMPARE(win->TableRow(4).mid(3, 2), QStringList({"20.0", "2"}));
        QCOMPARE(win->TableRow(5).at(3), QStringLiteral("99.0"));

        // Group "G2": only B is shown, its own times are the reference, the table has one series row.
        win->GroupMenu()->actions().at(2)->trigger();
        QCOMPARE(win->CurrentGroup(), 2);
        QVERIFY(!plot->SeriesAt(0)->visible());
        QVERIFY(plot->SeriesAt(1)->visible());
        QVERIFY(!plot->SeriesAt(2)->visible());
        QCOMPARE(win->ReferenceOf(2).Count(), 3);
        QCOMPARE(plot->CursorSeries()->PointCount(), 3);
        QCOMPARE(win->TableRowCount(), 4);
        QCOMPARE(win->TableRow(3).at(0), QStringLiteral("B"));
        QCOMPARE(win->TableRow(3).at(3), QStringLiteral("10.0"));
    }

    void regressionResultsOfferScatterEntriesAndNoGroupsHideTheButton() {
        wstest::Workbench wb;
        TOverlayChartWindow* rea = Open(wb.w, Chart({"Signals", "Correlation Coefficient"}, {0, 0, 1}));
        QVERIFY(rea);
        QCOMPARE(rea->GroupEntries(),
                 QStringList({"All", "Signals", "Correlation Coefficient", "Scatter A/B", "Scatter B/A"}));
        // Not numbered by group: each signal keeps its drawing colour.
        QCOMPARE(rea->GetChart()->SeriesAt(0)->pen().color(), FromColor(rea, 0));
        TOverlayChartWindow* plain = Open(wb.w, Chart({}, {0, 0, 0}));
        QVERIFY(plain);
        QVERIFY(!plain->GroupAction()->isVisible());
        QCOMPARE(plain->TableRowCount(), 6);
    }

    void overlayStatisticsOpenTheStatisticsWindow() {
        wstest::Workbench wb;
        auto chart = Chart({}, {0, 0, 0});
        chart->SetFileName(wb.root.parent_path() / "o.ODX");
        chart->Save();
        TOverlayChartWindow* win = Open(wb.w, std::move(chart));
        QVERIFY(win);
        wb.w.mdiArea()->setActiveSubWindow(win->SubWindow());
        wb.w.RefreshMainWindow();
        QAction* command = wb.w.Command(Cmd::Statistics);
        QVERIFY(command->isEnabled());
        QCOMPARE(command->toolTip(), QStringLiteral("Overlay Statistics"));
        bool seen = false;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TOverlayStatisticsDialog*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->SignalList()->count(), 3);
            // The signals with the unit of signal 0 are chosen; C (Meter) is not.
            QCOMPARE(dialog->SignalList()->item(0)->checkState(), Qt::Checked);
            QCOMPARE(dialog->SignalList()->item(1)->checkState(), Qt::Checked);
            QCOMPARE(dialog->SignalList()->item(2)->checkState(), Qt::Unchecked);
            QVERIFY(dialog->OkButton()->isEnabled());
            dialog->SignalList()->item(0)->setCheckState(Qt::Unchecked);
            dialog->SignalList()->item(1)->setCheckState(Qt::Unchecked);
            QVERIFY(!dialog->OkButton()->isEnabled());
            dialog->SignalList()->item(0)->setCheckState(Qt::Checked);
            dialog->SignalList()->item(1)->setCheckState(Qt::Checked);
            dialog->InterpolateCheck()->setChecked(true);
            QVERIFY(dialog->OkButton()->isEnabled());
            seen = true;
        };
        command->trigger();
        QVERIFY(seen);
        const auto windows = WindowsOf<TStatisticsChartWindow>(wb.w);
        QCOMPARE(windows.size(), 1);
        TStatisticsChartData* sto = windows.front()->Statistics();
        QCOMPARE(sto->Kind(), TFileKind::STO);
        QVERIFY(!sto->HasFileName());
        QCOMPARE(windows.front()->windowTitle(), QStringLiteral("Overlay Statistics Chart (Unsaved)"));
        // Stamps 0, 0.5, 1, 2, 3 minutes; interpolated at 2: B gives 25, so "Max" is 25 there (the
        // figures of the overlay-stats command's own test).
        QCOMPARE(sto->PointCount(0), 5);
        QCOMPARE(sto->Definition(0)->Description, std::string("Max"));
        QCOMPARE(sto->Point(0, 3).Value, 25.0);
    }

    void bpmCursorCountsTheSamplesBetweenTheCursors() {
        wstest::Workbench wb;
        auto chart = Chart({"G1", "G2", "G3"}, {0, 1, 2});
        chart->SetSamplingFrequency(50);
        TOverlayChartWindow* win = Open(wb.w, std::move(chart));
        QVERIFY(win);
        TChartPlot* plot = win->GetChart();
        QVERIFY(win->BpmAction()->isEnabled());
        QVERIFY(!win->BpmPanel()->isVisible());
        win->BpmAction()->trigger();
        QVERIFY(win->BpmCursorOn());
        QVERIFY(win->BpmPanel()->isVisible());
        QVERIFY(win->BpmBox()->visible());

        // "All": reference points at minutes 0, 0.5, 1, 2, 3; cursor on the first. 50 * 60 / 4 = 750.
        win->SetSecondCursorIndex(4);
        QCOMPARE(win->BpmText(), QStringLiteral("BPM 750.00\nNr. Samples 4\nfs 50"));
        QCOMPARE(win->BpmPanel()->text(), win->BpmText());
        QCOMPARE(win->BpmBox()->text(), win->BpmText());
        // The first cursor onto the second: n = 0 counts as 1, 50 * 60 = 3000.
        plot->SetCursorIndex(4);
        QCOMPARE(win->BpmText(), QStringLiteral("BPM 3000.00\nNr. Samples 1\nfs 50"));
        // 2 samples: 1500.
        plot->SetCursorIndex(2);
        QCOMPARE(win->BpmPanel()->text(), QStringLiteral("BPM 1500.00\nNr. Samples 2\nfs 50"));

        // Dragging the second cursor (minute 2) to minute 1 leaves the first cursor where it is.
        win->SetSecondCursorIndex(3);
        wb.w.resize(1400, 900);
        win->SubWindow()->showMaximized();
        QCoreApplication::processEvents();
        plot->xAxis->setRange(T0 - 0.1 * Min, T0 + 3.1 * Min);  // a minute is then some 200 pixels
        plot->replot();
        QVERIFY(plot->axisRect()->rect().width() > 600);
        const int y = plot->axisRect()->rect().center().y();
        const auto px = [&](double minutes) { return int(std::lround(plot->xAxis->coordToPixel(T0 + minutes * Min))); };
        QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(px(2), y));
        QTest::mouseMove(plot, QPoint(px(1.9), y));
        QTest::mouseMove(plot, QPoint(px(1.05), y));
        QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(px(1.05), y));
        QCOMPARE(win->SecondCursorIndex(), 2);
        QCOMPARE(plot->CursorIndex(), 2);
        QCOMPARE(win->BpmText(), QStringLiteral("BPM 3000.00\nNr. Samples 1\nfs 50"));
        // Ctrl + click places it.
        QTest::mouseClick(plot, Qt::LeftButton, Qt::ControlModifier, QPoint(px(0.1), y));
        QCOMPARE(win->SecondCursorIndex(), 0);
        QCOMPARE(plot->CursorIndex(), 2);

        // Group "G2" (B at minutes 0.5, 1, 3): both cursors snap to its points.
        win->SetSecondCursorIndex(4);  // minute 3
        win->GroupMenu()->actions().at(2)->trigger();
        QCOMPARE(plot->CursorIndex(), 0);
        QCOMPARE(win->SecondCursorIndex(), 2);
        QCOMPARE(win->BpmText(), QStringLiteral("BPM 1500.00\nNr. Samples 2\nfs 50"));

        win->BpmAction()->trigger();
        QVERIFY(!win->BpmCursorOn());
        QVERIFY(!win->BpmPanel()->isVisible());
        QVERIFY(!win->BpmBox()->visible());
    }

    void mooringLineViewLimitsTheChartAndWalksTheCursor() {
        wstest::Workbench wb;
        // Two instants of three loggers at positions 0, 10 and 20 m, the first instant with depths 0.5, 0.8 and 15 m.
        auto a = wstest::MooringLogger({{T0, 0.5, 90, 0, 1}, {T0 + Min, 5, 90, 0, 1}}, "A");
        auto b = wstest::MooringLogger({{T0, 0.8, 90, 0, 1}, {T0 + Min, 10, 90, 0, 1}}, "B");
        auto c = wstest::MooringLogger({{T0, 15, 90, 0, 1}, {T0 + Min, 25, 90, 0, 1}}, "C");
        auto chart = BuildMooringLineChart({{"a", a.get(), 0}, {"b", b.get(), 10}, {"c", c.get(), 20}}, {}, {});
        TOverlayChartWindow* win = Open(wb.w, std::move(chart));
        QVERIFY(win);
        TChartPlot* plot = win->GetChart();
        TOverlayChartData* doc = win->Overlay();
        QCOMPARE(doc->DefinitionCount(), 18);  // three blocks of five and the three derived signals
        // Hide one ordinary signal first: hiding the view must bring back exactly this choice.
        plot->SeriesAt(2)->setVisible(false);
        std::vector<bool> before;
        for (int i = 0; i < 18; ++i) before.push_back(plot->SeriesAt(i)->visible());

        auto* show = win->findChild<QAction*>(QStringLiteral("DisplayMooringLine"));
        QVERIFY(show);
        show->trigger();
        auto* view = win->findChild<TMooringLineView*>();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QVERIFY(win->MooringSignalsOnly());
        for (int i = 0; i < 18; ++i) {
            const std::string& name = doc->Definition(i)->Description;
            const bool derived = name == "Floating" || name == "Loose" || name == "DepthCenter";
            QCOMPARE(plot->SeriesAt(i)->visible(), derived);
        }
        QCOMPARE(win->TableRowCount(), 3 + 3);

        view->hide();
        QVERIFY(!win->MooringSignalsOnly());
        for (int i = 0; i < 18; ++i) QCOMPARE(plot->SeriesAt(i)->visible(), bool(before[size_t(i)]));

        // The animation moves the chart's cursor one point per tick (the view follows), then stops and
        // goes back to the first point.
        show->trigger();
        QVERIFY(win->MooringSignalsOnly());
        plot->SetCursorIndex(0);
        QCOMPARE(plot->CursorSeries()->PointCount(), 2);
        QSignalSpy cursor(plot, &TChartPlot::CursorMoved);
        QSignalSpy instants(view, &TMooringLineView::InstantChanged);
        view->Animation()->SetSpeedStep(1);
        view->Animation()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(!view->Animation()->IsPlaying(), 2000);
        QCOMPARE(cursor.size(), 2);
        QCOMPARE(cursor[0][0].toInt(), 1);
        QCOMPARE(cursor[1][0].toInt(), 0);
        QCOMPARE(instants.size(), 2);
        QCOMPARE(instants[0][0].toInt(), 1);
        QCOMPARE(instants[1][0].toInt(), 0);
        QCOMPARE(plot->CursorIndex(), 0);
        QCOMPARE(view->Instant(), 0);
    }

private:
    static QColor FromColor(TOverlayChartWindow* w, int i) {
        const uint32_t c = w->Overlay()->Definition(i)->Color();
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
};

QTEST_MAIN(TestOverlayChartWindow)
#include "overlay_chart_window_test.moc"
