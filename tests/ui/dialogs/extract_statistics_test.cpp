// Extraction and periodic statistics in the workbench: the "Create Signal Chart" panel (entries of an
// event chart, the window following the chosen entry, validation, the record written back), "DAT window
// to Signal chart" end to end, the period selector, the "Time-Averaging Statistics" dialog, the
// statistics commands and the statistics chart window.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QtTest>

#include <cmath>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/signal_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "model/signal_definition_manager.h"
#include "operations/operation_extract.h"
#include "project/project_manager.h"
#include "project/single_file_project.h"
#include "support/workbench_fixture.h"
#include "ui/charts/chart_child.h"
#include "ui/charts/chart_dialogs.h"
#include "ui/charts/chart_table_model.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/charts/statistics_chart_window.h"
#include "ui/dialogs/function_extract_form.h"
#include "ui/dialogs/period_frame.h"
#include "ui/dialogs/statistics.h"
#include "ui/main/project_pickers.h"
#include "ui/main/qt_date_time.h"

using namespace ws;
using namespace ws::ui;
using wstest::Answers;
using wstest::TempRoot;
using wstest::WindowsOf;
namespace fs = std::filesystem;

namespace {

// Converts a time in days to whole milliseconds, rounded, so times from different computations
// compare exactly despite floating-point noise. For example, Hour (1/24 day) becomes 3600000.
int64_t Ms(double t) { return std::llround(t * 86400000.0); }
// One hour in the day units used by chart times.
constexpr double Hour = 1.0 / 24;

// Commands act on the active chart window, so this makes the MDI sub-window active and checks that
// the main form agrees.
void Activate(TMainForm& w, TMasterChartForm* window) {
    w.mdiArea()->setActiveSubWindow(window->SubWindow());
    QCOMPARE(w.ActiveChartWindow(), window);
}

// Answers the panels and dialogs of a standalone widget test through the workbench bridge.
struct Bridge {
    // The UI installed as the workbench's interface, kept quiet so nothing pops up during the
    // test.
    TQtUserInterface ui;
    // Gives the result code for each dialog shown through the bridge. Each test must set it before
    // calling Edit.
    std::function<int(QDialog*)> Respond;
    // Installs the UI and routes every dialog to Respond. If a dialog opens while Respond is still
    // empty, std::function throws bad_function_call.
    Bridge() {
        ui.SetQuiet(true);
        SetWorkbenchUserInterface(&ui);
        ui.SetDialogResponder([this](QDialog* d) -> std::optional<int> { return Respond(d); });
    }
    // Uninstalls the interface, so a later test does not reach a destroyed bridge.
    ~Bridge() { SetWorkbenchUserInterface(nullptr); }
};

// A depth signal of 48 hourly points from t0 with two event types: "Dive" twice, "Surface" once.
struct EventChart {
    // Chart times are in days, and t0 is the midnight named in the trailing comment.
    double t0 = 45000;  // 15.03.2023 00:00
    TSignalEventChartData doc;
    EventChart() {
        auto def = std::make_unique<TSignalDefinition>(SignalDefinitionManager().NoUnit());
        def->Description = "Depth";
        doc.AddSignal(std::move(def));
        // Points are numbered 1 to 48, one per hour, with values cycling through 10 to 14.
        for (int i = 0; i < 48; ++i) doc.AppendPoint(i + 1, t0 + i * Hour, 10.0 + i % 5);
        doc.AddEventDefinition("Dive", "Depth", 1, 0);
        doc.AddEventDefinition("Surface", "Depth", 2, 0);
        // Dive covers 2–5 h and 20–22 h, and Surface 6–8 h. The panel's default spans below follow
        // from these times.
        doc.AppendEvent(0, t0 + 2 * Hour, t0 + 5 * Hour, 3.0L, 1);
        doc.AppendEvent(1, t0 + 6 * Hour, t0 + 8 * Hour, 1.0L, 0);
        doc.AppendEvent(0, t0 + 20 * Hour, t0 + 22 * Hour, 4.0L, 1);
    }
};

// The data window of the sample (not a statistics window).
TChartChild* DataWindow(TMainForm& w) {
    // Returns the first chart child that is not a statistics window, or nullptr when there is
    // none.
    for (TChartChild* c : WindowsOf<TChartChild>(w))
        if (!qobject_cast<TStatisticsChartWindow*>(c)) return c;
    return nullptr;
}

// Descriptions of the 15 arrays of a signal statistics chart, in array order, checked index by
// index below.
const char* const StatisticNames[15] = {"Max",    "Min",    "Middle", "Mean",     "Median",
                                        "Range",  "Total",  "Std. dev.", "RSD",    "Points",
                                        "Energy", "Kurtosis", "Skewness", "Mode", "Variance"};

} // namespace

// Each slot builds its own fixtures (bridge, workbench or temporary project), so slots do not
// depend on one another.
class TestExtractStatistics : public QObject {
    Q_OBJECT
private slots:
    // --- The extraction panel ---

