// "Histogram and data statistics" from the chart windows: the signal chart window's "Chart
// Statistics" on a zoomed view (every point in view counted), bin counts typed by the user, a typed
// edge, going back to the default bins, value marks, Export and Print; the event chart window's
// "Histogram Window" with amplitudes and durations.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include <qcustomplot.h>

#include "charts/signal_chart_data.h"
#include "model/signal_definition_manager.h"
#include "support/event_pattern_charts.h"
#include "support/workbench_fixture.h"
#include "ui/charts/event_chart_window.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/dialogs/histogram_dialog.h"

using namespace ws;
using namespace ws::ui;
namespace fs = std::filesystem;

namespace {
constexpr double Day0 = 45000.0;
constexpr double Minute = 1.0 / 1440;

int CountSum(const THistogram& h) {
    int64_t n = 0;
    for (int64_t c : h.Counts.Counts) n += c;
    return static_cast<int>(n);
}
} // namespace

class TestHistogramDialog : public QObject {
    Q_OBJECT
private slots:
    void signalWindowHistogramOfTheValuesInView() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        // Value i at minute i, 100 points, one decimal.
        auto doc = std::make_unique<TSignalChartData>();
        doc->AddSignalForUnit(SignalDefinitionManager().PercentUnit());
        doc->Definition(0)->SetDecimals(1);
        doc->Headers().NewHeader();
        for (int i = 0; i < 100; ++i) doc->AppendPoint(0, i + 1, Day0 + i * Minute, i);
        auto* c = qobject_cast<TSignalChartWindow*>(wb.w.OpenChartWindow(std::move(doc), true));
        QVERIFY(c);
        QCOMPARE(c->HistogramAction()->text(), QStringLiteral("Chart Statistics"));
        QVERIFY(c->HistogramAction()->isEnabled());
        // Zoomed to minutes 10 .. 29: all 20 points in view count (none dropped for the zoom).
        c->GetChart()->ZoomToTime(Day0 + 10 * Minute, Day0 + 29 * Minute);

        const fs::path csv = wb.root.parent_path() / "h.csv", pdf = wb.root.parent_path() / "h.pdf";
        bool seen = false;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* h = qobject_cast<THistogramDialog*>(d);
            if (!h) return;
            seen = true;
            QCOMPARE(h->windowTitle(), QStringLiteral("Histogram and data statistics"));
            QCOMPARE(h->SourceButtons().size(), 1);
            QVERIFY(h->SourceButtons()[0]->isChecked());
            QVERIFY(!h->DataGroup()->isVisible());
            QCOMPARE(h->Source().Values.size(), size_t(20));
            QCOMPARE(h->Source().Values.front(), 10.0);
            QCOMPARE(h->Source().Values.back(), 29.0);
            // Statistics by hand: 10..29, mean 19.5, two decimals for a one-decimal signal.
            QCOMPARE(h->StatisticLabel("Points: ")->text(), QStringLiteral("20"));
            QCOMPARE(h->StatisticLabel("Mean: ")->text(), QStringLiteral("19.50"));
            QCOMPARE(h->StatisticLabel("Range: ")->text(), QStringLiteral("19.00"));
            // Default: 5 equal bins of width 3.8 -> 4 values each.
            QVERIFY(h->DefaultButton()->isChecked());
            QCOMPARE(h->Table()->rowCount(), 5);
            QCOMPARE(h->Bars()->data()->size(), 5);
            QCOMPARE(h->Histogram().Counts.Counts, (std::vector<int64_t>{4, 4, 4, 4, 4}));
            QCOMPARE(h->Table()->item(0, 0)->text(), QStringLiteral("10.00"));
            QCOMPARE(h->Table()->item(0, 3)->text(), QStringLiteral("20.00"));
            QCOMPARE(h->Table()->item(0, 4)->text(), QStringLiteral("4"));
            QCOMPARE(h->NotCountedLabel()->text(), QStringLiteral("Values not counted: 0"));

            // Bin counts as typed: "250" gives 100, "abc" gives 1; either chooses "User".
            h->BinCountEdit()->setText(QStringLiteral("250"));
            h->BinCountEdit()->setModified(true);
            QMetaObject::invokeMethod(h->BinCountEdit(), "editingFinished");
            QCOMPARE(h->Table()->rowCount(), 100);
            QVERIFY(h->UserButton()->isChecked());
            QCOMPARE(CountSum(h->Histogram()), 20);
            h->SetBinCountText(QStringLiteral("abc"));
            QCOMPARE(h->Table()->rowCount(), 1);
            QCOMPARE(h->Histogram().Counts.Counts, (std::vector<int64_t>{20}));
            QCOMPARE(h->BinCountEdit()->text(), QStringLiteral("1"));

