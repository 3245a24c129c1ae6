// The signal filter menu in the workbench: each dialog filled as a user would (red marks on invalid
// input, OK), the use case run as an operation, and the result in a new signal chart window with its
// "Diff" signal and history.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <vector>

#include "charts/signal_document.h"
#include "numerics/butterworth.h"
#include "numerics/moving_average.h"
#include "support/signal_values.h"
#include "support/workbench_fixture.h"
#include "ui/charts/chart_child.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/dialogs/signal_filter_dialogs.h"
#include "ui/dialogs/signal_filter_flow.h"
#include "ui/main/qt_util.h"

using wstest::SignalValues;
using namespace ws;
using namespace ws::ui;
using wstest::WindowsOf;

namespace {

// A workbench with a sample logger file open; its signal chart window (depth or temperature, signal 0
// of the logger file) is the active one.
struct FilterBench {
    // The workbench is constructed first, as the first member, so `w` below can bind to its main
    // window.
    wstest::Workbench wb;
    TMainForm& w = wb.w;
    // Stays null unless opening the sample produced exactly one signal chart window; every test
    // starts with QVERIFY(f.source), so a different start-up fails there instead of dereferencing
    // null.
    TSignalChartWindow* source = nullptr;
    FilterBench() {
        wb.OpenSample("Trip.DAT", 300);
        const auto charts = WindowsOf<TSignalChartWindow>(w);
        if (charts.size() == 1) source = charts.front();
        // The filter commands act on the active child window, so the sample's chart is made active
        // before any test triggers one.
        if (source) w.mdiArea()->setActiveSubWindow(source->SubWindow());
    }
    // Finds the menu action by the object name SignalFilterActionName gives it; if the action is
    // missing or disabled, the failure is recorded and the helper returns without triggering.
    void Trigger(TSignalFilterCommand c) {
        QAction* a = w.findChild<QAction*>(SignalFilterActionName(c));
        QVERIFY2(a, qPrintable(SignalFilterActionName(c)));
        QVERIFY(a->isEnabled());
        a->trigger();
    }
    // The result window: a second signal chart window, active, holding the result and "Diff".
    TSignalDocument* Result(const char* name) {
        // Returns nullptr on any mismatch so that the caller's QVERIFY(out) fails: exactly two
        // chart windows, the last in the list active, and two arrays described as `name` and
        // "Diff".
        const auto charts = WindowsOf<TSignalChartWindow>(w);
        if (charts.size() != 2) return nullptr;
        TSignalChartWindow* chart = charts.last();
        if (w.ActiveChartWindow() != chart) return nullptr;
        TSignalDocument* d = chart->Document();
        if (d->ArrayCount() != 2 || d->Definition(0)->Description != name || d->Definition(1)->Description != "Diff")
            return nullptr;
        return d;
    }
};

} // namespace

