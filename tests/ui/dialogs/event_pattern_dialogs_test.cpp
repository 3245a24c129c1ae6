// The event and pattern dialogs in the workbench, each filled as a user would and compared with what
// the command line makes from the same settings: "Create Event Graph" on a dive record's signal chart
// (against `events`), its level templates (store, load, override question, delete), "Create Pattern
// Graph" on the event chart (against `patterns`) and "Export Data" (against `export-events`).
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "core/program_settings.h"
#include "patterns/pattern_chart_creation.h"
#include "core/regional_settings.h"
#include "operations/series_chart.h"
#include "support/cli_process.h"
#include "support/workbench_fixture.h"
#include "ui/dialogs/create_pattern_graph_window.h"
#include "ui/dialogs/event_form.h"
#include "ui/dialogs/table_export_gui.h"

using namespace ws;
using namespace ws::ui;
using wstest::ShellQuote;
namespace fs = std::filesystem;

namespace {

// A dive record (depth only, one point a minute) handed over as a double click does: a project, its
// data window and the signal chart of the depth, which is then saved into the project.
struct DiveBench {
    wstest::Workbench wb;
    TMasterChartForm* signalWindow = nullptr;
    fs::path signalFile;
    explicit DiveBench(int64_t points = 720) {
        const fs::path dat = wb.Sample("dive.DAT", points, {SampleChannelKind::Depth}, 60);
        wb.w.OpenHandedOverFile(QString::fromStdString(dat.string()));
        signalWindow = wb.w.ActiveChartWindow();
        if (!signalWindow || signalWindow->GetDocument()->Kind() != TFileKind::SDX) return;
        if (signalWindow->SaveChart()) signalFile = signalWindow->GetDocument()->FileName();
    }
    TMainForm& W() { return wb.w; }
    fs::path Folder() const { return wb.root.parent_path(); }
};

template <class D>
D* As(QDialog* d) {
    return qobject_cast<D*>(d);
}

// The event charts must agree type by type and event by event.
void CompareEventCharts(const TEventDocument& got, const TEventDocument& expected) {
    QCOMPARE(got.EventDefinitionCount(), expected.EventDefinitionCount());
    for (int32_t i = 0; i < expected.EventDefinitionCount(); ++i) {
        QCOMPARE(got.EventDefinition(i)->Name, expected.EventDefinition(i)->Name);
        QCOMPARE(got.EventDefinition(i)->Color, expected.EventDefinition(i)->Color);
        QCOMPARE(got.EventDefinition(i)->Description, expected.EventDefinition(i)->Description);
    }
    QCOMPARE(got.EventCount(), expected.EventCount());
    for (int32_t i = 0; i < expected.EventCount(); ++i) {
        const TEventData& a = *got.Event(i);
        const TEventData& b = *expected.Event(i);
        QCOMPARE(a.Type, b.Type);
        QCOMPARE(a.Start, b.Start);
        QCOMPARE(a.End, b.End);
        QCOMPARE(a.Level, b.Level);
    }
}

// The first and last events by type name and times, as the table shows them.
QString Describe(const TEventDocument& d, int32_t i) {
    const TEventData& e = *d.Event(i);
    return QStringLiteral("%1 %2-%3").arg(QString::fromStdString(d.DefinitionOfEvent(e)->Name)).arg(e.Start, 0, 'f', 6).arg(e.End, 0, 'f', 6);
}

// Fills "Create Event Graph" as the row says; kind 0 "Behavioral", 1 "Ambient", 2 "Manual".
struct EventSettings {
    int kind = 0;
    int minPoints = 2;
    QString amplitude = QStringLiteral("2");
    bool percent = false;
    int levelCount = 5;
    int cut = 0;
    QString cutUnit = QStringLiteral("Minutes");
    // The same settings for `events`.
    std::string CliArgs() const {
        std::string a = kind == 0 ? " --slope" : kind == 1 ? " --ambient" : " --manual";
        if (kind != 2) a += " --auto-levels " + std::to_string(levelCount);
        if (kind == 0) {
            a += " --min-points " + std::to_string(minPoints) + " --min-amplitude " + amplitude.toStdString();
            if (percent) a += " --percent";
        }
        if (kind == 1 && cut > 0) a += " --cut " + std::to_string(cut) + " --cut-unit " + cutUnit.toStdString();
        return a;
    }
    void Fill(TEventForm* f) const {
        f->ParameterTypeRadioGroup()->button(kind)->click();
        f->MinPointsSpinEdit()->setValue(minPoints);
        (percent ? f->AmplitudePercentageRadioButton() : f->AmplitudeAbsoluteRadioButton())->click();
        (percent ? f->MinAmplitudePercentageEdit() : f->MinAmplitudeEdit())->setText(amplitude);
        f->LevelCountEdit()->setValue(levelCount);
        f->CutEventChk()->setChecked(cut > 0);
        if (cut > 0) f->IntervalSpin()->setValue(cut);
        f->IntervalCbo()->setCurrentText(cutUnit);
    }
};

// Runs "Event Analysis" on the active window with the settings; the new event chart window.
TMasterChartForm* RunEventAnalysis(wstest::Workbench& wb, const EventSettings& s) {
    wb.a.BeforeConfirm = [&s](QDialog* d) {
        if (auto* f = As<TEventForm>(d)) s.Fill(f);
    };
    const int before = static_cast<int>(wb.w.ChartWindows().size());
    wb.w.Command(Cmd::EventAnalysis)->trigger();
    wb.a.BeforeConfirm = nullptr;
    if (static_cast<int>(wb.w.ChartWindows().size()) != before + 1) return nullptr;
    return wb.w.ChartWindows().last();
}

} // namespace

class EventPatternDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void eventGraphMatchesTheCommandLine_data();
    void eventGraphMatchesTheCommandLine();
    void levelTableAndTemplates();
    void patternGraphMatchesTheCommandLine();
    void exportDataWritesWhatTheCommandLineWrites();
};

void EventPatternDialogsTest::eventGraphMatchesTheCommandLine_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("minPoints");
    QTest::addColumn<QString>("amplitude");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("cut");
    QTest::addRow("behavioral absolute") << 0 << 3 << "1.5" << false << 5 << 0;
    QTest::addRow("behavioral percent") << 0 << 2 << "10" << true << 4 << 0;
    QTest::addRow("ambient") << 1 << 2 << "2" << false << 6 << 0;
    QTest::addRow("ambient cut") << 1 << 2 << "2" << false << 3 << 30;
    QTest::addRow("manual") << 2 << 2 << "2" << false << 5 << 0;
}

void EventPatternDialogsTest::eventGraphMatchesTheCommandLine() {
    QFETCH(int, kind);
    DiveBench bench;
    QVERIFY(!bench.signalFile.empty());
    EventSettings s;
    s.kind = kind;
    QFETCH(int, minPoints);
    QFETCH(QString, amplitude);
    QFETCH(bool, percent);
    QFETCH(int, levels);
    QFETCH(int, cut);
    s.minPoints = minPoints;
    s.amplitude = amplitude;
    s.percent = percent;
    s.levelCount = levels;
    s.cut = cut;
    // "Event Analysis" follows the signal chart's capabilities.
    QVERIFY(bench.W().Command(Cmd::EventAnalysis)->isEnabled());
    TMasterChartForm* window = RunEventAnalysis(bench.wb, s);
    QVERIFY2(window, qPrintable(wstest::Messages(bench.W())));
    const auto* got = dynamic_cast<const TSignalEventChartData*>(window->GetDocument());
    QVERIFY(got);
    QVERIFY(!got->HasFileName());  // a new chart opens unsaved
    QCOMPARE(bench.W().ActiveChartWindow(), window);
    QCOMPARE(got->PointCount(), 720);  // a copy of the signal's points

    const fs::path cliChart = bench.Folder() / "cli.ESX";
    const auto run = wstest::RunCliProcess(
        "events " + ShellQuote(bench.signalFile.string()) + s.CliArgs() + " -o " + ShellQuote(cliChart.string()),
        bench.Folder());
    QVERIFY2(run.exitCode == 0, run.err.c_str());
    ResultDataPtr expected = OpenDocument(cliChart, LoadFull, KindBit(TFileKind::ESX), nullptr);
    const auto* want = dynamic_cast<const TSignalEventChartData*>(expected.get());
    QVERIFY(want);
    CompareEventCharts(*got, *want);
    if (kind == 2) {
        QCOMPARE(got->EventDefinitionCount(), 0);  // "Manual": the signal and nothing else
        return;
    }
    // A dive record rises and falls many times: the detectors find events, first and last as the CLI.
    QVERIFY(got->EventCount() > 2);
    QCOMPARE(Describe(*got, 0), Describe(*want, 0));
    QCOMPARE(Describe(*got, got->EventCount() - 1), Describe(*want, want->EventCount() - 1));
    // Depth is a "D" series: slope types D-, D0, D+; level types DL<n> .. DL1.
    QCOMPARE(QString::fromStdString(got->EventDefinition(0)->Name),
             kind == 0 ? QStringLiteral("D-") : QStringLiteral("DL%1").arg(levels));
}

