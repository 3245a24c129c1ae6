// Signal arithmetic in the workbench: the operations menu's two-signal dialogs (the signal list marked
// red until a chart is chosen, OK disabled), the divide dialog's ratio unit, the scale dialog refusing a
// factor 0 when dividing, the dialog-less transforms, and each result in its new chart window.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <vector>

#include "app/add_files_to_project.h"
#include "charts/signal_chart_data.h"
#include "charts/signal_document.h"
#include "files/file_kind.h"
#include "project/project_manager.h"
#include "project/single_file_project.h"
#include "support/signal_values.h"
#include "support/workbench_fixture.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/dialogs/period_frame.h"
#include "ui/dialogs/signal_arithmetic_dialogs.h"
#include "ui/dialogs/signal_arithmetic_flow.h"
#include "ui/main/command_table.h"
#include "ui/main/project_pickers.h"
#include "ui/main/qt_util.h"

using wstest::SignalValues;
using namespace ws;
using namespace ws::ui;
using wstest::WindowsOf;

namespace {

// A workbench with a sample logger file open and its signal chart window active; the project also holds
// "Twice.SDX", the source signal doubled at the same times, for the two-signal operations.
struct ArithmeticBench {
    // Members are initialised in declaration order, so wb must come before the reference w that
    // binds to its window.
    wstest::Workbench wb;
    TMainForm& w = wb.w;
    // This stays null if the sample did not open exactly one signal chart window, and each test
    // checks it first.
    TSignalChartWindow* source = nullptr;
    // The source's first-signal values, used as the baseline for every expected result.
    std::vector<double> x;
    // A constructor cannot use QVERIFY, so failures return early and show up as a null source or a
    // missing second chart in the tests.
    ArithmeticBench() {
        wb.OpenSample("Trip.DAT", 200);
        const auto charts = WindowsOf<TSignalChartWindow>(w);
        if (charts.size() != 1) return;
        source = charts.front();
        w.mdiArea()->setActiveSubWindow(source->SubWindow());
        const TSignalDocument& in = *source->Document();
        x = SignalValues(in, 0);
        TSignalChartData twice;
        twice.AddSignal(in.Definition(0)->Copy(true));
        twice.Headers().NewHeader();
        // Each point keeps its number and time with the value doubled, so an operation matched in
        // time pairs x with 2x.
        for (const SignalPoint& p : in.PointArray(0).Points()) twice.AppendPoint(0, p.Number, p.Time, 2 * p.Value);
        // The file is saved beside the workbench root and added to the current project, which puts
        // it in the dialogs' signal lists.
        const std::filesystem::path file = wb.root.parent_path() / "Twice.SDX";
        twice.SetFileName(file);
        twice.Save();
        auto* project = dynamic_cast<TSingleFileProject*>(w.Projects().Current());
        if (!project) return;
        TAddFilesRequest request;
        request.Files = {file};
        AddFilesToProject(*project, w.Projects().FileHandler(), request);
        // Command states are refreshed after the file is added, because Trigger requires the
        // action to be enabled.
        w.UpdateCommandStates();
    }
    // QVERIFY here returns only from this helper; the later checks on the result or on seen then
    // fail the test.
    void Trigger(Cmd id) {
        QVERIFY(w.Command(id)->isEnabled());
        w.Command(id)->trigger();
    }
    // These commands are found by the object name SignalArithmeticActionName gives, not by a Cmd
    // id.
    void Trigger(TSignalArithmeticCommand c) {
        QAction* a = w.findChild<QAction*>(SignalArithmeticActionName(c));
        QVERIFY2(a, qPrintable(SignalArithmeticActionName(c)));
        QVERIFY(a->isEnabled());
        a->trigger();
    }
    // The active chart window's document when a new window was opened.
    TSignalDocument* Result(int windowsBefore) {
        // Returns null unless exactly one chart window was added; otherwise it returns the active
        // window's document, or null if that is not a signal document.
        if (w.ChartWindows().size() != windowsBefore + 1) return nullptr;
        TMasterChartForm* active = w.ActiveChartWindow();
        return active ? dynamic_cast<TSignalDocument*>(active->GetDocument()) : nullptr;
    }
};

} // namespace

