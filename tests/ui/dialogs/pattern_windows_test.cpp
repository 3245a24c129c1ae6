// The pattern windows of the workbench, filled the way a user fills them: the template search window
// ("Template search" on a signal chart, candidates shown before OK), the pattern operation window (its
// Combine and Amplitude pages from a pattern chart window's tool) and "Create Multi Pattern Chart". Each
// result is compared with what the command-line use case gives for the same choices.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

#include <cmath>
#include <cstdlib>

#include "app/headless_user_interface.h"
#include "app/multi_pattern.h"
#include "app/pattern_operation.h"
#include "app/template_search.h"
#include "charts/document_factory.h"
#include "charts/pattern_chart_data.h"
#include "project/project_manager.h"
#include "project/single_file_project.h"
#include "support/planted_signal_chart.h"
#include "support/small_pattern_chart.h"
#include "support/workbench_fixture.h"
#include "ui/dialogs/multi_chart_source_dialog.h"
#include "ui/dialogs/pattern_operation_window.h"
#include "ui/dialogs/pattern_template_window.h"

using namespace ws;
using namespace ws::ui;
using wstest::Workbench;
namespace fs = std::filesystem;

namespace {

// With WS_SCREENSHOTS set, the window is saved there as NAME.png (for looking at it, not for asserting).
void Screenshot(QWidget* w, const QString& name) {
    // Only runs when WS_SCREENSHOTS is set. expandedTo keeps the larger value of each dimension,
    // so a size hint of 700x800 is grabbed at 900x800.
    const QByteArray dir = qgetenv("WS_SCREENSHOTS");
    if (dir.isEmpty()) return;
    w->resize(w->sizeHint().expandedTo(QSize(900, 600)));
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The file the project keeps under this name (AddFilesToProject copies into the project folder).
fs::path ProjectFile(TMainForm& w, const std::string& name) {
    // Walks the current single-file project's files and returns the first one whose file name
    // matches. With no current project or no match it returns an empty path, which callers check
    // with QVERIFY(!chart.empty()).
    const TSingleFileProject* sfp = w.Projects().CurrentSfp();
    for (int32_t i = 0; sfp && i < sfp->FileCount(); ++i)
        if (sfp->FilePath(i).filename() == name) return sfp->FilePath(i);
    return {};
}

std::unique_ptr<TPatternDocument> LoadPatterns(const fs::path& file) {
    // Loads the whole document but accepts only the PSX and MPX kinds. If the result is not a
    // TPatternDocument, p is null: d keeps ownership and frees the loaded object, and the caller
    // gets an empty pointer.
    ResultDataPtr d = OpenDocument(file, LoadFull, KindBit(TFileKind::PSX) | KindBit(TFileKind::MPX), nullptr);
    auto* p = dynamic_cast<TPatternDocument*>(d.get());
    // Ownership moves from d to the returned unique_ptr only after the cast succeeds, so the
    // object has exactly one owner and is deleted once.
    if (p) d.release();
    return std::unique_ptr<TPatternDocument>(p);
}

// Same types (names, descriptions, colours) and occurrences (type, span, hit, amplitude) in both charts.
void CompareCharts(const TPatternDocument& got, const TPatternDocument& expected) {
    // Counts are compared first so that the index loops below stay in range for both charts. Types
    // and occurrences are matched by index, so both charts must list them in the same order.
    QCOMPARE(got.PatternDefinitionCount(), expected.PatternDefinitionCount());
    for (int32_t t = 0; t < got.PatternDefinitionCount(); ++t) {
        QCOMPARE(got.PatternDefinition(t)->Name, expected.PatternDefinition(t)->Name);
        QCOMPARE(got.PatternDefinition(t)->Description, expected.PatternDefinition(t)->Description);
        QCOMPARE(got.PatternDefinition(t)->Color, expected.PatternDefinition(t)->Color);
    }
    QCOMPARE(got.PatternCount(), expected.PatternCount());
    // NaN never equals itself, so a hit or amplitude that is NaN in both charts counts as the same
    // here; any other value must match exactly.
    auto same = [](long double a, long double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    for (int32_t k = 0; k < got.PatternCount(); ++k) {
        const TPatternData& a = *got.Pattern(k);
        const TPatternData& b = *expected.Pattern(k);
        QCOMPARE(a.Type, b.Type);
        QCOMPARE(a.Start, b.Start);
        QCOMPARE(a.End, b.End);
        // The message carries the occurrence index, so a failure names the occurrence that
        // differs.
        QVERIFY2(same(a.HitValue(), b.HitValue()), qPrintable(QStringLiteral("hit of occurrence %1").arg(k)));
        QVERIFY2(same(a.AmplitudeValue(), b.AmplitudeValue()), qPrintable(QStringLiteral("amplitude of occurrence %1").arg(k)));
    }
}

// Returns null when the window's document is not a pattern document; each caller checks the result
// with QVERIFY.
TPatternDocument* PatternsOf(TMasterChartForm* window) { return dynamic_cast<TPatternDocument*>(window->GetDocument()); }

} // namespace

class TestPatternWindows : public QObject {
    Q_OBJECT
private slots:
    void templateSearchShowsCandidatesThenMakesAPatternChart() {
        Workbench wb;
        TMainForm& w = wb.w;
        // The planted chart is written next to the workbench root, then opened the way a user
        // would open any chart file.
        const fs::path signal = wb.root.parent_path() / "planted.SDX";
        wstest::WritePlantedSignalChart(signal);
        QVERIFY(w.OpenChartFile(QString::fromStdString(signal.string())));
        // Counted before the search so that the new pattern chart window can be checked as exactly
        // one extra window.
        const int windowsBefore = static_cast<int>(w.ChartWindows().size());
        QVERIFY(w.Command(Cmd::TemplateSearch)->isEnabled());

        TChartTemplateSearchRequest choices;
        int shownCandidates = -1, bars = -1, rows = -1;
        // Other dialogs that pass through the hook are skipped, and only the template search
        // window is filled.
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* t = qobject_cast<TPatternTemplateWindow*>(d);
            if (!t) return;
            // Sample numbers 101..150 are points 100..149: the planted stretch.
            t->FromEdit()->setValue(101);
            t->ToEdit()->setValue(150);
            // Correlation mode with a threshold of 90, applied to the sample range set just above.
            t->CorrelationButton()->click();
            t->ThresholdEdit()->setText(QStringLiteral("90"));
            t->TemplateNameEdit()->setText(QStringLiteral("Copy"));
            // Find fills the candidate list, bars and table before OK. Their sizes are captured
            // here because the dialog is gone once the command returns. Choices() is taken for the
            // command-line run further down.
            QTest::mouseClick(t->FindButton(), Qt::LeftButton);
            shownCandidates = static_cast<int>(t->Candidates().size());
            bars = t->CandidateBars();
            rows = t->CandidateTable()->rowCount();
            choices = t->Choices();
            Screenshot(t, QStringLiteral("template_search_window"));
        };
        w.Command(Cmd::TemplateSearch)->trigger();

        // The three planted copies, shown before they became a type.
        QCOMPARE(shownCandidates, 3);
        QCOMPARE(bars, 3);
        QCOMPARE(rows, 3);
        QCOMPARE(static_cast<int>(w.ChartWindows().size()), windowsBefore + 1);
        TPatternDocument* made = PatternsOf(w.ActiveChartWindow());
        QVERIFY(made);
        QCOMPARE(made->PatternDefinitionCount(), 1);
        QCOMPARE(made->PatternDefinition(0)->Name, std::string("Copy"));
        QCOMPARE(made->PatternCount(), 3);
        // Points 100, 700 and 1400, in some best-first order.
        std::vector<double> starts;
        // Occurrences come in best-first order, which the test does not fix, so the starts are
        // sorted and only the smallest and largest are checked.
        for (int32_t k = 0; k < 3; ++k) starts.push_back(made->Pattern(k)->Start);
        std::sort(starts.begin(), starts.end());
        QCOMPARE(starts.front(), wstest::PlantedPointTime(100));
        QCOMPARE(starts.back(), wstest::PlantedPointTime(1400));

        // The command line with the same choices.
        choices.Chart = signal;
        // The command-line run reads the same signal file and writes cli.PSX, with a headless
        // interface so that no windows open.
        choices.Output = wb.root.parent_path() / "cli.PSX";
        THeadlessUserInterface quiet;
        RunChartTemplateSearch(choices, quiet);
        const auto cli = LoadPatterns(choices.Output);
        QVERIFY(cli);
        // CompareCharts matches by index, so this also requires that the window and the command
        // line order the occurrences the same way.
        CompareCharts(*made, *cli);
    }

    void templateSearchRefusesATakenNameAndKeepsTheWindowsChoices() {
        Workbench wb;
        TMainForm& w = wb.w;
        const fs::path chart = wb.root.parent_path() / "p.PSX";
        wstest::WriteSmallPatternChart(chart);
        QVERIFY(w.OpenChartFile(QString::fromStdString(chart.string())));
        TPatternDocument* doc = PatternsOf(w.ActiveChartWindow());
        QVERIFY(doc);
        wb.a.BeforeConfirm = [&](QDialog* d) {
            if (auto* t = qobject_cast<TPatternTemplateWindow*>(d)) {
                t->FromEdit()->setValue(1);
                t->ToEdit()->setValue(11);
                // The small pattern chart already has a type named B, so this run must be refused.
                t->TemplateNameEdit()->setText(QStringLiteral("B"));  // a type of the chart
            }
        };
        // A refused search returns false and leaves the chart's three types untouched.
        QVERIFY(!w.PatternTemplateSearch());
        QVERIFY(wstest::Messages(w).contains(QStringLiteral("Pattern name exists: A pattern exists with this name")));
        QCOMPARE(doc->PatternDefinitionCount(), 3);

        // Another name: the type is added to the chart (minute % 10 repeats: the template 1..11 matches).
        bool fileChoiceOffered = true;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            if (auto* t = qobject_cast<TPatternTemplateWindow*>(d)) {
                QCOMPARE(t->FromEdit()->value(), 1);  // kept from the last run
                fileChoiceOffered = t->UseFileButton()->isEnabled();
                // The first saved template is offered as TPL1.SDX under the PatternTemplates
                // folder.
                QCOMPARE(t->SaveTemplateCheckBox()->text(), QStringLiteral("Save as PatternTemplates/TPL1.SDX"));
                t->SaveTemplateCheckBox()->setChecked(true);
                t->CommentEdit()->setText(QStringLiteral("Saw tooth"));
                t->TemplateNameEdit()->setText(QStringLiteral("Saw"));
            }
        };
        QVERIFY(w.PatternTemplateSearch());
        QVERIFY(!fileChoiceOffered);  // no template file yet
        QCOMPARE(doc->PatternDefinitionCount(), 4);
        QCOMPARE(doc->PatternDefinition(3)->Name, std::string("Saw"));
        // The small chart starts with three occurrences, and the new type's occurrences are
        // appended after them.
        const int32_t sawCount = doc->PatternCount() - 3;
        QVERIFY(sawCount > 0);
        QVERIFY(w.ActiveChartWindow()->SaveAction()->isEnabled());
        // Checking the save box wrote the template under the workbench root's PatternTemplates
        // folder.
        QVERIFY(fs::exists(wb.root / "PatternTemplates" / "TPL1.SDX"));

        // The saved template finds the same occurrences from its file.
        QString comment;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            if (auto* t = qobject_cast<TPatternTemplateWindow*>(d)) {
                QVERIFY(t->UseFileButton()->isEnabled());
                // Switches the window to templates from file; the one saved template is listed
                // with the comment typed in the last run.
                t->UseFileButton()->click();
                QCOMPARE(t->TemplateList()->count(), 1);
                comment = t->TemplateComment()->text();
                t->TemplateNameEdit()->setText(QStringLiteral("Saw again"));
            }
        };
        QVERIFY(w.PatternTemplateSearch());
        QCOMPARE(comment, QStringLiteral("Comment: Saw tooth"));
        QCOMPARE(doc->PatternDefinitionCount(), 5);
        // The second run must add as many occurrences as the first. The loop then pairs them by
        // index: with sawCount 2, occurrence 5 is compared with 3, and 6 with 4.
        QCOMPARE(doc->PatternCount() - 3 - sawCount, sawCount);
        for (int32_t k = 0; k < sawCount; ++k) {
            QCOMPARE(doc->Pattern(3 + sawCount + k)->Start, doc->Pattern(3 + k)->Start);
            QCOMPARE(doc->Pattern(3 + sawCount + k)->End, doc->Pattern(3 + k)->End);
        }
        // The last history entry records the type name of the run that just finished.
        QCOMPARE(doc->OperationHistory().back().Text, std::string("Pattern Name: Saw again"));
    }

    void percentEditsFollowTheirRules_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("clean");
        QTest::newRow("digits") << "85" << "85";
        QTest::newRow("minus") << "-5" << "0";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("above 100") << "150" << "100";
        // Letters are dropped and only the first decimal separator is kept, so "9a.5.1" becomes
        // "9.51". Negative and empty input become 0, and anything above 100 is clamped to 100.
        QTest::newRow("letters and a second separator") << "9a.5.1" << "9.51";
    }
    void percentEditsFollowTheirRules() {
        QFETCH(QString, typed);
        QFETCH(QString, clean);
        QCOMPARE(TPatternTemplateWindow::CleanPercent(typed), clean);
    }
    void percentSpinButtonsKeepTheDecimals() {
        // A step keeps the number of decimal places, so "20.50" minus 1 gives "19.50". Text that
        // does not parse counts as 0, which gives "1" or "-1".
        QCOMPARE(TPatternTemplateWindow::StepPercent(QStringLiteral("90"), 1), QStringLiteral("91"));
        QCOMPARE(TPatternTemplateWindow::StepPercent(QStringLiteral("20.50"), -1), QStringLiteral("19.50"));
        QCOMPARE(TPatternTemplateWindow::StepPercent(QStringLiteral("x"), 1), QStringLiteral("1"));
        QCOMPARE(TPatternTemplateWindow::StepPercent(QStringLiteral("x"), -1), QStringLiteral("-1"));
    }

    void patternOperationWindowCombinesAndRecomputesAmplitudes() {
        Workbench wb;
        TMainForm& w = wb.w;
        wb.OpenSample("Trip.DAT", 50);
        const fs::path folder = wb.root.parent_path();
        wstest::WriteSmallPatternChart(folder / "p.PSX");
        wstest::WriteSquareSignalChart(folder / "src.SDX");
        // AddFilesToProject copies the files into the project folder, so the chart is looked up
        // there with ProjectFile rather than in the folder they were written to.
        w.AddFilesToProject({QString::fromStdString((folder / "p.PSX").string()),
                             QString::fromStdString((folder / "src.SDX").string())});
        const fs::path chart = ProjectFile(w, "p.PSX");
        QVERIFY(!chart.empty());
        QVERIFY(w.OpenChartFile(QString::fromStdString(chart.string())));
        TMasterChartForm* window = w.ActiveChartWindow();
        TPatternDocument* doc = PatternsOf(window);
        QVERIFY(doc);
        // The pattern chart window's tool is found by its object name, then triggered the way its
        // toolbar button would be.
        QAction* tool = window->findChild<QAction*>(QStringLiteral("TypeOperationsAction"));
        QVERIFY(tool);
        QCOMPARE(tool->text(), QStringLiteral("Pattern Operations"));

        // Combine: the union of A and B, adjacent and overlapping occurrences merged.
        TPatternOperationRequest request;
        QString title;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* o = qobject_cast<TPatternOperationWindow*>(d);
            if (!o) return;
            title = o->windowTitle();
            QCOMPARE(o->DefinitionList()->count(), 3);
            // Items 0 and 1 are types A and B of the small chart; the third type stays unchecked.
            o->DefinitionList()->item(0)->setCheckState(Qt::Checked);
            o->DefinitionList()->item(1)->setCheckState(Qt::Checked);
            o->Pages()->setCurrentIndex(TPatternOperationWindow::CombinePage);
            o->OperationButton(TPatternOperationKind::Union)->click();
            QVERIFY(o->CombineAdjacentButton()->isEnabled());
            o->CombineAdjacentButton()->click();
            QVERIFY(!o->LongButton()->isEnabled());  // priority only when filtering by priority
            o->OutputTxt()->setText(QStringLiteral("AB"));
            // Request() is captured so that the command line can rerun the same choices on the
            // same file.
            request = o->Request();
            Screenshot(o, QStringLiteral("pattern_operation_window"));
        };
        tool->trigger();
        QCOMPARE(title, QStringLiteral("Pattern Operations"));
        QCOMPARE(doc->PatternDefinitionCount(), 4);
        QCOMPARE(doc->PatternDefinition(3)->Name, std::string("AB"));
        QCOMPARE(doc->PatternDefinition(3)->Description, std::string("OR"));
        // By hand: A [0,10] (hit 90) pops first and takes in B [5,15]; A [20,30] stands alone.
        QCOMPARE(doc->PatternCount(), 5);
        QCOMPARE(doc->Pattern(3)->Type, 3);
        QCOMPARE(doc->Pattern(3)->Start, wstest::PatternMinute(0));
        QCOMPARE(doc->Pattern(3)->End, wstest::PatternMinute(15));
        QCOMPARE(doc->Pattern(4)->Start, wstest::PatternMinute(20));
        QCOMPARE(doc->Pattern(4)->End, wstest::PatternMinute(30));
        // The operation changes the open chart in place, so Save is enabled.
        QVERIFY(window->SaveAction()->isEnabled());
        {
            // The command line reads the project's chart file, which the test has not saved, so it
            // starts from the same three types as the window did.
            request.Chart = chart;
            request.Output = folder / "cli-union.PSX";
            RunPatternOperation(request);
            const auto cli = LoadPatterns(request.Output);
            QVERIFY(cli);
            CompareCharts(*doc, *cli);
        }

        // Amplitude: B over the square signal of the project.
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* o = qobject_cast<TPatternOperationWindow*>(d);
            if (!o) return;
            // Each time the window opens, the type list is rebuilt with nothing checked.
            QCOMPARE(o->DefinitionList()->item(1)->checkState(), Qt::Unchecked);  // refilled unchecked
            o->DefinitionList()->item(1)->setCheckState(Qt::Checked);
            o->Pages()->setCurrentIndex(TPatternOperationWindow::AmplitudePage);
            // On the Amplitude page, OK stays disabled until a source chart is picked.
            QVERIFY(!o->OkButton()->isEnabled());  // no source yet
            const auto items = o->SourceList()->findItems(QStringLiteral("src.SDX"), Qt::MatchContains);
            QCOMPARE(items.size(), 1);
            o->SourceList()->setCurrentItem(items.front());
            QVERIFY(o->OkButton()->isEnabled());
            QCOMPARE(o->SourceSignalBox()->currentText(), QStringLiteral("Source"));
            request = o->Request();
        };
        tool->trigger();
        // By hand (small_pattern_chart.h): B [5,15] over the squares 25..225 is 200.
        QCOMPARE(static_cast<double>(doc->Pattern(1)->AmplitudeValue()), 200.0);
        QCOMPARE(static_cast<double>(doc->Pattern(0)->AmplitudeValue()), 7.0);  // A: not checked
        {
            // The command line on the chart as the window had it before, with the same choices.
            const fs::path before = folder / "cli-union.PSX";
            // cli-union.PSX holds the union result, which is the state the window's chart had just
            // before the amplitude step. Both runs therefore start from the same chart.
            request.Chart = before;
            request.Output = folder / "cli-amplitude.PSX";
            RunPatternOperation(request);
            const auto cli = LoadPatterns(request.Output);
            QVERIFY(cli);
            CompareCharts(*doc, *cli);
        }

        // A combined type needs a name: the message, and the chart stays as it is.
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* o = qobject_cast<TPatternOperationWindow*>(d);
            if (!o) return;
            o->CheckAll();
            o->Pages()->setCurrentIndex(TPatternOperationWindow::CombinePage);
            // All types are checked but the name is cleared, so the Combine page must refuse with
            // a message.
            o->OutputTxt()->clear();
        };
        tool->trigger();
        QVERIFY(wstest::Messages(w).contains(QStringLiteral("No name given: Please assign a name to the result type")));
        // After the refusal the counts stay at the 4 types and 5 occurrences left by the earlier
        // steps.
        QCOMPARE(doc->PatternDefinitionCount(), 4);
        QCOMPARE(doc->PatternCount(), 5);
    }

    void multiPatternChartFromTheToolBar() {
        Workbench wb;
        TMainForm& w = wb.w;
        wb.OpenSample("Trip.DAT", 50);
        const fs::path folder = wb.root.parent_path();
        wstest::WriteSmallPatternChart(folder / "p1.PSX", "Sea");
        wstest::WriteSmallPatternChart(folder / "p2.PSX", "Bay");
        // The command needs at least two pattern charts in the project; the sample project has
        // none until the two files are added.
        QVERIFY(!w.Command(Cmd::MultiPatternChart)->isEnabled());  // not yet two pattern charts
        w.AddFilesToProject({QString::fromStdString((folder / "p1.PSX").string()),
                             QString::fromStdString((folder / "p2.PSX").string())});
        QVERIFY(w.Command(Cmd::MultiPatternChart)->isEnabled());

        QString title;
        int listed = -1;
        // Starts true so that the later check proves OK was disabled while only one chart was
        // checked.
        bool okBeforeSecond = true;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* s = qobject_cast<TMultiChartSourceDialog*>(d);
            if (!s) return;
            title = s->windowTitle();
            listed = s->SourceList()->count();
            s->SourceList()->item(0)->setCheckState(Qt::Checked);
            okBeforeSecond = s->OkButton()->isEnabled();
            s->SourceList()->item(1)->setCheckState(Qt::Checked);
            Screenshot(s, QStringLiteral("multi_pattern_dialog"));
        };
        const int windowsBefore = static_cast<int>(w.ChartWindows().size());
        w.Command(Cmd::MultiPatternChart)->trigger();
        QCOMPARE(title, QStringLiteral("Create Multi Pattern Chart"));
        QCOMPARE(listed, 2);
        QVERIFY(!okBeforeSecond);
        QCOMPARE(static_cast<int>(w.ChartWindows().size()), windowsBefore + 1);
        TPatternDocument* multi = PatternsOf(w.ActiveChartWindow());
        QVERIFY(multi);
        QVERIFY(multi->Kind() == TFileKind::MPX);
        // Each source chart brings three types. The second chart's types are shifted up by 3 and
        // prefixed "2 ", so its A becomes type 3 named "2 A".
        QCOMPARE(multi->PatternDefinitionCount(), 6);
        QCOMPARE(multi->PatternDefinition(3)->Name, std::string("2 A"));
        QCOMPARE(multi->PatternCount(), 6);
        QCOMPARE(multi->Pattern(5)->Type, 3);  // the second chart's last A moved up by 3 types

        TMultiPatternRequest request;
        request.Charts = {ProjectFile(w, "p1.PSX"), ProjectFile(w, "p2.PSX")};
        // The command line is given the current project, so it builds the chart in the same
        // context as the window.
        request.Project = w.Projects().Current();
        TMultiPatternResult cli = RunMultiPattern(request);
        QVERIFY(cli.Chart);
        CompareCharts(*multi, *cli.Chart);
        // Besides the types and occurrences, the last history text must match the command line's
        // text exactly.
        QCOMPARE(multi->OperationHistory().back().Text, cli.Chart->OperationHistory().back().Text);
    }
};

QTEST_MAIN(TestPatternWindows)
#include "pattern_windows_test.moc"