class TestSignalFilterDialogs : public QObject {
    Q_OBJECT
private slots:
    // The dialog is checked and filled inside BeforeConfirm, which runs while the modal dialog is
    // open.
    void butterworthLowPassMarksBadCutoffsAndOpensTheResult() {
        FilterBench f;
        QVERIFY(f.source);
        TSignalDocument* in = f.source->Document();
        bool seen = false;
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TButterworthFilterDialog*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Low pass filter"));
            QVERIFY(dialog->Scale()->isChecked());
            // The default 0 lies outside 0 < fc < 1: red, OK disabled; so does 1.5 and a text.
            for (const char* bad : {"0", "1.5", "abc", "1"}) {
                dialog->Cutoff()->setText(QLatin1String(bad));
                QVERIFY2(MarkedInvalid(dialog->Cutoff()), bad);
                QVERIFY(!dialog->OkButton()->isEnabled());
            }
            dialog->Cutoff()->setText(QStringLiteral("0.1"));
            QVERIFY(!MarkedInvalid(dialog->Cutoff()));
            QVERIFY(dialog->OkButton()->isEnabled());
            // Order 3, cut-off 0.1 and scaling on are the same arguments the expected kernel and
            // the history text use below.
            dialog->Order()->setValue(3);
            dialog->OkButton()->click();
            // A failed QVERIFY returns from the lambda before this line, so `seen` stays false and
            // the check after Trigger fails.
            seen = true;
        };
        f.Trigger(TSignalFilterCommand::ButterworthLowPass);
        QVERIFY(seen);
        TSignalDocument* out = f.Result("Low Pass Filter");
        QVERIFY(out);
        // x is the source signal, y the filtered result (array 0) and diff the result's array 1.
        const std::vector<double> x = SignalValues(*in, 0), y = SignalValues(*out, 0), diff = SignalValues(*out, 1);
        QCOMPARE(y.size(), x.size());
        // The kernel on the same values, from rest (the sample's first tag is 0: one block).
        std::vector<double> expected(x.size());
        FilterBlocks(ButterworthLowPass(3, 0.1, true), x, expected, 0);
        QCOMPARE(y.front(), expected.front());
        QCOMPARE(y.back(), expected.back());
        // Diff is output minus input at each point: with y = 10.2 and x = 10.0 it must be 0.2,
        // within 1e-9.
        QVERIFY(std::fabs(diff.back() - (y.back() - x.back())) < 1e-9);
        // The filter keeps the time axis, so the last times of input and output match.
        QCOMPARE(out->Point(0, out->PointCount(0) - 1).Time, in->Point(0, in->PointCount(0) - 1).Time);
        QCOMPARE(QString::fromStdString(out->OperationHistory().back().Text),
                 QStringLiteral("Low Pass Filter: Butterworth, order 3, cut-off 0.1, scaled c coefficients"));
    }

    void bandPassRefusesCrossedCutoffsAndCancelMakesNothing() {
        FilterBench f;
        QVERIFY(f.source);
        // DialogsSeen already counts the dialog the sample opening showed, so the baseline is
        // taken here.
        const int before = f.wb.a.DialogsSeen;  // opening the sample asked its own
        // With confirmation off, the dialog is left without OK, which the check on the window
        // count below relies on.
        f.wb.a.ConfirmDialogs = false;
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TButterworthFilterDialog*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Band pass filter"));
            dialog->Cutoff()->setText(QStringLiteral("0.4"));
            dialog->Cutoff2()->setText(QStringLiteral("0.2"));
            QVERIFY(MarkedInvalid(dialog->Cutoff()));
            QVERIFY(MarkedInvalid(dialog->Cutoff2()));
            QVERIFY(!dialog->OkButton()->isEnabled());
            // TryAccept refuses while the first cut-off is at or above the second, even though OK
            // could be clicked programmatically.
            QVERIFY(!dialog->TryAccept());
            // Raising the second cut-off to 0.45 puts it above 0.4, which clears the marks and
            // enables OK.
            dialog->Cutoff2()->setText(QStringLiteral("0.45"));
            QVERIFY(!MarkedInvalid(dialog->Cutoff()));
            QVERIFY(dialog->OkButton()->isEnabled());
        };
        f.Trigger(TSignalFilterCommand::ButterworthBandPass);
        // Exactly one more dialog was shown, and no result window opened.
        QCOMPARE(f.wb.a.DialogsSeen, before + 1);
        QCOMPARE(WindowsOf<TSignalChartWindow>(f.w).size(), 1);
    }

    void firFiltersNeedNoDialog() {
        FilterBench f;
        QVERIFY(f.source);
        const int before = f.wb.a.DialogsSeen;
        // An unchanged DialogsSeen shows the FIR high pass ran without asking anything.
        f.Trigger(TSignalFilterCommand::FirHighPass);
        QCOMPARE(f.wb.a.DialogsSeen, before);
        TSignalDocument* out = f.Result("FIR High Pass Filter");
        QVERIFY(out);
        // The first point of a block uses one tap: -2 x[0] / 66.
        QCOMPARE(out->Point(0, 0).Value, -2 * f.source->Document()->Point(0, 0).Value / 66);
    }

    void kaiserAsksForTheCutoffAndNamesAMissingSamplingFrequency() {
        FilterBench f;
        QVERIFY(f.source);
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TKaiserFilterDialog*>(d);
            QVERIFY(dialog);
            // 140 is the default the dialog shows for the cut-off.
            QCOMPARE(dialog->Cutoff()->text(), QStringLiteral("140"));
            dialog->Cutoff()->setText(QStringLiteral("-3"));
            QVERIFY(MarkedInvalid(dialog->Cutoff()));
            // The refusal comes later, from the signal, not from the text, so OK is enabled here.
            dialog->Cutoff()->setText(QStringLiteral("0.004"));
            QVERIFY(dialog->OkButton()->isEnabled());
        };
        f.Trigger(TSignalFilterCommand::KaiserLowPass);
        // The sample chart stores no sampling frequency and its first tag is 0: refused, nothing opened.
        QVERIFY2(wstest::Messages(f.w).contains(QStringLiteral("The signal has no sampling frequency")),
                 qPrintable(wstest::Messages(f.w)));
        // The count stays at 1 because the refused operation opens no result window.
        QCOMPARE(WindowsOf<TSignalChartWindow>(f.w).size(), 1);
    }

    void movingAverageCentralRunsTheChosenWindow() {
        FilterBench f;
        QVERIFY(f.source);
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TMovingAverageDialog*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Moving average filter"));
            // A minimum of 1 keeps a zero-length window from being entered.
            QCOMPARE(dialog->WindowLength()->minimum(), 1);
            dialog->WindowLength()->setValue(5);
            dialog->Repetitions()->setValue(2);
            dialog->OkButton()->click();
        };
        f.Trigger(TSignalFilterCommand::MovingAverageCentral);
        TSignalDocument* out = f.Result("Moving Average Filter");
        QVERIFY(out);
        const std::vector<double> x = SignalValues(*f.source->Document(), 0);
        std::vector<double> expected(x.size()), scratch;
        // The same routine with window 5 and 2 repetitions gives the reference; `scratch` is its
        // work buffer.
        CentralMovingAverage(x, expected, 5, 2, scratch);
        // The vectors are compared element by element, so the dialog's values must reach the
        // routine unchanged.
        QCOMPARE(SignalValues(*out, 0), expected);
    }

    void smoothingShowsTheResolutionAndWritesItsHistory() {
        FilterBench f;
        QVERIFY(f.source);
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TSmoothingFilterWindowForm*>(d);
            QVERIFY(dialog);
            QVERIFY(dialog->ResolutionLabel()->text().startsWith(QStringLiteral("Resolution: ")));
            // The default is compared through UserNumberText, so the expected text is formatted
            // the same way as the field's.
            QCOMPARE(dialog->Multiplier()->text(), UserNumberText(1.1));
            dialog->Multiplier()->setText(QStringLiteral("x"));
            QVERIFY(MarkedInvalid(dialog->Multiplier()));
            QVERIFY(!dialog->OkButton()->isEnabled());
            dialog->Multiplier()->setText(QStringLiteral("2"));
            dialog->Iterations()->setValue(5);
            dialog->OkButton()->click();
        };
        f.Trigger(TSignalFilterCommand::Smoothing);
        const auto charts = WindowsOf<TSignalChartWindow>(f.w);
        QCOMPARE(charts.size(), 2);
        TSignalDocument* out = charts.last()->Document();
        QCOMPARE(out->PointCount(0), f.source->Document()->PointCount(0));
        bool found = false;
        for (const THistoryEntry& e : out->OperationHistory())
            found |= e.Text == "Operation: Smoothing Filter applied, with stepsize: 2 x Resolution";
        QVERIFY(found);
    }

    void roundOffShowsTheStepAndRoundsToIt() {
        FilterBench f;
        QVERIFY(f.source);
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TRoundOffSignalChart*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Round Off Signal"));
            dialog->FloatingPoint()->setChecked(true);
            QVERIFY(dialog->DecimalPlace()->isEnabled());
            QCOMPARE(dialog->BaseNumber()->maximum(), 5);
            dialog->DecimalPlace()->setValue(1);
            dialog->BaseNumber()->setValue(5);
            // The step is the base number times ten to minus the decimal place: 5 × 0.1 = 0.5.
            QCOMPARE(dialog->StepLabel()->text(), QStringLiteral("Step size: 0.5"));
            QVERIFY(dialog->ExampleLabel()->text().contains(QStringLiteral(" -> ")));
            // Choosing Integer disables the decimal place; switching back before OK means the 0.5
            // step is the one applied.
            dialog->Integer()->setChecked(true);
            QVERIFY(!dialog->DecimalPlace()->isEnabled());
            dialog->FloatingPoint()->setChecked(true);
            dialog->OkButton()->click();
        };
        f.Trigger(TSignalFilterCommand::RoundOff);
        const auto charts = WindowsOf<TSignalChartWindow>(f.w);
        QCOMPARE(charts.size(), 2);
        TSignalDocument* out = charts.last()->Document();
        QCOMPARE(out->Definition(0)->Decimals, 1);
        // Each value must be a multiple of 0.5: for v = -3.5, |v| · 2 = 7 and fmod(7, 1) = 0.
        for (double v : SignalValues(*out, 0)) QCOMPARE(std::fmod(std::fabs(v) * 2, 1.0), 0.0);
    }

    void spikeFilterRefusesBadTextsWithTheirMessages() {
        FilterBench f;
        QVERIFY(f.source);
        // BeforeConfirm runs once for each trigger below; `round` tells the first run from the
        // second.
        int round = 0;
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TSingleSpikeFilterGUI*>(d);
            QVERIFY(dialog);
            QVERIFY(dialog->Relative()->isChecked());
            if (round++ == 0) {
                dialog->Amplitude()->setText(QStringLiteral("1a"));
                QVERIFY(MarkedInvalid(dialog->Amplitude()));
                return;  // OK pressed with the bad text
            }
            dialog->Amplitude()->setText(QStringLiteral("2"));
            dialog->Time()->setText(QStringLiteral("1"));
            // Index 1 is the time unit that the expected history text writes as "Min".
            dialog->TimeUnit()->setCurrentIndex(1);
            dialog->Relative()->setChecked(false);
            dialog->OkButton()->click();
        };
        // The first run leaves "1a" in the field, so this trigger shows the error message and
        // opens no window.
        f.Trigger(TSignalFilterCommand::SingleSpikeFilter);
        QVERIFY(wstest::Messages(f.w).contains(QStringLiteral("Unit textbox contains invalid characters.")));
        QCOMPARE(WindowsOf<TSignalChartWindow>(f.w).size(), 1);
        // The second run fills valid values, so this trigger produces the result window.
        f.Trigger(TSignalFilterCommand::SingleSpikeFilter);
        const auto charts = WindowsOf<TSignalChartWindow>(f.w);
        QCOMPARE(charts.size(), 2);
        const THistoryEntry& last = charts.last()->Document()->OperationHistory().back();
        QCOMPARE(QString::fromStdString(last.Code), QStringLiteral("SSpF"));
        QCOMPARE(QString::fromStdString(last.Text), QStringLiteral("Single Spike Filter (unit/time): 2/1Min"));
    }

    void windowFiltersNeedASignalChartWindow() {
        FilterBench f;
        // The logger data window: smoothing refuses it, a filter takes its first signal only.
        TChartChild* data = nullptr;
        // The loop keeps the last chart child listed, which the test takes as the logger data
        // window.
        for (TChartChild* c : WindowsOf<TChartChild>(f.w)) data = c;
        QVERIFY(data);
        f.w.mdiArea()->setActiveSubWindow(data->SubWindow());
        // Smoothing is refused on this window type with the message checked below.
        f.Trigger(TSignalFilterCommand::Smoothing);
        QVERIFY(wstest::Messages(f.w).contains(QStringLiteral("Error: Invalid child window type")));
        // The FIR low pass accepts the data window and opens a result window on its first signal.
        f.Trigger(TSignalFilterCommand::FirLowPass);
        TSignalDocument* out = f.Result("FIR Low Pass Filter");
        QVERIFY(out);
        // The result has one point for each point of the data window's first signal.
        QCOMPARE(out->PointCount(0), data->Document()->PointCount(0));
    }
};

QTEST_MAIN(TestSignalFilterDialogs)
#include "signal_filter_dialogs_test.moc"