    void panelOffersSignalsThenTypesAndFollowsTheChosenEntry() {
        // Checks the entry list of an event chart, how unset pickers follow the chosen entry, and
        // validation, then runs the extraction from the record the panel wrote.
        EventChart c;
        const double t0 = c.t0;
        Bridge b;
        TFunctionExtractForm form;
        TOperationExtractData input;
        input.Document = &c.doc;
        input.SignalIndex = 2;  // "Surface"
        bool checked = false;
        b.Respond = [&](QDialog*) {
            // The checks run in an immediately called void lambda, because QCOMPARE and QVERIFY
            // return from the enclosing function on failure and the outer lambda must return an
            // int. `checked` is set only if all checks passed.
            [&] {
            // The signal first, then the event types by name.
            QCOMPARE(form.SignalCbo()->count(), 3);
            QCOMPARE(form.SignalCbo()->itemText(0), QStringLiteral("Depth"));
            QCOMPARE(form.SignalCbo()->itemText(1), QStringLiteral("Dive"));
            QCOMPARE(form.SignalCbo()->itemText(2), QStringLiteral("Surface"));
            QCOMPARE(form.SignalCbo()->currentIndex(), 2);
            // Pickers nobody set span the chosen entry: the type's occurrences, or the signal's points.
            struct Case { int Entry; double From, To; bool TypePanel; };
            // Surface (entry 2) spans 6–8 h. Dive (entry 1) spans from its first start at 2 h to
            // its last end at 22 h. Depth (entry 0) spans its first and last points, 0–47 h. Going
            // back to entry 1 shows that a later change refreshes the span too.
            const Case cases[] = {{2, t0 + 6 * Hour, t0 + 8 * Hour, true},
                                  {1, t0 + 2 * Hour, t0 + 22 * Hour, true},
                                  {0, t0, t0 + 47 * Hour, false},
                                  {1, t0 + 2 * Hour, t0 + 22 * Hour, true}};
            for (const Case& k : cases) {
                form.SignalCbo()->setCurrentIndex(k.Entry);
                QCOMPARE(Ms(form.FromTime()), Ms(k.From));
                QCOMPARE(Ms(form.ToTime()), Ms(k.To));
                QCOMPARE(form.DefinitionPanel()->isVisibleTo(&form), k.TypePanel);
                QVERIFY(!form.FromUserSet() && !form.ToUserSet());
                QVERIFY(form.CreateButton()->isEnabled());
            }
            // The end before the start: "Create" waits and both "to" pickers turn red.
            form.ToDate()->setDate(form.ToDate()->date().addDays(-2));
            QVERIFY(form.ToUserSet());
            QVERIFY(!form.CreateButton()->isEnabled());
            QVERIFY(TFunctionExtractForm::MarkedInvalid(form.ToDate()));
            QVERIFY(TFunctionExtractForm::MarkedInvalid(form.ToTimeEdit()));
            QVERIFY(!TFunctionExtractForm::MarkedInvalid(form.SignalCbo()));
            QVERIFY(!form.TryAccept());
            // The refused accept leaves the record as it was.
            QCOMPARE(input.SignalIndex, 2);  // nothing written
            // The date is restored, and "to" stays user-set at t0 + 22 h.
            form.ToDate()->setDate(form.ToDate()->date().addDays(2));
            QVERIFY(form.CreateButton()->isEnabled());
            QVERIFY(!TFunctionExtractForm::MarkedInvalid(form.ToDate()));
            // A user-set side keeps its time when the entry changes.
            form.SignalCbo()->setCurrentIndex(2);
            QCOMPARE(Ms(form.ToTime()), Ms(t0 + 22 * Hour));
            QCOMPARE(Ms(form.FromTime()), Ms(t0 + 6 * Hour));
            // The side nobody set follows the entry again; setting its time makes it the user's.
            form.SignalCbo()->setCurrentIndex(1);
            QCOMPARE(Ms(form.FromTime()), Ms(t0 + 2 * Hour));
            // t0 is midnight, so setting 03:00 on the "from" date gives t0 + 3 h and makes that
            // side the user's.
            form.FromTimeEdit()->setTime(QTime(3, 0));
            QVERIFY(form.FromUserSet());
            QCOMPARE(Ms(form.FromTime()), Ms(t0 + 3 * Hour));
            // How each occurrence becomes points.
            form.InsertModeBox()->setCurrentIndex(2);
            form.OnOffBox()->setChecked(true);
            checked = true;
            }();
            return form.TryAccept() ? QDialog::Accepted : QDialog::Rejected;
        };
        QVERIFY(form.Edit(input));
        QVERIFY(checked);
        // Edit wrote the final state: Dive, from 3 h (user-set) and to 22 h (kept), with the
        // external amplitude and association left off.
        QCOMPARE(input.SignalIndex, 1);
        QCOMPARE(Ms(input.From), Ms(t0 + 3 * Hour));
        QCOMPARE(Ms(input.To), Ms(t0 + 22 * Hour));
        QCOMPARE(input.InsertMode, TExtractInsertMode::LastPoint);
        QVERIFY(input.OnOffSignal);
        QVERIFY(!input.UseExternalAmplitude);
        QVERIFY(!input.Association);
        // The record drives the extraction: both dives lie in the window (the first one clipped to start
        // at 03:00), four points each.
        std::unique_ptr<TSignalChartData> result = ExtractSignal(input);
        QCOMPARE(result->PointCount(0), 8);
        QCOMPARE(Ms(result->Point(0, 0).Time), Ms(t0 + 3 * Hour));
    }