            // A typed "From" switches automatic distribution off; values below it are not counted.
            h->Table()->item(0, 0)->setText(QStringLiteral("15"));
            QVERIFY(!h->AutomaticBox()->isChecked());
            QCOMPARE(h->Histogram().Counts.Counts, (std::vector<int64_t>{15}));
            QCOMPARE(h->NotCountedLabel()->text(), QStringLiteral("Values not counted: 5"));
            h->Table()->item(0, 1)->setText(QStringLiteral("no number"));  // ignored
            QCOMPARE(h->Histogram().Bins[0].To, 29.0);

            // "Default" asks first: No keeps the user bins, Yes restores the default table.
            wb.a.Buttons = {DialogButton::No};
            h->DefaultButton()->click();
            QVERIFY(h->UserButton()->isChecked());
            QCOMPARE(h->Table()->rowCount(), 1);
            wb.a.Buttons = {DialogButton::Yes};
            h->DefaultButton()->click();
            QVERIFY(h->DefaultButton()->isChecked());
            QVERIFY(h->AutomaticBox()->isChecked());
            QCOMPARE(h->Table()->rowCount(), 5);

            // Clicking a bar toggles the value marks.
            QCOMPARE(h->Plot()->itemCount(), 0);
            h->ToggleValueMarks();
            QCOMPARE(h->Plot()->itemCount(), 5);
            QCOMPARE(static_cast<QCPItemText*>(h->Plot()->item(0))->text(), QStringLiteral("4"));

            QVERIFY(h->ExportTo(csv));
            QVERIFY(h->PrintToPdf(QString::fromStdString(pdf.string())));
            QVERIFY(h->ReportLines().contains(QStringLiteral("Points: 20")));
            QVERIFY(h->ReportLines().contains(QStringLiteral("Data range: 11 to 30")));
            if (const QByteArray shot = qgetenv("WS_HISTOGRAM_SHOT"); !shot.isEmpty()) {
                h->resize(1000, 660);
                h->grab().save(QString::fromLocal8Bit(shot));
            }
        };
        c->HistogramAction()->trigger();
        QVERIFY(seen);
        QCOMPARE(wstest::ReadAll(csv).substr(0, 31), std::string("\"From\",\"To\",\"Name\",\"%\",\"Value\"\r"));
        QVERIFY(fs::file_size(pdf) > 1000);
    }

    void eventWindowHistogramOfAmplitudesAndDurations() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        const fs::path file = wb.root.parent_path() / "a.ESX";
        wstest::DetectLevelEvents(wb.root, file, wb.w.Ui());
        auto* c = qobject_cast<TEventChartWindow*>(wb.w.OpenChartWindow(wstest::OpenChart(file), true));
        QVERIFY(c);
        QCOMPARE(c->HistogramAction()->text(), QStringLiteral("Histogram Window"));
        bool seen = false;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* h = qobject_cast<THistogramDialog*>(d);
            if (!h) return;
            seen = true;
            QVERIFY(!h->DataGroup()->isHidden());
            // Types TL2 (12:01-12:03, 12:04-12:05) and TL1 (12:00-12:01, 12:03-12:04).
            QCOMPARE(h->SourceButtons().size(), 2);
            QCOMPARE(h->SourceButtons()[0]->text(), QStringLiteral("TL2"));
            QVERIFY(h->SourceButtons()[0]->isChecked());
            h->DurationButton()->setChecked(true);
            QCOMPARE(h->Source().Values, (std::vector<double>{120, 60}));
            QCOMPARE(h->StatisticLabel("Total: ")->text(), QStringLiteral("180.00"));
            h->SourceButtons()[1]->click();
            QCOMPARE(h->CurrentSource(), 1);
            QCOMPARE(h->Source().Values, (std::vector<double>{60, 60}));
            // Every value equal: the equal-width bins are empty ranges and all values go to the first.
            QCOMPARE(h->Histogram().Counts.Counts[0], int64_t(2));
        };
        c->HistogramAction()->trigger();
        QVERIFY(seen);
    }
};

QTEST_MAIN(TestHistogramDialog)
#include "histogram_dialog_test.moc"