void EventPatternDialogsTest::levelTableAndTemplates() {
    DiveBench bench(200);
    TMainForm& w = bench.W();
    TEventForm* form = EventFormOf(w);
    QCOMPARE(EventFormOf(w), form);  // made once, reused
    const DataSeriesListPtr list = SeriesListOfDocument(*bench.signalWindow->GetDocument());
    QVERIFY(list);

    // Validation of typed bounds: each row's status and whether OK can be pressed.
    struct Row {
        const char* lower2;
        const char* upper1;
        const char* status;
        bool ok;
    };
    const Row rows[] = {
        {"10", "10", "Status: OK", true},
        {"10.5", "10", "Status: Error, gap between L1 and L2", false},  // 0-10 then 10.5-20
        {"9", "10", "Status: Error, levels L1 and L2 intersect", false},  // 0-10 then 9-20
        {"x", "10", "Status: Error, L2 lower edit is not numeric", false},
        {"10", "-1", "Status: L1 is invalid", false},  // 0 to -1
    };
    TEventDetectionRequest request;
    bool checked = false;
    bench.wb.a.BeforeConfirm = [&](QDialog* d) {
        auto* f = As<TEventForm>(d);
        if (!f) return;
        f->ParameterTypeRadioGroup()->button(1)->click();
        f->AutomaticDefCheckBox()->setChecked(false);
        f->LevelCountEdit()->setValue(2);
        for (const Row& r : rows) {
            for (auto [edit, text] : {std::pair{f->LowerEdit(0), "0"}, std::pair{f->UpperEdit(0), r.upper1},
                                      std::pair{f->LowerEdit(1), r.lower2}, std::pair{f->UpperEdit(1), "20"}}) {
                edit->clear();
                QTest::keyClicks(edit, QString::fromLatin1(text));
            }
            QCOMPARE(f->StatusLabel()->text(), QString::fromLatin1(r.status));
            QCOMPARE(f->OkButton()->isEnabled(), r.ok);
        }
        for (auto [edit, text] : {std::pair{f->UpperEdit(0), "10"}, std::pair{f->LowerEdit(1), "10"}}) {
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(text));
        }
        // Count 7 on page 2: L6 and L7 enabled, rows 8 to 10 disabled, ">>" disabled.
        f->LevelCountEdit()->setValue(7);
        f->LevelsNextPage()->click();
        QCOMPARE(f->RowLabel(0)->text(), QStringLiteral("L6: from "));
        QVERIFY(f->LowerEdit(1)->isEnabled());
        QVERIFY(!f->LowerEdit(2)->isEnabled());
        QVERIFY(!f->LevelsNextPage()->isEnabled());
        QVERIFY(f->LevelPreviousPage()->isEnabled());
        f->LevelPreviousPage()->click();
        f->LevelCountEdit()->setValue(2);
        // Back to a sound table, stored as a template named on OK.
        for (auto [edit, text] : {std::pair{f->UpperEdit(0), "12.5"}, std::pair{f->LowerEdit(1), "12.5"},
                                  std::pair{f->UpperEdit(1), "40"}}) {
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(text));
        }
        f->LevelTemplateBox()->setEditText(QStringLiteral("Shallow dives"));
        f->LevelTemplateDescription()->setText(QStringLiteral("surface and shallow"));
        checked = true;
    };
    QVERIFY(form->Run(*list, request));
    QVERIFY(checked);
    QCOMPARE(request.Levels, std::string("0:12.5,12.5:40"));
    // Stored in the program's settings and in the settings file.
    TLevelTemplate stored;
    QVERIFY(w.Settings().FindLevelTemplate("Shallow dives", stored));
    QCOMPARE(stored.Count, 2);
    QCOMPARE(stored.Description, std::string("surface and shallow"));
    QVERIFY(TProgramSettings(w.DataRoot()).FindLevelTemplate("Shallow dives", stored));
    QCOMPARE(stored.Upper, (std::vector<double>{12.5, 40}));

    // Loading it: the table, count and description come back; the same name asks before replacing.
    struct Answer {
        DialogButton button;
        bool runConfirmed;
        double storedUpper;  // upper bound of L2 in the settings afterwards
    };
    const Answer answers[] = {{DialogButton::No, true, 40}, {DialogButton::Yes, true, 50}};
    for (const Answer& a : answers) {
        bench.wb.a.Buttons = {DialogButton::Cancel, a.button};  // Cancel keeps the dialog open first
        bench.wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* f = As<TEventForm>(d);
            if (!f) return;
            QVERIFY(f->LevelTemplateBox()->findText(QStringLiteral("Shallow dives")) >= 0);
            f->LevelTemplateBox()->setCurrentText(QStringLiteral("Shallow dives"));
            emit f->LevelTemplateBox()->textActivated(QStringLiteral("Shallow dives"));
            QCOMPARE(f->LevelCountEdit()->value(), 2);
            QCOMPARE(f->UpperEdit(0)->text(), QStringLiteral("12.5"));
            QCOMPARE(f->LevelTemplateDescription()->text(), QStringLiteral("surface and shallow"));
            QVERIFY(!f->AutomaticDefCheckBox()->isChecked());
            f->UpperEdit(1)->clear();
            QTest::keyClicks(f->UpperEdit(1), QStringLiteral("50"));
            QVERIFY(!f->TryAccept());  // "Template exists, Override?" answered Cancel
        };
        QCOMPARE(form->Run(*list, request), a.runConfirmed);
        QVERIFY(w.Settings().FindLevelTemplate("Shallow dives", stored));
        QCOMPARE(stored.Upper[1], a.storedUpper);
    }
    bool questionAsked = false;
    for (const UserMessage& m : w.Ui().MessageLog()) questionAsked |= m.Text == TemplateExistsQuestion;
    QVERIFY(questionAsked);

    // Deleting it: gone from the box, the settings and the file.
    bench.wb.a.ConfirmDialogs = false;
    bench.wb.a.BeforeConfirm = [&](QDialog* d) {
        auto* f = As<TEventForm>(d);
        if (!f) return;
        f->LevelTemplateBox()->setCurrentText(QStringLiteral("Shallow dives"));
        f->DeleteTemplateButton()->click();
        QCOMPARE(f->LevelTemplateBox()->findText(QStringLiteral("Shallow dives")), -1);
    };
    QVERIFY(!form->Run(*list, request));
    QVERIFY(!w.Settings().FindLevelTemplate("Shallow dives", stored));
    QVERIFY(!TProgramSettings(w.DataRoot()).FindLevelTemplate("Shallow dives", stored));
}