    // A record's non-zero From counts as user-set and is kept, while a zero To follows the entry.
    // A reused form takes the next record's values.
    void panelTakesTheRecordsWindowAndNeedsAnEntry() {
        EventChart c;
        Bridge b;
        TFunctionExtractForm form;
        TOperationExtractData input;
        input.Document = &c.doc;
        input.SignalIndex = 0;
        input.From = c.t0 + 3 * Hour;  // given: marked user-set, kept
        bool fromSet = false, toSet = true, createEnabled = true, listRed = false;
        double from = 0, to = 0;
        // Values are copied out and checked after Edit, because QVERIFY cannot be used inside a
        // lambda that returns an int.
        b.Respond = [&](QDialog*) {
            fromSet = form.FromUserSet();
            toSet = form.ToUserSet();
            from = form.FromTime();
            to = form.ToTime();
            // Without an entry the list turns red and nothing can be created.
            form.SignalCbo()->setCurrentIndex(-1);
            createEnabled = form.CreateButton()->isEnabled();
            listRed = TFunctionExtractForm::MarkedInvalid(form.SignalCbo());
            // Confirmed anyway (as a script might): the panel refuses.
            return int(QDialog::Accepted);
        };
        QVERIFY(!form.Edit(input));
        QVERIFY(fromSet && !toSet);
        QCOMPARE(Ms(from), Ms(c.t0 + 3 * Hour));
        // With entry 0 (Depth), the unset "to" side is the signal's last point, 47 h.
        QCOMPARE(Ms(to), Ms(c.t0 + 47 * Hour));  // follows the signal's last point
        QVERIFY(!createEnabled);
        QVERIFY(listRed);
        QCOMPARE(input.SignalIndex, 0);
        // Nothing was written: To keeps its 0.
        QCOMPARE(input.To, 0.0);
        // Reused: the next run shows the new record, not the last one's leftovers.
        input.From = 0;
        input.SignalIndex = 2;
        b.Respond = [&](QDialog*) {
            from = form.FromTime();
            return form.TryAccept() ? QDialog::Accepted : QDialog::Rejected;
        };
        QVERIFY(form.Edit(input));
        QCOMPARE(Ms(from), Ms(c.t0 + 6 * Hour));
        QCOMPARE(input.SignalIndex, 2);
    }