class TestSignalArithmeticDialogs : public QObject {
    Q_OBJECT
private slots:
    void subtractWaitsForASignalThenOpensTheResult() {
        ArithmeticBench f;
        QVERIFY(f.source);
        const int windows = f.w.ChartWindows().size();
        bool seen = false;
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TSignalArithmeticDialog*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Subtract signals"));
            QCOMPARE(dialog->SignalBox()->title(), QStringLiteral("Select signal to subtract"));
            QVERIFY(dialog->AbsoluteDifference());
            QVERIFY(dialog->AlignButton(TAlignMode::LastValue)->isChecked());
            QListWidget* list = dialog->SignalBox()->PListBox();
            // Nothing chosen yet: the list is red and OK disabled.
            list->setCurrentRow(-1);
            QVERIFY(MarkedInvalid(list));
            QVERIFY(!dialog->OkButton()->isEnabled());
            // The list offers one chart, the doubled file; its name appears in the history line
            // checked below.
            QCOMPARE(list->count(), 1);
            list->setCurrentRow(0);
            QVERIFY(!MarkedInvalid(list));
            QVERIFY(dialog->OkButton()->isEnabled());
            // Match-time alignment is chosen so each x is paired with the 2x at the same time; the
            // history names it "Match in Time".
            dialog->AlignButton(TAlignMode::MatchTime)->setChecked(true);
            dialog->OkButton()->click();
            seen = true;
        };
        f.Trigger(Cmd::OpSubtract);
        QVERIFY(seen);
        TSignalDocument* out = f.Result(windows);
        QVERIFY(out);
        QCOMPARE(out->Definition(0)->Description, std::string("Subtract Signals"));
        QCOMPARE(out->Definition(1)->Description, std::string("Diff"));
        // x - 2x at the same times.
        const std::vector<double> y = SignalValues(*out, 0);
        QCOMPARE(y.size(), f.x.size());
        // x - 2x = -x at every point; for example, 5 - 10 = -5.
        for (size_t i = 0; i < y.size(); ++i) QCOMPARE(y[i], -f.x[i]);
        QVERIFY(QString::fromStdString(out->OperationHistory().back().Text).contains(QStringLiteral("(Twice.SDX), alignment Match in Time")));
    }

    void divideEnablesTheRatioUnitForRatiosAndCancelMakesNothing() {
        ArithmeticBench f;
        QVERIFY(f.source);
        const int windows = f.w.ChartWindows().size();
        // With confirmation off, the dialog is not accepted, so no result window may appear.
        f.wb.a.ConfirmDialogs = false;
        bool seen = false;
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TSignalArithmeticDialog*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Divide signals"));
            QVERIFY(!dialog->AbsoluteDifference());
            QVERIFY(dialog->ModeButton(TDivideMode::Normal)->isChecked());
            QVERIFY(!dialog->RatioUnit()->isEnabled());
            // The ratio unit is enabled only in Ratio mode; it is disabled again in Normal and
            // Absolute mode.
            dialog->ModeButton(TDivideMode::Ratio)->setChecked(true);
            QVERIFY(dialog->RatioUnit()->isEnabled());
            QCOMPARE(dialog->RatioUnit()->count(), 3);
            dialog->ModeButton(TDivideMode::Absolute)->setChecked(true);
            QVERIFY(!dialog->RatioUnit()->isEnabled());
            seen = true;
        };
        f.Trigger(Cmd::OpDivide);
        QVERIFY(seen);
        QCOMPARE(f.w.ChartWindows().size(), windows);
    }

    void scaleRefusesAZeroFactorWhenDividing() {
        ArithmeticBench f;
        QVERIFY(f.source);
        const int windows = f.w.ChartWindows().size();
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TScaleDialog*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Scale filter"));
            QCOMPARE(dialog->Offset()->text(), QStringLiteral("0"));
            // The defaults are offset 0 and factor -1.
            QCOMPARE(dialog->Factor()->text(), QStringLiteral("-1"));
            dialog->DivideButton()->setChecked(true);
            dialog->Factor()->setText(QStringLiteral("0"));
            QVERIFY(MarkedInvalid(dialog->Factor()));
            QVERIFY(!dialog->OkButton()->isEnabled());
            // TryAccept must refuse as well, not only the disabled button.
            QVERIFY(!dialog->TryAccept());
            // Multiplying by 0 is allowed.
            dialog->MultiplyButton()->setChecked(true);
            QVERIFY(!MarkedInvalid(dialog->Factor()));
            // An unreadable offset blocks OK in either mode.
            dialog->Offset()->setText(QStringLiteral("one"));
            QVERIFY(MarkedInvalid(dialog->Offset()));
            QVERIFY(!dialog->OkButton()->isEnabled());
            dialog->Offset()->setText(QStringLiteral("1"));
            dialog->Factor()->setText(QStringLiteral("2"));
            dialog->DivideButton()->setChecked(true);
            QVERIFY(dialog->OkButton()->isEnabled());
            dialog->Decimals()->setValue(4);
            dialog->OkButton()->click();
        };
        f.Trigger(TSignalArithmeticCommand::Scale);
        TSignalDocument* out = f.Result(windows);
        QVERIFY(out);
        QCOMPARE(out->Definition(0)->Description, std::string("Scale Filter"));
        QCOMPARE(out->Definition(0)->Decimals, 4);
        const std::vector<double> y = SignalValues(*out, 0);
        // The offset is added before dividing by the factor: x = 3 gives (3 + 1) / 2 = 2.
        for (size_t i = 0; i < y.size(); ++i) QCOMPARE(y[i], (f.x[i] + 1) / 2);
    }

    void transformsWithoutDialogAndTheCorrelationOverlay() {
        ArithmeticBench f;
        QVERIFY(f.source);
        int windows = f.w.ChartWindows().size();
        const int dialogs = f.wb.a.DialogsSeen;
        f.Trigger(TSignalArithmeticCommand::Square);
        TSignalDocument* sq = f.Result(windows);
        QVERIFY(sq);
        QCOMPARE(sq->Definition(0)->Description, std::string("Square"));
        QCOMPARE(SignalValues(*sq, 0).back(), f.x.back() * f.x.back());
        // Square opens no dialog, so the fixture's dialog count is unchanged.
        QCOMPARE(f.wb.a.DialogsSeen, dialogs);

        // The result window became active, so the source is activated again; otherwise the next
        // command would act on the squared chart.
        f.w.mdiArea()->setActiveSubWindow(f.source->SubWindow());
        windows = f.w.ChartWindows().size();
        f.Trigger(TSignalArithmeticCommand::Average);
        TSignalDocument* avg = f.Result(windows);
        QVERIFY(avg);
        QCOMPARE(avg->ArrayCount(), 1);  // the sample's first tag is 0: one block, its mean
        QCOMPARE(avg->PointCount(0), 1);

        f.w.mdiArea()->setActiveSubWindow(f.source->SubWindow());
        windows = f.w.ChartWindows().size();
        f.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TCorrelationDialog*>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Signal Correlation"));
            // OK may be enabled only once a signal row is selected.
            QVERIFY(!dialog->OkButton()->isEnabled() || dialog->SignalBox()->PListBox()->currentRow() >= 0);
            dialog->SignalBox()->PListBox()->setCurrentRow(0);
            // The whole-span period yields one point per coefficient, as the checks below expect.
            dialog->Period()->SetPeriod({TTimePeriodType::tpWhole, 0});
            dialog->OkButton()->click();
        };
        f.Trigger(Cmd::OpCorrelation);
        TSignalDocument* corr = f.Result(windows);
        QVERIFY(corr);
        QCOMPARE(corr->Kind(), TFileKind::ODX);
        // The correlation result is an ODX document with seven definitions.
        QCOMPARE(corr->DefinitionCount(), 7);
        // The doubled signal: Pearson's r is 1.
        QVERIFY2(QString::fromStdString(corr->Description()).contains(QStringLiteral("Pearson's r 1.0000")),
                 corr->Description().c_str());
        // The dialog's period reaches the computation: the whole span gives one point per coefficient.
        QCOMPARE(corr->PointCount(3), 1);
        // That single point is 1, since x and 2x are perfectly correlated.
        QCOMPARE(corr->PointArray(3).Points()[0].Value, 1.0);
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test.
QTEST_MAIN(TestSignalArithmeticDialogs)
#include "signal_arithmetic_dialogs_test.moc"