void EventPatternDialogsTest::patternGraphMatchesTheCommandLine() {
    DiveBench bench;
    QVERIFY(!bench.signalFile.empty());
    EventSettings s;  // behavioral, default thresholds
    s.minPoints = 3;
    s.amplitude = QStringLiteral("3");
    TMasterChartForm* events = RunEventAnalysis(bench.wb, s);
    QVERIFY(events);
    QVERIFY(bench.W().Command(Cmd::EventSearch)->isEnabled());
    QVERIFY(!bench.W().Command(Cmd::EventAnalysis)->isEnabled());  // event charts: bits 3, 4, 5, 7

    bool searched = false;
    int maxLength = 0;
    bench.wb.a.BeforeConfirm = [&](QDialog* d) {
        auto* p = As<TCreatePatternGraphWindow>(d);
        if (!p) return;
        p->DurationToleranceEdit()->setText(QStringLiteral("20"));
        p->IntervalToleranceEdit()->setText(QStringLiteral("25"));
        p->ZeroEventsCheck()->setChecked(true);
        p->SearchButton()->click();
        searched = true;
        QVERIFY(p->TotalPatternsLabel()->text().startsWith(QStringLiteral("Total patterns: ")));
        QVERIFY(p->ResultsGrid()->rowCount() >= 2);  // at least one length row and the closing row
        // The longest length found (the grid's first row) bounds the length filter.
        maxLength = p->ResultsGrid()->item(0, 0)->text().trimmed().toInt();
        QCOMPARE(p->MaxLengthSpin()->value(), maxLength);
        QCOMPARE(p->MaxLengthSpin()->maximum(), maxLength);
        p->MinLengthSpin()->setValue(3);
        p->LimitCheck()->setChecked(true);
        p->LimitSpin()->setValue(4);
        p->DefaultPatternsMaximum()->setText(QStringLiteral("3"));
        emit p->DefaultPatternsMaximum()->editingFinished();
        p->UpdateButton()->click();
        QVERIFY(p->PageList()->rowCount() > 0 && p->PageList()->rowCount() <= 3);
        QVERIFY(p->OkButton()->isEnabled());
    };
    // The unsaved event chart is saved first ("Graph must be saved": Yes, the proposed name kept).
    bench.W().Command(Cmd::EventSearch)->trigger();
    bench.wb.a.BeforeConfirm = nullptr;
    QVERIFY(searched);
    const fs::path eventFile = events->GetDocument()->FileName();
    QVERIFY(!eventFile.empty());
    TMasterChartForm* window = bench.W().ActiveChartWindow();
    QVERIFY(window && window != events);
    auto* got = dynamic_cast<TPatternChartData*>(window->GetDocument());
    QVERIFY2(got, qPrintable(wstest::Messages(bench.W())));

    const fs::path cliChart = bench.Folder() / "cli.PSX";
    const auto run = wstest::RunCliProcess(
        "patterns " + ShellQuote(eventFile.string()) +
            " --duration-tolerance 20 --interval-tolerance 25 --ignore-zero-events --min-length 3 --max-length " +
            std::to_string(maxLength) + " --limit 4 --per-page 3 -o " + ShellQuote(cliChart.string()),
        bench.Folder());
    QVERIFY2(run.exitCode == 0, run.err.c_str());
    ResultDataPtr expected = OpenDocument(cliChart, LoadFull, KindBit(TFileKind::PSX), nullptr);
    auto* want = dynamic_cast<TPatternChartData*>(expected.get());
    QVERIFY(want);
    QCOMPARE(got->PatternDefinitionCount(), want->PatternDefinitionCount());
    QVERIFY(got->PatternDefinitionCount() > 0 && got->PatternDefinitionCount() <= 3);
    for (int32_t i = 0; i < want->PatternDefinitionCount(); ++i) {
        QCOMPARE(got->PatternDefinitions()[i]->Name, want->PatternDefinitions()[i]->Name);
        QCOMPARE(got->PatternDefinitions()[i]->Description, want->PatternDefinitions()[i]->Description);
    }
    QCOMPARE(got->PatternCount(), want->PatternCount());
    QCOMPARE(got->PatternList()[0]->Start, want->PatternList()[0]->Start);
    QCOMPARE(got->PatternList()[got->PatternCount() - 1]->End, want->PatternList()[want->PatternCount() - 1]->End);
    // The search report closes the history, the same as the CLI's but for the unsaved source.
    const THistoryList& a = got->OperationHistory();
    const THistoryList& b = want->OperationHistory();
    QCOMPARE(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        QCOMPARE(a[i].Code, b[i].Code);
        QVERIFY2(a[i].Text == b[i].Text, (a[i].Code + ": " + a[i].Text + " / " + b[i].Text).c_str());
    }
    bool hasTable = false;
    for (const THistoryEntry& e : a) hasTable |= e.Text == PatternTableHeaderLine;
    QVERIFY(hasTable);
}

