// Chart windows: the table beside the chart, zooming with the view stack kept in step, the time-window
// statistics, the scratch table under db/, the axis and series dialogs, the band shift and the export
// as PNG, SVG and PDF.
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

#include <atomic>
#include <cmath>

#include "charts/dat_chart_document.h"
#include "core/date_time.h"
#include "charts/signal_chart_data.h"
#include "model/signal_definition_manager.h"
#include "project/scratch_table.h"
#include "support/workbench_fixture.h"
#include "ui/charts/chart_child.h"
#include "ui/charts/chart_dialogs.h"
#include "ui/charts/chart_table_model.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/charts/time_axis_ticker.h"

using namespace ws;
using namespace ws::ui;
using wstest::Answers;
namespace fs = std::filesystem;

namespace {
constexpr double Day0 = 45000.0;  // 15.03.2023
// Chart times count days, so a minute is 1/1440 of a day and minute i of the test data lies at
// Day0 + i * Minute.
constexpr double Minute = 1.0 / 1440;

// Signal 0: value i at minute i (i = 0 .. n-1). Signal 1 (optional): at every other minute, value 100 + i.
std::unique_ptr<TSignalChartData> MakeSignalDocument(int n, bool second) {
    // Each helper call builds the document the chart window then takes over through OpenSignal.
    auto doc = std::make_unique<TSignalChartData>();
    doc->AddSignalForUnit(SignalDefinitionManager().PercentUnit());
    // One decimal for signal 0 is what makes the table and the statistics print values such as
    // "2.0" and "44.1".
    doc->Definition(0)->SetDecimals(1);
    doc->Headers().NewHeader();
    // The second argument becomes the point number shown in table column 0: point i = 2 gets
    // number 3, which is the "3" the table test expects in row 2.
    for (int i = 0; i < n; ++i) doc->AppendPoint(0, i + 1, Day0 + i * Minute, i);
    if (second) {
        // The second signal has no unit and takes the description "Offset", which the table uses
        // as the header of column 3.
        doc->AddSignalForUnit(SignalDefinitionManager().NoUnit());
        doc->Definition(1)->Description = "Offset";
        // Points only at even minutes, so the table's odd rows (e.g. minute 3) have no value for
        // this signal and show an empty cell.
        for (int i = 0; i < n; i += 2) doc->AppendPoint(1, i + 1, Day0 + i * Minute, 100 + i);
    }
    return doc;
}

TSignalChartWindow* OpenSignal(TMainForm& w, std::unique_ptr<TSignalChartData> doc) {
    // qobject_cast yields null when the opened window is not a TSignalChartWindow, which each test
    // catches with QVERIFY(c) or by using the result.
    return qobject_cast<TSignalChartWindow*>(w.OpenChartWindow(std::move(doc), true));
}
} // namespace