    // Runs the command end to end: the window picked in the panel, the chart it opens, the history
    // block written, and the window stored in the project and offered again.
    void datWindowToSignalChartWritesTheChartAndTheProjectsWindow() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        wb.OpenSample("Trip.DAT", 600);
        TChartChild* data = DataWindow(w);
        QVERIFY(data);
        auto* source = data->Document();
        // Opening the sample already gives one signal chart window, so the extraction must bring
        // the count to two.
        QCOMPARE(WindowsOf<TSignalChartWindow>(w).size(), 1);
        Activate(w, data);
        QVERIFY(w.Command(Cmd::DatToSignal)->isEnabled());
        // The user puts the start at the data window's cursor and the end at point 300 of the depth.
        data->GetChart()->SetCursorIndex(100);
        const double cursor = data->GetChart()->CursorTime();
        const double end = source->Point(1, 300).Time;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* form = qobject_cast<TFunctionExtractForm*>(d);
            if (!form) return;
            QVERIFY(form->UseCursorFromButton()->isEnabled());
            // The cursor button copies the data window's cursor time into "from" and marks it as
            // user-set.
            form->UseCursorFromButton()->click();
            QVERIFY(form->FromUserSet());
            const QDateTime e = ToQDateTime(end);
            form->ToDate()->setDate(e.date());
            form->ToTimeEdit()->setTime(e.time());
            form->SignalCbo()->setCurrentIndex(1);
        };
        w.Command(Cmd::DatToSignal)->trigger();
        const QList<TSignalChartWindow*> charts = WindowsOf<TSignalChartWindow>(w);
        QCOMPARE(charts.size(), 2);
        TSignalChartWindow* chart = charts.last();
        QCOMPARE(w.ActiveChartWindow(), chart);
        QCOMPARE(chart->windowTitle(), QStringLiteral("Signal Chart (Unsaved)"));
        TSignalDocument* result = chart->Document();
        // The depth points from the cursor to point 300, counted here from the source.
        int expected = 0;
        // Counts the source points inside the window, with both ends included and times compared
        // in milliseconds.
        for (int32_t i = 0; i < source->PointCount(1); ++i) {
            const int64_t t = Ms(source->Point(1, i).Time);
            if (t >= Ms(cursor) && t <= Ms(end)) ++expected;
        }
        // More than 100 points rules out an empty or truncated result passing by chance.
        QVERIFY(expected > 100);
        QCOMPARE(result->PointCount(0), expected);
        QCOMPARE(Ms(result->Point(0, expected - 1).Time), Ms(end));
        // The history block of the extraction, after the logger data's own entries.
        const auto& h = result->OperationHistory();
        size_t at = 0;
        while (at < h.size() && !(h[at].Code == "SGNL" && h[at].Text == "Created a Signal Chart")) ++at;
        QVERIFY(at < h.size());
        QVERIFY(at > 0);  // the data file's entries came first
        QStringList codes;
        for (size_t i = at; i < h.size(); ++i) {
            codes << QString::fromStdString(h[i].Code);
            // Every entry of the block names the unsaved data document as its source, with a
            // backslash-separated path.
            QVERIFY(QString::fromStdString(h[i].Source).endsWith(QStringLiteral("Trip.DAT\\UnSaved")));
            if (h[i].Code == "OPINFO") QCOMPARE(QString::fromStdString(h[i].Text), QStringLiteral("Operation: DAT -> Signal graph"));
        }
        // The signal's description, when it has one, follows the unit as a second "ORIG" line.
        const qsizetype unit = codes.indexOf(QStringLiteral("UNIT"));
        // Dropping the optional second ORIG after UNIT makes the code sequence fixed whether or
        // not the signal has a description.
        if (unit >= 0 && codes.value(unit + 1) == QStringLiteral("ORIG")) codes.removeAt(unit + 1);
        QCOMPARE(codes.join(QLatin1Char(' ')),
                 QStringLiteral("SGNL SEP HEAD REC CREATED SEP HEAD ORIG OPINFO PARAM UNIT START END SIGDUR SEP"));
        // The project remembers the window; the next run offers it through "Use project".
        const TSingleFileProject* sfp = w.Projects().CurrentSfp();
        // The project stores the last window, which "Use project" offers on the next run.
        QCOMPARE(Ms(sfp->LastCutStart), Ms(cursor));
        QCOMPARE(Ms(sfp->LastCutEnd), Ms(end));
        // The new chart became active, so the data window is made active again before the second
        // run.
        Activate(w, data);
        double offeredFrom = 0, offeredTo = 0;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* form = qobject_cast<TFunctionExtractForm*>(d);
            if (!form) return;
            form->UseProjectButton()->click();
            offeredFrom = form->FromTime();
            offeredTo = form->ToTime();
        };
        // The hook still runs before the cancel. Clearing the log lets the empty check cover only
        // this run.
        wb.a.ConfirmDialogs = false;  // looked at, then cancelled: no chart, no message
        w.Ui().ClearMessageLog();
        w.Command(Cmd::DatToSignal)->trigger();
        QCOMPARE(Ms(offeredFrom), Ms(cursor));
        QCOMPARE(Ms(offeredTo), Ms(end));
        QCOMPARE(WindowsOf<TSignalChartWindow>(w).size(), 2);
        QVERIFY2(w.Ui().MessageLog().empty(), qPrintable(wstest::Messages(w)));
    }

    // A window lying wholly after the last point extracts nothing. The run logs one message, opens
    // no chart and leaves no operation running.
    void emptyWindowIsReportedAndOpensNothing() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        wb.OpenSample("Trip.DAT", 200);
        Activate(w, DataWindow(w));
        // A window after the last point holds nothing.
        const double last = DataWindow(w)->Document()->Point(0, 199).Time;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* form = qobject_cast<TFunctionExtractForm*>(d);
            if (!form) return;
            // Sets "from" to one day after the last point and "to" to two days after, through each
            // side's date and time edits.
            for (auto [date, time, t] : {std::tuple{form->FromDate(), form->FromTimeEdit(), last + 1},
                                         std::tuple{form->ToDate(), form->ToTimeEdit(), last + 2}}) {
                date->setDate(ToQDateTime(t).date());
                time->setTime(ToQDateTime(t).time());
            }
        };
        w.Ui().ClearMessageLog();
        // Called directly rather than through the command, so its false return can be checked.
        QVERIFY(!w.DatWindowToSignalChart());
        QCOMPARE(WindowsOf<TSignalChartWindow>(w).size(), 1);
        QCOMPARE(wstest::Messages(w), QStringLiteral("Extract Signal: Result signal is empty"));
        QVERIFY(!w.OperationRunning());
    }

    // --- The period selector ---

    void weekListMapsPositionsToWeekdays_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("weekday");  // 0 = Monday ... 6 = Sunday
        QTest::addColumn<QString>("text");
        const char* days[] = {"Saturday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
        // The list starts at Saturday, while weekdays count from Monday = 0. Position 0 (Saturday)
        // is therefore 5, and Monday sits at position 2 with value 0.
        const int weekdays[] = {5, 6, 0, 1, 2, 3, 4};  // by hand: Saturday is the sixth day from Monday
        for (int i = 0; i < 7; ++i)
            QTest::newRow(days[i]) << i << weekdays[i] << QString::fromLatin1(days[i]) + QStringLiteral(" as first weekday");
    }

    void weekListMapsPositionsToWeekdays() {
        QFETCH(int, position);
        QFETCH(int, weekday);
        QFETCH(QString, text);
        // The frame offers the periods of the statistics dialog, which include weeks.
        TPeriodFrame1 frame(TStatistics::OfferedPeriods());
        QComboBox* week = frame.Combo(TTimePeriodType::tpWeek);
        QCOMPARE(week->currentText(), QStringLiteral("Monday as first weekday"));  // the default
        week->setCurrentIndex(position);
        QCOMPARE(week->currentText(), text);
        frame.Radio(TTimePeriodType::tpWeek)->setChecked(true);
        const TTimePeriod p = frame.Period();
        QCOMPARE(p.Type, TTimePeriodType::tpWeek);
        QCOMPARE(p.Value, weekday);
        // Setting the weekday chooses the same entry back.
        week->setCurrentIndex((position + 3) % 7);
        frame.SetValue(TTimePeriodType::tpWeek, weekday);
        QCOMPARE(week->currentIndex(), position);
    }

    // Checks the rows' order, labels and spacing, the defaults, how typed hour lengths are
    // accepted or reverted, and that typing or choosing checks the row.
    void periodSelectorRowsAndTypedNumbers() {
        TPeriodFrame1 frame(TStatistics::OfferedPeriods());
        // The frame is shown so its layout places the rows before their y positions are compared.
        frame.show();
        QCOMPARE(frame.title(), QStringLiteral("Period"));
        using enum TTimePeriodType;
        const std::pair<TTimePeriodType, const char*> rows[] = {{tpMin, "Minutes"}, {tpHour, "Hours"}, {tpDay, "Days"},
                                                                {tpWeek, "Weeks"},  {tpMonth, "Months"}, {tpYear, "Years"},
                                                                {tpPoint, "Points"}};
        for (size_t i = 0; i < std::size(rows); ++i) {
            QCOMPARE(frame.Radio(rows[i].first)->text(), QString::fromLatin1(rows[i].second));
            if (i > 0)
                QCOMPARE(frame.Radio(rows[i].first)->y() - frame.Radio(rows[i - 1].first)->y(), 28);
        }
        QVERIFY(!frame.Offers(tpWhole));
        // Days is checked by default, and the points row shows 50.
        QCOMPARE(frame.Period().Type, tpDay);
        QCOMPARE(frame.Combo(tpPoint)->currentText(), QStringLiteral("50"));

        // Typed text: a whole length stays, anything else becomes the box's last length when the box is left.
        struct Typed { const char* Text; const char* Shown; int Value; };
        // Non-numbers, 0, negative numbers, 40000 and 2.5 all fall back to 3, the length set just
        // before. "8" stays, and "012" is read as 12.
        const Typed typed[] = {{"abc", "3", 3},   {"0", "3", 3},     {"-2", "3", 3}, {"40000", "3", 3},
                               {"2.5", "3", 3},   {"8", "8", 8},     {"012", "12", 12}};
        QLineEdit* hours = frame.Combo(tpHour)->lineEdit();
        for (const Typed& k : typed) {
            // Each round resets the length to 3 and checks the day row, so every case starts alike
            // and typing has to re-check the hour row.
            frame.SetValue(tpHour, 3);
            frame.Radio(tpDay)->setChecked(true);
            hours->selectAll();
            QTest::keyClicks(hours, QString::fromLatin1(k.Text));
            // Typing checks the row.
            QVERIFY2(frame.Radio(tpHour)->isChecked(), k.Text);
            // Return ends the edit, which is when the typed text is accepted or reverted.
            QTest::keyClick(hours, Qt::Key_Return);
            QCOMPARE(frame.Combo(tpHour)->currentText(), QString::fromLatin1(k.Shown));
            QCOMPARE(frame.Period().Value, k.Value);
        }
        // Choosing an entry checks its row too.
        frame.Radio(tpDay)->setChecked(true);
        // One step down from Monday gives Tuesday (value 1) and checks the week row.
        QTest::keyClick(frame.Combo(tpWeek), Qt::Key_Down);
        QVERIFY(frame.Radio(tpWeek)->isChecked());
        QCOMPARE(frame.Period().Value, 1);  // Monday's successor: Tuesday
    }

    // --- The statistics dialog ---

    void statisticsDialogWritesTheInputAndUsesTheProject() {
        TempRoot t;
        const auto dat = wstest::MakeSample(t.root.parent_path() / "Bay.DAT", 20);
        TProjectManager pm(t.root, nullptr);
        // The project is made from the sample file and becomes current. "Use project" reads this
        // project.
        QVERIFY(pm.SetCurrent(pm.NewSfpFromFile(dat, true), false));
        TWavesifterProject* project = pm.Current();
        const SignalUnitPtr unit = SignalDefinitionManager().NoUnit();
        // The Heart series carries 25 in its last two arguments, which appears as the points
        // length when it is chosen.
        auto depth = std::make_shared<TDataSeries>(project, 0, unit, 2, "Depth", "Logger 1", 0, 0);
        auto beats = std::make_shared<TDataSeries>(project, 0, unit, 0, "Heart", "Logger 2", 25, 25);
        const TDataSeriesList list({depth, beats}, 0);
        Bridge b;
        TStatistics dialog;
        TStatisticsInput input;
        input.Series = depth;
        bool looked = false;
        b.Respond = [&](QDialog*) {
            // Set first, so the test can tell that the responder ran even when a check inside
            // failed.
            looked = true;
            [&] {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("Time-Averaging Statistics"));
                QCOMPARE(dialog.SignalComboBox1()->count(), 2);
                QCOMPARE(dialog.SignalComboBox1()->currentIndex(), 0);
                QCOMPARE(dialog.SignalComboBox1()->itemText(1), QStringLiteral("Heart"));
                QCOMPARE(dialog.PeriodFrame11()->Period().Type, TTimePeriodType::tpDay);
                // Nothing stored in the project yet.
                QVERIFY(!dialog.UseProject());
                // A series of point blocks gives the points period its length; the chosen period stays.
                dialog.SignalComboBox1()->setCurrentIndex(1);
                QCOMPARE(dialog.PeriodFrame11()->Value(TTimePeriodType::tpPoint), 25);
                QCOMPARE(dialog.PeriodFrame11()->Period().Type, TTimePeriodType::tpDay);
                // "Use project": the project's last settings.
                project->LastStatistics = {int32_t(TTimePeriodType::tpHour), 6, true, true, false};
                QVERIFY(dialog.UseProjectButton()->isEnabled());
                dialog.UseProjectButton()->click();
                QCOMPARE(dialog.PeriodFrame11()->Period().Type, TTimePeriodType::tpHour);
                QCOMPARE(dialog.PeriodFrame11()->Period().Value, 6);
                QVERIFY(dialog.InterpolateBox()->isChecked());
                QVERIFY(dialog.TimeWeightedBox()->isChecked());
                QVERIFY(!dialog.ShowEmptyBox()->isChecked());
                // No series: "OK" waits, the box is red.
                dialog.SignalComboBox1()->setCurrentIndex(-1);
                QVERIFY(!dialog.OkButton()->isEnabled());
                QVERIFY(TFunctionExtractForm::MarkedInvalid(dialog.SignalComboBox1()));
                QVERIFY(!dialog.TryAccept());
                // The refused accept left the input's series at depth.
                QVERIFY(input.Series == depth);
                dialog.SignalComboBox1()->setCurrentIndex(1);
                QVERIFY(dialog.OkButton()->isEnabled());
            }();
            return dialog.TryAccept() ? QDialog::Accepted : QDialog::Rejected;
        };
        QVERIFY(dialog.Edit(list, input));
        QVERIFY(looked);
        // Edit wrote the choices: the Heart series, 6 hours and the project's flags.
        QVERIFY(input.Series == beats);
        QCOMPARE(input.PeriodType, TTimePeriodType::tpHour);
        QCOMPARE(input.PeriodValue, 6);
        QVERIFY(input.Interpolate && input.TimeWeighted && !input.ShowEmptyPeriods);

        // Made once and reused: the next run starts from the last choices, not from a fresh input's.
        TStatisticsInput fresh;
        fresh.Series = depth;
        TTimePeriod shown{};
        bool interpolate = false;
        b.Respond = [&](QDialog*) {
            shown = dialog.PeriodFrame11()->Period();
            interpolate = dialog.InterpolateBox()->isChecked();
            return int(QDialog::Rejected);
        };
        // The second Edit shows the last run's 6 hours and interpolation, not the fresh input's
        // defaults. Being rejected, it leaves the fresh input at days with interpolation off.
        QVERIFY(!dialog.Edit(list, fresh));
        QCOMPARE(shown.Type, TTimePeriodType::tpHour);
        QCOMPARE(shown.Value, 6);
        QVERIFY(interpolate);
        QCOMPARE(fresh.PeriodType, TTimePeriodType::tpDay);  // cancelled: untouched
        QVERIFY(!fresh.Interpolate);
    }

    // --- Statistics commands and the statistics chart window ---

    void createStatisticsChartOpensAStatisticsWindow() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        // The sample has 2000 points one minute apart, starting at 12:00.
        wb.OpenSample("Trip.DAT", 2000, 60);  // 01.06.2009 12:00 to 02.06.2009 21:19, a point a minute
        TSignalChartWindow* signal = WindowsOf<TSignalChartWindow>(w).value(0);
        QVERIFY(signal);
        QCOMPARE(w.ActiveChartWindow(), signal);
        QVERIFY(w.Command(Cmd::Statistics)->isEnabled());
        QCOMPARE(w.Command(Cmd::Statistics)->toolTip(), QStringLiteral("Signal Period Statistics"));
        int seen = 0;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* dialog = qobject_cast<TStatistics*>(d);
            if (!dialog) return;
            ++seen;
            QCOMPARE(dialog->SignalComboBox1()->count(), 1);
            dialog->PeriodFrame11()->SetPeriod({TTimePeriodType::tpHour, 6});
        };
        w.Command(Cmd::Statistics)->trigger();
        QCOMPARE(seen, 1);
        QVERIFY2(w.Ui().MessageLog().empty(), qPrintable(wstest::Messages(w)));
        const QList<TStatisticsChartWindow*> windows = WindowsOf<TStatisticsChartWindow>(w);
        QCOMPARE(windows.size(), 1);
        TStatisticsChartWindow* sw = windows.first();
        QCOMPARE(w.ActiveChartWindow(), sw);
        TStatisticsChartData* doc = sw->Statistics();
        QCOMPARE(doc->Kind(), TFileKind::STA);
        QCOMPARE(doc->DefinitionCount(), 15);
        QCOMPARE(doc->ArrayCount(), 15);
        // Six-hour periods from midnight: 12-18 and 18-24 on the first day, four on the second (by hand).
        for (int i = 0; i < 15; ++i) {
            QCOMPARE(QString::fromStdString(doc->Definition(i)->Description), QString::fromLatin1(StatisticNames[i]));
            QCOMPARE(doc->PointCount(i), 6);
        }
        QCOMPARE(doc->Project(), static_cast<TWavesifterProject*>(w.Projects().Current()));
        // The run also saves its period in the project's last statistics settings.
        QCOMPARE(w.Projects().Current()->LastStatistics.PeriodType, int32_t(TTimePeriodType::tpHour));
        QCOMPARE(w.Projects().Current()->LastStatistics.PeriodValue, 6);

        QCOMPARE(sw->windowTitle(), QStringLiteral("Statistics Chart (Unsaved)"));
        QCOMPARE(sw->GetChart()->TitleFirstLine(), QStringLiteral("Trip.SFP - Statistics chart  - Unsaved"));
        const QString description = QString::fromStdString(doc->DataDescription());
        QVERIFY(!description.isEmpty());
        // The subtitle is the data description followed by " / Period: 6 Hours".
        QCOMPARE(sw->GetChart()->SubTitle(), description + QStringLiteral(" / Period: 6 Hours"));
        // Series styled by their statistic.
        TChartPlot* plot = sw->GetChart();
        // Finds a series by its object name, returning nullptr when it is absent.
        auto series = [plot](const char* name) -> TSignalPlottable* {
            for (TSignalPlottable* s : plot->Series())
                if (s->objectName() == QLatin1String(name)) return s;
            return nullptr;
        };
        // Max is red on the left axis and Points on the right. Five extra axes carry Energy,
        // Kurtosis with Skewness (shared), RSD and the rest.
        QCOMPARE(series("Max")->pen().color(), QColor(0xFF, 0x00, 0x00));
        QCOMPARE(series("Max")->valueAxis(), plot->yAxis);
        QCOMPARE(series("Variance")->pen().color(), QColor(0x80, 0x00, 0x00));
        QCOMPARE(series("Points")->valueAxis(), plot->yAxis2);
        QCOMPARE(plot->yAxis2->label(), QStringLiteral("Points"));
        QCOMPARE(plot->CustomAxes().size(), 5);
        QCOMPARE(series("Energy")->valueAxis()->label(), QStringLiteral("Energy"));
        QCOMPARE(series("Kurtosis")->valueAxis(), series("Skewness")->valueAxis());
        QCOMPARE(series("Kurtosis")->valueAxis()->label(), QStringLiteral("Arb. units"));
        QCOMPARE(series("RSD")->valueAxis()->label(), QStringLiteral("Percent"));
        QVERIFY(series("Mean")->visible());
        // A statistics window offers event analysis and extraction, not statistics of statistics.
        QVERIFY(!w.Command(Cmd::Statistics)->isEnabled());
        QVERIFY(w.Command(Cmd::DatToSignal)->isEnabled());

        // The legend lists the visible statistics below the chart, never over the data.
        int visible = 0;
        for (TSignalPlottable* s : plot->Series()) visible += s->visible() ? 1 : 0;
        QVERIFY(plot->legend->visible());
        QCOMPARE(wstest::LegendEntries(plot), visible);
        // The legend belongs to the plot layout itself rather than to the axis rect, which keeps
        // it off the data.
        QCOMPARE(plot->legend->layout(), static_cast<QCPLayout*>(plot->plotLayout()));
        // Table columns are named after their statistic.
        QCOMPARE(sw->TableModel()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Max"));
        QCOMPARE(sw->TableModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Min"));
        // Only "Max" left: it leaves the legend alone (hidden), and the axes of hidden statistics hide.
        TActiveSeriesListForm* list = w.SeriesListDialog();
        // The series list is prepared for this plot and all series are unchecked. With only Max
        // checked, the legend, the right axis and each extra axis hide.
        list->Prepare(plot, true, 0);
        list->CheckNone();
        for (int i = 0; i < list->List()->count(); ++i)
            if (list->List()->item(i)->text() == QLatin1String("Max")) list->SetChecked(i, true);
        QVERIFY(!plot->legend->visible());
        QVERIFY(!plot->yAxis2->visible());
        for (QCPAxis* axis : plot->CustomAxes()) QVERIFY(!axis->visible());
        // "Points" back: its right axis returns, and the legend lists both.
        for (int i = 0; i < list->List()->count(); ++i)
            if (list->List()->item(i)->text() == QLatin1String("Points")) list->SetChecked(i, true);
        QVERIFY(plot->yAxis2->visible());
        QVERIFY(plot->legend->visible());
        QCOMPARE(wstest::LegendEntries(plot), 2);
    }

    // From the project, one dialog sets the period for every picked series, and each series gets
    // its own statistics window.
    void periodicStatisticsFromTheProjectRunsEverySeries() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        wb.OpenSample("Trip.DAT", 300, 600);
        QVERIFY(w.Command(Cmd::MsPeriodicStatistics)->isEnabled());
        int statisticsDialogs = 0;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            if (auto* dialog = qobject_cast<TStatistics*>(d)) {
                ++statisticsDialogs;
                dialog->PeriodFrame11()->SetPeriod({TTimePeriodType::tpHour, 12});
                return;
            }
            // The project series picker: both signals of the logger data.
            auto* picker = d->findChild<TSelectDataSeriesFromProjectFrame*>();
            if (!picker) return;
            QCOMPARE(d->windowTitle(), QStringLiteral("Periodic statistics from multiple sources"));
            // The user sees the tree, and OK waits for a choice.
            QVERIFY(picker->isVisibleTo(d) && picker->Tree()->isVisibleTo(d));
            QPushButton* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            QVERIFY(!ok->isEnabled());
            QTreeWidgetItem* data = picker->Tree()->topLevelItem(0)->child(0);
            picker->Toggle(data);
            QVERIFY(ok->isEnabled());
        };
        w.Command(Cmd::MsPeriodicStatistics)->trigger();
        // The dialog once, for the first series; the second gets the same settings.
        QCOMPARE(statisticsDialogs, 1);
        const QList<TStatisticsChartWindow*> windows = WindowsOf<TStatisticsChartWindow>(w);
        QCOMPARE(windows.size(), 2);
        for (TStatisticsChartWindow* sw : windows) {
            QCOMPARE(sw->Statistics()->DefinitionCount(), 15);
            QVERIFY(sw->GetChart()->SubTitle().endsWith(QStringLiteral("Period: 12 Hours")));
            QCOMPARE(sw->Statistics()->Project(), static_cast<TWavesifterProject*>(w.Projects().Current()));
        }
        // In the order of the picked series: temperature, then depth.
        const TSignalDocument* source = DataWindow(w)->Document();
        // Window k's description matches source definition k, so windows open in series order.
        for (int k = 0; k < 2; ++k)
            QCOMPARE(QString::fromStdString(windows[k]->Statistics()->DataDescription()),
                     QString::fromStdString(source->Definition(k)->Description));
    }

    // Nothing chosen: OK cannot be pressed, so nothing runs and no error box appears.
    void multipleSourcesWithoutAChoiceRunNothing() {
        // No hook is set, so the picker's OK stays disabled and both commands end without windows
        // or messages.
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        wb.OpenSample("Trip.DAT", 300, 600);
        const qsizetype before = w.ChartWindows().size();
        for (Cmd command : {Cmd::MsExtract, Cmd::MsPeriodicStatistics}) {
            w.Ui().ClearMessageLog();
            w.Command(command)->trigger();
            QCOMPARE(w.ChartWindows().size(), before);
            QCOMPARE(wstest::Messages(w), QString());
        }
    }

    // From the project, the window set once in the panel is applied to each picked signal.
    void extractFromTheProjectUsesTheFirstWindowForAll() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        wb.OpenSample("Trip.DAT", 300, 600);
        const TSignalDocument* source = DataWindow(w)->Document();
        const double from = source->Point(0, 50).Time, to = source->Point(0, 120).Time;
        int panels = 0;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            if (auto* form = qobject_cast<TFunctionExtractForm*>(d)) {
                ++panels;
                for (auto [date, time, t] : {std::tuple{form->FromDate(), form->FromTimeEdit(), from},
                                             std::tuple{form->ToDate(), form->ToTimeEdit(), to}}) {
                    date->setDate(ToQDateTime(t).date());
                    time->setTime(ToQDateTime(t).time());
                }
                return;
            }
            if (auto* picker = d->findChild<TSelectDataSeriesFromProjectFrame*>()) {
                QVERIFY(picker->isVisibleTo(d));
                // The data item has two children, the two signals, and toggling it picks both.
                QCOMPARE(picker->Tree()->topLevelItem(0)->child(0)->childCount(), 2);  // both signals listed
                picker->Toggle(picker->Tree()->topLevelItem(0)->child(0));
            }
        };
        const qsizetype before = WindowsOf<TSignalChartWindow>(w).size();
        w.Command(Cmd::MsExtract)->trigger();
        QCOMPARE(panels, 1);
        const QList<TSignalChartWindow*> charts = WindowsOf<TSignalChartWindow>(w);
        QCOMPARE(charts.size(), before + 2);
        // Points 50 to 120 of each signal (both channels share their times).
        for (int k = 0; k < 2; ++k) {
            TSignalDocument* d = charts[before + k]->Document();
            // Points 50 to 120 inclusive make 71. Both channels share their times, so each result
            // starts at source point 50 of its signal.
            QCOMPARE(d->PointCount(0), 71);
            QCOMPARE(d->Point(0, 0).Value, source->Point(k, 50).Value);
        }
    }

    // Rows give the kind, description, period unit and length, and the expected caption and
    // subtitle. STE has no description, so its subtitle lacks the " / " prefix. STO's undefined
    // unit leaves the description alone.
    void statisticsWindowCaptionFollowsTheKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("STA") << int(TFileKind::STA) << "Depth" << int(TPeriodUnit::Hour) << 6
                             << "Statistics Chart (Unsaved)" << "Depth / Period: 6 Hours";
        QTest::newRow("STE") << int(TFileKind::STE) << "" << int(TPeriodUnit::Day) << 1
                             << "Event Periodic Statistics Chart (Unsaved)" << "Period: Day";
        QTest::newRow("STP") << int(TFileKind::STP) << "Dives" << int(TPeriodUnit::Point) << 50
                             << "Pattern Periodic Statistics Chart (Unsaved)" << "Dives / Period: 50 Points";
        QTest::newRow("STO") << int(TFileKind::STO) << "Overlay stat" << int(TPeriodUnit::Undefined) << 1
                             << "Overlay Statistics Chart (Unsaved)" << "Overlay stat";
    }

    void statisticsWindowCaptionFollowsTheKind() {
        QFETCH(int, kind);
        QFETCH(QString, description);
        QFETCH(int, unit);
        QFETCH(int, length);
        QFETCH(QString, caption);
        QFETCH(QString, subtitle);
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        // The document is built directly, without a project.
        auto doc = std::make_unique<TStatisticsChartData>(static_cast<TFileKind>(kind), LoadFull);
        doc->SetDataDescription(description.toStdString());
        doc->SetPeriod(static_cast<TPeriodUnit>(unit), length);
        // "Max" is styled; a statistic the window does not know is kept hidden.
        for (const char* name : {"Max", "Foo"}) {
            auto def = std::make_unique<TSignalDefinition>(SignalDefinitionManager().NoUnit());
            def->Description = name;
            const int32_t s = doc->AddSignal(std::move(def));
            doc->AddEmptyHeader();
            // Each array gets an empty header and three points at 45000 + i with values 0, 2 and
            // 4.
            for (int i = 0; i < 3; ++i) doc->AppendPoint(s, i + 1, 45000 + i, i * 2.0);
        }
        TMasterChartForm* window = w.OpenChartWindow(std::move(doc), true);
        auto* sw = qobject_cast<TStatisticsChartWindow*>(window);
        QVERIFY(sw);
        QCOMPARE(sw->windowTitle(), caption);
        QCOMPARE(sw->SubWindow()->windowTitle(), caption);
        QCOMPARE(sw->GetChart()->SubTitle(), subtitle);
        // The title line starts with " - " because no project name precedes it.
        QCOMPARE(sw->GetChart()->TitleFirstLine(), QStringLiteral(" - Statistics chart  - Unsaved"));
        const QList<TSignalPlottable*> series = sw->GetChart()->Series();
        QCOMPARE(series.size(), 3);  // "Max", "Foo" and the cursor's hidden reference
        QVERIFY(series[0]->visible());
        QCOMPARE(series[1]->objectName(), QStringLiteral("Foo"));
        QVERIFY(!series[1]->visible());
        // Statistics of statistics is disabled here too.
        QVERIFY(!w.Command(Cmd::Statistics)->isEnabled());
    }
};

// QTEST_MAIN supplies main() and runs every private slot, with data-driven slots once per row. The
// .moc include is needed because the class is declared in this .cpp.
QTEST_MAIN(TestExtractStatistics)
#include "extract_statistics_test.moc"