void EventPatternDialogsTest::exportDataWritesWhatTheCommandLineWrites() {
    DiveBench bench(300);
    EventSettings s;
    s.kind = 1;
    s.levelCount = 4;
    TMasterChartForm* events = RunEventAnalysis(bench.wb, s);
    QVERIFY(events);
    QVERIFY(events->SaveChart());
    const fs::path eventFile = events->GetDocument()->FileName();
    const fs::path csv = bench.Folder() / "dialog.CSV";
    QStringList shownTypes;
    bench.wb.a.BeforeConfirm = [&](QDialog* d) {
        if (auto* e = As<TTableExportGUI>(d)) {
            for (int i = 0; i < e->TypeList()->count(); ++i) shownTypes << e->TypeList()->item(i)->text();
            QVERIFY(e->OutputGroup()->isVisibleTo(e));  // event types choose CSV or Theme
            e->None();
            QVERIFY(!e->OkButton()->isEnabled());  // nothing ticked
            e->TypeList()->item(1)->setCheckState(Qt::Checked);
            e->TypeList()->item(3)->setCheckState(Qt::Checked);
            e->Invert();
            e->Invert();  // back to L3 and L1
            QVERIFY(e->OkButton()->isEnabled());
            e->CsvButton()->click();
        } else if (auto* f = As<QFileDialog>(d)) {
            f->selectFile(QString::fromStdString(csv.string()));
        }
    };
    QVERIFY2(ShowEventExportDialog(*events), qPrintable(wstest::Messages(bench.W())));
    // Level types are made from the highest level down: DL4, DL3, DL2, DL1.
    QCOMPARE(shownTypes, (QStringList{"DL4", "DL3", "DL2", "DL1"}));
    QVERIFY(wstest::Messages(bench.W()).endsWith(QStringLiteral("Export OK")));

    const fs::path cliCsv = bench.Folder() / "cli.CSV";
    const RegionalSettings& rs = Regional();
    const auto run = wstest::RunCliProcess("export-events " + ShellQuote(eventFile.string()) + " --csv " +
                                               ShellQuote(cliCsv.string()) + " --types DL3,DL1 --decimal-separator " +
                                               ShellQuote(std::string(1, rs.DecimalSeparator)) + " --date-format " +
                                               ShellQuote(rs.ShortDateFormat) + " --time-format " +
                                               ShellQuote(rs.LongTimeFormat),
                                           bench.Folder());
    QVERIFY2(run.exitCode == 0, run.err.c_str());
    const std::string mine = wstest::ReadAll(csv), theirs = wstest::ReadAll(cliCsv);
    QVERIFY(!mine.empty());
    QCOMPARE(mine, theirs);
    // Only the two ticked types are listed before the empty line.
    QVERIFY(mine.find("\"DL3\"") != std::string::npos && mine.find("\"DL4\"") == std::string::npos);
}

QTEST_MAIN(EventPatternDialogsTest)
#include "event_pattern_dialogs_test.moc"