// Qt Test runs each private slot as one test, and a slot ending in _data supplies the rows for the
// slot of the same name; every test builds its own workbench, so no window or file is carried from
// one test to the next.
class TestChartWindow : public QObject {
    Q_OBJECT
private slots:
    void tableShowsPointsAndTheSecondSignalAtEqualTimes() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        TSignalChartWindow* c = OpenSignal(w, MakeSignalDocument(10, true));
        QVERIFY(c);
        const TChartTableModel* m = c->TableModel();
        // One row per point of signal 0; signal 1's five points share its times, so they add no
        // rows.
        QCOMPARE(m->rowCount(), 10);
        // Columns are point number, time, signal 0 and signal 1 ("Offset").
        QCOMPARE(m->columnCount(), 4);
        QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Offset"));
        // Row 2 (minute 2): value 2.0, signal 1 has 102 at that time; row 3 has no partner.
        QCOMPARE(m->data(m->index(2, 0)).toString(), QStringLiteral("3"));
        // Minute 2 of Day0 formatted as date and time with seconds.
        QCOMPARE(m->data(m->index(2, 1)).toString(), QStringLiteral("15.03.2023 00:02:00"));
        QCOMPARE(m->data(m->index(2, 2)).toString(), QStringLiteral("2.0"));
        // Printed without a decimal, unlike signal 0 whose decimals were set to 1.
        QCOMPARE(m->data(m->index(2, 3)).toString(), QStringLiteral("102"));
        QCOMPARE(m->data(m->index(3, 3)).toString(), QString());
        // The difference series exists but starts hidden.
        QCOMPARE(c->GetChart()->Series().size(), 2);
        QVERIFY(!c->GetChart()->Series()[1]->visible());
        // The whole capability mask is pinned at once, so any change to the commands a signal
        // chart offers shows up here.
        QCOMPARE(c->CommandCapabilities(), uint16_t(0x3DB));
    }

    // Values 0..999 along the time: zoomed to the middle half, the value axis shows about 250..750
    // (3 % margin); with the option off it keeps the whole 0..999.
    void valueAxisFollowsTheVisibleTimeAfterAZoom() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TSignalChartWindow* c = OpenSignal(wb.w, MakeSignalDocument(1000, false));
        TChartPlot* plot = c->GetChart();
        // The option is on right after opening; the second half of the test turns it off.
        QVERIFY(plot->FitValuesToTime());
        // The plus key zooms the time axis in to the middle half, as the zoom test below confirms
        // by the range size.
        QTest::keyClick(plot, Qt::Key_Plus);
        // 200 and 800 leave slack around the expected 250..750 plus margin; the message prints the
        // actual range on failure.
        QVERIFY2(plot->yAxis->range().lower > 200 && plot->yAxis->range().upper < 800,
                 qPrintable(QStringLiteral("%1..%2").arg(plot->yAxis->range().lower).arg(plot->yAxis->range().upper)));
        // Going back to the full view first makes the second zoom start from the same range as the
        // first.
        c->GetChart()->BackToFirstView();
        plot->SetFitValuesToTime(false);
        QTest::keyClick(plot, Qt::Key_Plus);
        // With fitting off the value axis keeps the whole data range plus its margin, hence below
        // 0 and above 999.
        QVERIFY(plot->yAxis->range().lower < 0 && plot->yAxis->range().upper > 999);
    }

    void zoomKeysWheelAndViewStackStayInStep() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        // Unlike most tests the main window is sized and shown, so the plot has real geometry for
        // the wheel events and the axis-rectangle centre used below.
        w.resize(1000, 700);
        w.show();
        TSignalChartWindow* c = OpenSignal(w, MakeSignalDocument(1000, false));
        TChartPlot* plot = c->GetChart();
        // The range at opening is the reference every later zoom is measured against.
        const QCPRange all = plot->xAxis->range();
        // Right after opening nothing can be undone.
        QVERIFY(!c->ZoomOutAction()->isEnabled());
        QVERIFY(!c->ZoomInAction()->isEnabled());
        QTest::keyClick(plot, Qt::Key_Plus);
        // Two entries: the view at opening and the zoomed one.
        QCOMPARE(plot->ViewStack()->Count(), 2);
        QVERIFY(std::fabs(plot->xAxis->range().size() - all.size() / 2) < 1e-9);
        QVERIFY(c->ZoomOutAction()->isEnabled());
        // Zooming out steps back one view in the stack and must restore the opening range exactly,
        // up to rounding.
        c->ZoomOutAction()->trigger();
        QVERIFY(std::fabs(plot->xAxis->range().lower - all.lower) < 1e-9);
        QVERIFY(std::fabs(plot->xAxis->range().upper - all.upper) < 1e-9);
        QVERIFY(c->ZoomInAction()->isEnabled());
        // Zoom in now goes forward again to the stored half-width view.
        c->ZoomInAction()->trigger();
        QVERIFY(std::fabs(plot->xAxis->range().size() - all.size() / 2) < 1e-9);
        // A burst of wheel steps becomes one view.
        const int before = plot->ViewStack()->Count();
        // Wheeling at the centre of the axis rectangle keeps the zoom inside the data.
        const QPointF at = plot->axisRect()->rect().center();
        for (int i = 0; i < 3; ++i) {
            // An angle delta of 120 is one standard wheel notch; three are sent back to back.
            QWheelEvent wheel(at, plot->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(plot, &wheel);
        }
        // Three notches zoom further than the single plus key did.
        QVERIFY(plot->xAxis->range().size() < all.size() / 2);
        // The burst becomes one view only after the wheel steps have settled, so the count is
        // polled rather than checked at once.
        QTRY_COMPARE(plot->ViewStack()->Count(), before + 1);
        // The cursor never stays outside the view.
        const QCPRange r = plot->xAxis->range();
        // After zooming the cursor time must lie within the new range.
        QVERIFY(plot->CursorTime() >= r.lower && plot->CursorTime() <= r.upper);
        c->GetChart()->BackToFirstView();
        // Back to first view restores the full width regardless of how many views were stacked.
        QVERIFY(std::fabs(plot->xAxis->range().size() - all.size()) < 1e-9);
    }

    void statisticsBoxDescribesTheVisibleWindow() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        auto doc = MakeSignalDocument(100, false);
        // Point 70 normally holds 70; setting it to 5 makes it the minimum, lying after the first
        // value 10 of the window.
        doc->PointArray(0).PointRef(70).Value = 5;  // a second minimum inside the window, later
        TSignalChartWindow* c = OpenSignal(w, std::move(doc));
        // Minutes 10..80: values 10..80 except minute 70 holding 5.
        c->GetChart()->ZoomToTime(Day0 + 10 * Minute, Day0 + 80 * Minute);
        const QString text = c->StatisticsText();
        QVERIFY2(text.startsWith(QStringLiteral("Time-Window Statistics for ")), qPrintable(text));
        // The maximum 80 sits at minute 80, i.e. 01:20:00 on Day0.
        QVERIFY2(text.contains(QStringLiteral("Max: 80.0 at 15.03.2023 01:20:00")), qPrintable(text));
        // Minute 70 is 01:10:00, so the reported time shows which point the minimum came from.
        QVERIFY2(text.contains(QStringLiteral("Min: 5.0 at 15.03.2023 01:10:00")), qPrintable(text));
        // Mean by hand: (sum 10..80 - 70 + 5) / 71 = (3195 - 65) / 71 = 44.08...
        QVERIFY2(text.contains(QStringLiteral("Average: 44.1")), qPrintable(text));
    }

    void scratchTableLivesInDbWhileTheWindowIsOpen() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        Answers& a = wb.a;
        TSignalChartWindow* c = OpenSignal(w, MakeSignalDocument(250, true));
        // The window owns a scratch table backing its data; the test follows it until the window
        // closes.
        TScratchTable* table = c->ScratchTable();
        QVERIFY(table);
        const fs::path file = table->File();
        // The table file sits in the db folder of the workbench root.
        QCOMPARE(file.parent_path(), wb.root / "db");
        QVERIFY(QString::fromStdString(file.filename().string()).startsWith(QStringLiteral("SignalT_")));
        // The file is written in the background once the window is up.
        QTRY_COMPARE(table->RowCountInFile(), int64_t(250));
        QVERIFY(fs::exists(file));
        a.Buttons = {DialogButton::No};  // do not save
        // A QPointer turns null once the subwindow is deleted, which is how the test sees the
        // close complete.
        QPointer<QMdiSubWindow> sub = c->SubWindow();
        QVERIFY(sub->close());
        // The subwindow's deletion does not happen within close(), so the pointer is polled.
        QTRY_VERIFY(sub.isNull());
        // Closing the window removes the scratch file.
        QVERIFY(!fs::exists(file));
    }

    void dataWindowMergesChannelsOfDifferentRates() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        auto doc = std::make_unique<TDATChartDocument>();
        auto temp = std::make_unique<ArrayOfSignalPoint>();
        auto depth = std::make_unique<ArrayOfSignalPoint>();
        // Temperature channel: a point every minute, values 10..15.
        for (int i = 0; i < 6; ++i) temp->Add(i + 1, 10 + i, Day0 + i * Minute);
        // Depth channel: points only at minutes 0 and 3, values 0 and 6.
        for (int i = 0; i < 6; i += 3) depth->Add(i + 1, 2 * i, Day0 + i * Minute);
        doc->AddChannel(SignalDefinitionManager().PercentUnit(), std::move(temp));
        doc->AddChannel(SignalDefinitionManager().NoUnit(), std::move(depth));
        auto* c = qobject_cast<TChartChild*>(w.OpenChartWindow(std::move(doc), true));
        QVERIFY(c);
        const TChartTableModel* m = c->TableModel();
        // Six rows, one per distinct time across both channels.
        QCOMPARE(m->rowCount(), 6);
        QCOMPARE(m->columnCount(), 5);  // number, time, two channels, reference
        // Depth has a value at rows 0 and 3 and none at row 1, so the slower channel leaves gaps
        // instead of repeating values.
        QVERIFY(!m->data(m->index(0, 3)).toString().isEmpty());
        QVERIFY(m->data(m->index(1, 3)).toString().isEmpty());
        QVERIFY(!m->data(m->index(3, 3)).toString().isEmpty());
        // Two unit groups: left and right axis; the cursor walks along the hidden reference series.
        QCOMPARE(c->GetChart()->Series().size(), 3);
        // The percent channel uses the left value axis and the unitless channel the right one.
        QCOMPARE(c->GetChart()->Series()[0]->valueAxis(), c->GetChart()->yAxis);
        QCOMPARE(c->GetChart()->Series()[1]->valueAxis(), c->GetChart()->yAxis2);
        QCOMPARE(c->GetChart()->CursorSeries()->name(), QStringLiteral("Reference"));
        // Choosing the second series for the grid lines makes it the one the statistics describe.
        c->SetHorizontalGrid(1);
        QCOMPARE(c->SelectedSeries(), 1);
        QVERIFY(c->StatisticsText().contains(c->GetChart()->Series()[1]->name()));
        // A new DAT document has never been saved, hence the title suffix.
        QCOMPARE(c->windowTitle(), QStringLiteral("DAT Chart(Unsaved)"));
    }

    void axisDialogChecksWhatIsEntered() {
        TAxisSettings s;
        // A fixed range 1..3 with neither end automatic, so both ends can be edited and checked
        // against each other.
        s.Automatic = false;
        s.MinimumAuto = s.MaximumAuto = false;
        s.Minimum = 1;
        s.Maximum = 3;
        // The second argument picks how entries are parsed: false for numbers here, true below for
        // date/time values.
        TAxisSettingsDlg d(s, false);
        // 5 is above the maximum 3 and is refused with this message.
        QCOMPARE(d.ChangeMinimum("5"), std::string("Minimum value must be less than or equal to maximum value!"));
        QCOMPARE(d.ChangeMinimum("abc"), std::string("'abc' is not a valid floating point value!"));
        // A refused entry keeps the typed text in the field.
        QCOMPARE(d.MinimumText(), QStringLiteral("abc"));  // the entered text stays
        // An empty message means the value was accepted; the minimum is now 2.
        QCOMPARE(d.ChangeMinimum("2"), std::string());
        // 1 is below the new minimum 2, so the maximum is refused.
        QCOMPARE(d.ChangeMaximum("1"), std::string("Maximum value must be greater than or equal to minimum value!"));
        // The refused maximum left the accepted minimum 2 in the result.
        QCOMPARE(d.Result().Minimum, 2.0);
        // Automatic checks and locks both ends; both ends automatic make the axis automatic.
        d.SetAutomatic(true);
        QVERIFY(d.MinimumAutoBox()->isChecked() && !d.MinimumAutoBox()->isEnabled());
        QVERIFY(!d.ChangeMinButton()->isEnabled());
        d.SetAutomatic(false);
        QVERIFY(!d.MinimumAutoBox()->isChecked() && d.ChangeMinButton()->isEnabled());
        // Making one end automatic disables its change button.
        d.SetMinimumAuto(true);
        QVERIFY(!d.ChangeMinButton()->isEnabled());
        // With both ends automatic the automatic box becomes checked.
        d.SetMaximumAuto(true);
        QVERIFY(d.AutomaticBox()->isChecked());
        TAxisSettingsDlg time(s, true);
        // With date/time parsing a word is refused with the date/time message.
        QCOMPARE(time.ChangeMinimum("yesterday"), std::string("'yesterday' is not a valid date/time value!"));
    }

    void seriesListCancelRestoresVisibility() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        TSignalChartWindow* c = OpenSignal(w, MakeSignalDocument(20, true));
        TActiveSeriesListForm* d = w.SeriesListDialog();
        // The dialog is filled from this chart's series and applies changes to it directly.
        d->Prepare(c->GetChart(), true, 0);
        // One entry per series: the signal and the difference series.
        QCOMPARE(d->List()->count(), 2);
        // Invert flips each series at once: the visible first one is hidden and the hidden second
        // one shown.
        d->Invert();
        QVERIFY(!c->GetChart()->Series()[0]->visible());
        QVERIFY(c->GetChart()->Series()[1]->visible());
        // Cancel puts back the visibility the series had when the dialog was prepared.
        d->Cancel();
        QVERIFY(c->GetChart()->Series()[0]->visible());
        QVERIFY(!c->GetChart()->Series()[1]->visible());
        QVERIFY(!d->RowsBox()->isVisibleTo(d));
    }

    // More than one visible series: a legend below the chart names them; one alone needs none.
    void legendAppearsWithTheSecondVisibleSeries() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TSignalChartWindow* c = OpenSignal(wb.w, MakeSignalDocument(20, true));
        TChartPlot* plot = c->GetChart();
        // Only one series is visible at opening, so no legend.
        QVERIFY(!plot->legend->visible());
        TActiveSeriesListForm* d = wb.w.SeriesListDialog();
        d->Prepare(plot, true, 0);
        // Checking all makes both series visible, which brings the legend up.
        d->CheckAll();
        QVERIFY(plot->legend->visible());
        QCOMPARE(wstest::LegendEntries(plot), 2);
        // The legend sits in the plot's main layout, outside the axis rectangle, rather than
        // inside it.
        QCOMPARE(plot->legend->layout(), static_cast<QCPLayout*>(plot->plotLayout()));
        // Inverting after CheckAll leaves no series visible, so the legend goes away again.
        d->Invert();
        QVERIFY(!plot->legend->visible());
    }

    // Several dense traces: each is drawn see-through, so the last one does not hide the others; a
    // trace alone stays opaque. Drawn into an image, a pixel where the two traces cross mixes both colours
    // (which also needs the axis of the series shown again to take its values in view).
    void denseTracesAmongSeveralAreSeeThrough() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        // 20000 points per signal make the traces dense enough to trigger translucency.
        TSignalChartWindow* c = OpenSignal(wb.w, MakeSignalDocument(20000, true));
        TChartPlot* plot = c->GetChart();
        TActiveSeriesListForm* d = wb.w.SeriesListDialog();
        d->Prepare(plot, true, 0);
        d->CheckAll();
        // With both series visible, each one is flagged to draw translucent.
        for (TSignalPlottable* s : plot->Series()) QVERIFY(s->TranslucentWhenDense());
        // Pure red and blue thick pens make an overlap pixel recognisable by its colour.
        plot->Series()[0]->setPen(QPen(QColor(255, 0, 0), 9));
        plot->Series()[1]->setPen(QPen(QColor(0, 0, 255), 9));
        // The plot is rendered off screen at a fixed size, so the check does not depend on the
        // window.
        const QImage image = plot->toPixmap(800, 500).toImage();
        bool mixed = false;
        for (int y = 0; y < image.height() && !mixed; ++y)
            for (int x = 0; x < image.width() && !mixed; ++x) {
                const QColor p = image.pixelColor(x, y);
                // A pixel with both red and blue above 60 but little green can only come from one
                // trace showing through the other, not from the background or grid.
                mixed = p.red() > 60 && p.blue() > 60 && p.green() < 40;  // red seen through blue
            }
        QVERIFY(mixed);
        d->Invert();
        // Afterwards any series still visible must be drawn opaque.
        for (TSignalPlottable* s : plot->Series()) QVERIFY(!s->TranslucentWhenDense() || !s->visible());
    }

    // While an operation runs, its worker may read any window's chart: closing a window waits for its end
    // (the user is told), and works again afterwards.
    void windowStaysOpenWhileAnOperationRuns() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        TSignalChartWindow* c = OpenSignal(w, MakeSignalDocument(20, false));
        QPointer<QMdiSubWindow> sub = c->SubWindow();
        // The worker step blocks on this flag until the close attempt has been made.
        std::atomic<bool> release{false};
        // Starts true so the test fails if the timer callback never runs.
        bool closedDuringOperation = true;
        // The zero-delay timer fires only if RunTaskFlow keeps the event loop turning while its
        // step runs; otherwise the step would wait forever.
        QTimer::singleShot(0, &w, [&] {
            // close() is expected to be refused because the operation is still running.
            closedDuringOperation = sub->close();
            release = true;
            // notify_all wakes the worker blocked in wait(false) once the flag is true.
            release.notify_all();
        });
        // atomic::wait(false) blocks while the flag is still false, so the operation lasts until
        // the close attempt has happened.
        const ws::TOperationOutcome outcome = w.RunTaskFlow("Long analysis", {{"Reading", [&] { release.wait(false); }}});
        QCOMPARE(int(outcome.Kind), int(ws::TOperationOutcomeKind::Completed));
        // The close inside the operation was refused and the subwindow still exists.
        QVERIFY(!closedDuringOperation);
        QVERIFY(sub);
        // The refusal was reported to the user with a message mentioning the running operation.
        QVERIFY2(wstest::Messages(w).contains(QStringLiteral("operation is running")), qPrintable(wstest::Messages(w)));
        wb.a.Buttons = {ws::DialogButton::No};  // the unsaved chart: close without saving
        // After the operation the same close succeeds.
        QVERIFY(sub->close());
    }

    void bandShiftMovesTheTailOfTheSignal() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        auto doc = MakeSignalDocument(10, false);
        TSignalChartWindow* c = OpenSignal(w, std::move(doc));
        // Clearing the modified flag first makes the later unsaved-changes check see only the
        // shift.
        c->SetModified(false);
        // Checking the band action switches the chart to band mode.
        c->BandAction()->setChecked(true);
        QVERIFY(c->GetChart()->BandMode());
        // A band from minute 4 to minute 6, two minutes wide.
        c->GetChart()->SetBand(Day0 + 4 * Minute, Day0 + 6 * Minute);
        QVERIFY(c->ShiftBand());
        const ArrayOfSignalPoint& p = c->Document()->PointArray(0);
        // Points before the band start stay exactly where they were.
        QCOMPARE(p.GetPoint(3).Time, Day0 + 3 * Minute);
        // Point 4 moves from minute 4 to minute 6, later by the band width.
        QVERIFY(std::fabs(p.GetPoint(4).Time - (Day0 + 6 * Minute)) < 1e-9);
        // The tail shifts as a whole: point 9 moves from minute 9 to 11.
        QVERIFY(std::fabs(p.GetPoint(9).Time - (Day0 + 11 * Minute)) < 1e-9);
        QVERIFY(c->HasUnsavedChanges());
        // A band that does not start before it ends changes nothing.
        c->GetChart()->SetBand(Day0 + 6 * Minute, Day0 + 6 * Minute);
        // ShiftBand reports false when nothing changes.
        QVERIFY(!c->ShiftBand());
    }

    void verticalGridOffStopsTheAutomaticAxis() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        TSignalChartWindow* c = OpenSignal(w, MakeSignalDocument(20, false));
        // Turning the vertical grid off also switches the time ticker out of automatic steps.
        c->SetVerticalGrid(VerticalGrid::Off);
        QVERIFY(!c->GetChart()->xAxis->grid()->visible());
        QVERIFY(!c->GetChart()->TimeTicker()->Automatic());
        // A fixed hour grid shows the grid again but keeps the ticker manual.
        c->SetVerticalGrid(VerticalGrid::Hour);
        QVERIFY(c->GetChart()->xAxis->grid()->visible());
        QCOMPARE(c->GetChart()->TimeTicker()->Automatic(), false);
        // Only the automatic grid setting returns the ticker to automatic steps.
        c->SetVerticalGrid(VerticalGrid::Auto);
        QVERIFY(c->GetChart()->TimeTicker()->Automatic());
    }

    void chartExportsAsPngSvgAndPdf() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        TSignalChartWindow* c = OpenSignal(w, MakeSignalDocument(5000, false));
        // One base path without extension; the extension added in the loop chooses the export
        // format.
        const QString base = QString::fromStdString((wb.root / "export").string());
        for (const char* ext : {".png", ".svg", ".pdf"}) {
            QString error;
            QVERIFY2(c->ExportChart(base + QLatin1String(ext), &error), qPrintable(error));
            // More than 500 bytes rules out an empty or header-only file.
            QVERIFY(QFileInfo(base + QLatin1String(ext)).size() > 500);
        }
        // The PNG must load back as an image.
        QImage png(base + QStringLiteral(".png"));
        QVERIFY(!png.isNull());
        QFile svg(base + QStringLiteral(".svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svg);
        int lines = 0, texts = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            // Curves and axis lines come out as polyline or path elements.
            if (xml.isStartElement() && (xml.name() == QLatin1String("polyline") || xml.name() == QLatin1String("path")))
                ++lines;
            if (xml.isStartElement() && xml.name() == QLatin1String("text")) ++texts;
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(lines > 5);
        // The SVG is parsed to the end; a parse error fails the test with the reader's message.
        QVERIFY(texts > 3);  // tick labels and the axis titles are text, not outlines
        QString error;
        // An extension outside the three formats fails and fills the error text.
        QVERIFY(!c->ExportChart(base + QStringLiteral(".bmpx"), &error));
        QVERIFY(error.contains(QStringLiteral("Unknown export format")));
    }

    // A zoomed chart's curves run past the axis rectangle: the SVG keeps them inside it, as the
    // screen does (every curve sits in a group clipped to the axis rectangle).
    void svgExportClipsZoomedCurvesToTheAxisRectangle() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TSignalChartWindow* c = OpenSignal(wb.w, MakeSignalDocument(5000, false));
        TChartPlot* plot = c->GetChart();
        const QCPRange all = plot->xAxis->range();
        // Zooming to 40%..50% of the time range leaves most of each curve outside the axis
        // rectangle.
        plot->xAxis->setRange(all.lower + all.size() * 0.4, all.lower + all.size() * 0.5);
        // Replotting applies the new range before the export.
        plot->replot();
        const QString name = QString::fromStdString((wb.root / "zoomed.svg").string());
        QString error;
        QVERIFY2(c->ExportChart(name, &error), qPrintable(error));
        QFile svg(name);
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svg);
        // Maps each clipPath id to the rectangle defined inside it.
        QMap<QString, QRectF> clips;
        QString clipId, groupClip;
        int curves = 0, clippedCurves = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            // The id is held until the next rect, which gives that clip's rectangle.
            if (xml.isStartElement() && xml.name() == QLatin1String("clipPath"))
                clipId = xml.attributes().value(QLatin1String("id")).toString();
            if (xml.isStartElement() && xml.name() == QLatin1String("rect") && !clipId.isEmpty()) {
                const auto a = xml.attributes();
                clips[clipId] = QRectF(a.value(QLatin1String("x")).toDouble(), a.value(QLatin1String("y")).toDouble(),
                                       a.value(QLatin1String("width")).toDouble(), a.value(QLatin1String("height")).toDouble());
                clipId.clear();
            }
            // Tracks the clip of the most recently opened group; an end tag of a group clears it.
            if (xml.isStartElement() && xml.name() == QLatin1String("g"))
                groupClip = xml.attributes().value(QLatin1String("clip-path")).toString();
            if (xml.isEndElement() && xml.name() == QLatin1String("g")) groupClip.clear();
            if (xml.isStartElement() && xml.name() == QLatin1String("polyline")) {
                const auto points = xml.attributes().value(QLatin1String("points")).toString().split(
                    QLatin1Char(' '), Qt::SkipEmptyParts);
                if (points.size() < 50) continue;  // axes, ticks and grid lines are short
                ++curves;
                // For example "url(#c1)" has size 8, and mid(5, 2) gives "c1", dropping the five
                // leading characters and the closing parenthesis.
                const QString id = groupClip.mid(5, groupClip.size() - 6);  // url(#ID)
                // The plot clips its items one pixel higher than the axis rectangle, on screen as well.
                const QRectF axis = plot->axisRect()->rect();
                const QRectF clip = clips.value(id);
                // A curve counts as clipped only if its group's clip rectangle matches the axis
                // rectangle within a pixel on every side.
                if (clips.contains(id) && std::fabs(clip.left() - axis.left()) <= 1 && std::fabs(clip.top() - axis.top()) <= 1 &&
                    std::fabs(clip.width() - axis.width()) <= 1 && std::fabs(clip.height() - axis.height()) <= 1)
                    ++clippedCurves;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(curves > 0);
        // Every long curve found must have been clipped.
        QCOMPARE(clippedCurves, curves);
    }

    // The printed page looks like the window: text keeps its size relative to the chart's width (drawn
    // at the printer's resolution and scaled to the page, it came out about twelve times too large).
    void printedPageKeepsTheScreensTextProportions() {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Without pdftotext the page cannot be read back, so the test is skipped rather than
        // failed.
        if (pdftotext.isEmpty()) QSKIP("pdftotext (Debian package poppler-utils) is needed to read the page back");
        // Shown rather than hidden, so the plot gets a real on-screen width to compare against.
        wstest::Workbench wb(wstest::Workbench::Shown);
        wb.w.resize(1200, 800);
        TSignalChartWindow* c = OpenSignal(wb.w, MakeSignalDocument(5000, false));
        c->SubWindow()->resize(1000, 650);
        // Processing events applies the resize before the plot width is read.
        QApplication::processEvents();
        TChartPlot* plot = c->GetChart();
        QVERIFY2(plot->width() > 500, qPrintable(QString::number(plot->width())));
        plot->replot();
        const QString pdf = QString::fromStdString((wb.root / "page.pdf").string());
        QVERIFY(c->PrintToPdf(pdf));
        // Setting WS_KEEP_PRINT keeps a copy of the printed PDF at that path for inspection.
        if (qEnvironmentVariableIsSet("WS_KEEP_PRINT")) QFile::copy(pdf, qEnvironmentVariable("WS_KEEP_PRINT"));
        const QString boxes = QString::fromStdString((wb.root / "page.html").string());
        // pdftotext -bbox writes an HTML file listing each word with its box on the page; exit
        // code 0 means it ran.
        QCOMPARE(QProcess::execute(pdftotext, {QStringLiteral("-bbox"), pdf, boxes}), 0);
        QFile f(boxes);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        // <page width="842" ...> and <word xMin=".." yMin=".." xMax=".." yMax="..">
        const QRegularExpression pageRe(QStringLiteral("<page width=\"([0-9.]+)\""));
        const QRegularExpression wordRe(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\""));
        // Page width in PDF points, the unit of the word boxes too.
        const double pageWidth = pageRe.match(html).captured(1).toDouble();
        QVERIFY(pageWidth > 0);
        std::vector<double> heights;
        for (auto it = wordRe.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            // A word's height is its yMax minus yMin.
            heights.push_back(m.captured(4).toDouble() - m.captured(2).toDouble());
        }
        QVERIFY(heights.size() > 5);  // tick labels, axis titles, the title
        // The median height is used, so the few larger title words do not sway the result.
        std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
        // Printed text height as a fraction of the page width.
        const double printed = heights[heights.size() / 2] / pageWidth;
        // Most words are tick labels: their height on the screen relative to the chart's width.
        const double screen = QFontMetricsF(plot->xAxis->tickLabelFont(), plot).height() / plot->width();
        // A factor of two either way is allowed.
        QVERIFY2(printed > screen / 2 && printed < screen * 2,
                 qPrintable(QStringLiteral("printed %1, screen %2").arg(printed).arg(screen)));
    }

    void automaticTimeAxisSteps_data() {
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("format");
        // One second in days.
        const double s = 1.0 / 86400;
        // 730 days is the threshold for a yearly step; 729.9 falls back to 30 days.
        QTest::newRow("730 days") << 730.0 << 365.0 << " dd.mm ";
        QTest::newRow("729.9 days") << 729.9 << 30.0 << " dd.mm ";
        QTest::newRow("21 days") << 21.0 << 7.0 << " dd.mm ";
        // In these formats mm is the month and nn the minutes, as "hh:nn" shows.
        QTest::newRow("2 days") << 2.0 << 0.5 << " dd.mm hh:nn ";
        QTest::newRow("half a day") << 0.5 << 1.0 / 24 << " hh:nn ";
        QTest::newRow("40 minutes") << 1.0 / 36 << 10.0 / 1440 << " hh:nn ";
        // 40 seconds is the threshold for 10-second steps; 39 seconds falls to 1-second steps.
        QTest::newRow("40 seconds") << 40 * s << 10 * s << " hh:nn:ss ";
        QTest::newRow("39 seconds") << 39 * s << s << " hh:nn:ss ";
    }

    void automaticTimeAxisSteps() {
        QFETCH(double, span);
        QFETCH(double, step);
        QFETCH(QString, format);
        // The automatic step depends only on the span, not on where the range lies.
        const TimeAxisStep r = AutomaticTimeAxisStep(span);
        // A tolerance of 1e-12 days is far below one second, so only the exact step passes.
        QVERIFY(std::fabs(r.Step - step) < 1e-12);
        QCOMPARE(QString::fromStdString(r.Format), format);
    }

    // Five to ten labels whatever the span; the year wherever the range reaches into another year or
    // spans more than three months. Steps and counts worked out by hand from the step ladder.
    void readableTimeAxisLabels_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("format");
        const double s = 1.0 / 86400;
        // About 580 days with a 90-day step gives six or seven labels, with month names and the
        // year.
        QTest::newRow("19 months") << EncodeDate(2023, 1, 15) << EncodeDate(2024, 8, 15) << 90.0 << " mmm yyyy ";
        QTest::newRow("23 days") << EncodeDate(2023, 3, 1) << EncodeDate(2023, 3, 24) << 3.0 << " dd.mm ";
        // Ten days with a 2-day step: five labels, and the year because the range crosses into
        // 2023.
        QTest::newRow("10 days over new year") << EncodeDate(2022, 12, 28) << EncodeDate(2023, 1, 7) << 2.0
                                               << " dd.mm.yyyy ";
        // Five years with a yearly step: about five labels, the year alone.
        QTest::newRow("5 years") << EncodeDate(2018, 1, 1) << EncodeDate(2023, 1, 1) << 365.0 << " yyyy ";
        // Two hours in 15-minute steps: eight labels.
        QTest::newRow("2 hours") << Day0 << Day0 + 2.0 / 24 << 15.0 / 1440 << " hh:nn ";
        // Three days in 12-hour steps: six labels, date and time.
        QTest::newRow("3 days") << Day0 << Day0 + 3 << 12.0 / 24 << " dd.mm hh:nn ";
        // 45 seconds in 5-second steps: nine labels.
        QTest::newRow("45 seconds") << Day0 << Day0 + 45 * s << 5 * s << " hh:nn:ss ";
    }

    void readableTimeAxisLabels() {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(double, step);
        QFETCH(QString, format);
        // Both ends are passed because whether the year is shown depends on where the range lies,
        // not only on its span.
        const TimeAxisStep r = ReadableTimeAxisStep(from, to);
        QVERIFY2(std::fabs(r.Step - step) < 1e-9, qPrintable(QString::number(r.Step)));
        QCOMPARE(QString::fromStdString(r.Format), format);
        // The ticker itself, on a wide axis: between four and ten labels.
        TTimeAxisTicker ticker;
        // A fixed 2000-pixel axis and 7 pixels per character make the label count independent of
        // fonts.
        ticker.SetLabelSpace(2000, [](const QString& text) { return static_cast<int>(text.size()) * 7; });
        QVector<double> ticks, subTicks;
        QVector<QString> labels;
        // generate is the ticker's public QCustomPlot entry; it fills the tick positions, sub
        // ticks and labels for the range.
        ticker.generate(QCPRange(from, to), QLocale::c(), QLatin1Char('g'), 6, ticks, &subTicks, &labels);
        QVERIFY2(ticks.size() >= 4 && ticks.size() <= MaxReadableTicks, qPrintable(QString::number(ticks.size())));
        if (format.contains(QLatin1String("yyyy")))
            for (const QString& l : labels) QVERIFY2(l.contains(QRegularExpression(QStringLiteral("(19|20)\\d\\d"))), qPrintable(l));
    }

    void bottomAxisTitleNamesTheDates() {
        // 06:00 to 18:00 on one day: the title names that single date.
        QCOMPARE(QString::fromStdString(BottomAxisTitle(Day0 + 0.25, Day0 + 0.75, true)),
                 QStringLiteral("Measurement date: 15.03.2023"));
        // Two and a half days reach into 17.03, so the title gives the first and last date.
        QCOMPARE(QString::fromStdString(BottomAxisTitle(Day0, Day0 + 2.5, true)),
                 QStringLiteral("Measurement time: 15.03.2023 - 17.03.2023"));
        // With false the axis counts points: the fractional ends come out as the whole numbers 3
        // and 99.
        QCOMPARE(QString::fromStdString(BottomAxisTitle(3.4, 98.6, false)), QStringLiteral("Points: 3-99"));
    }
};

// QTEST_MAIN provides main, creating the application and running every test slot; the .moc include
// supplies the meta-object code for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestChartWindow)
#include "master_chart_form_test.moc"
