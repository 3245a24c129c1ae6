// The main window: a logger file handed over becomes a project with its signal chart, charts are saved
// and reopened, closing asks about unsaved changes, and every command is enabled exactly when its rule
// says so for each kind of active window.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScreen>
#include <QtTest>

#include <fstream>
#include <thread>

#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "core/data_root.h"
#include "core/program_settings.h"
#include "core/user_interface.h"
#include "import/recorder_models.h"
#include "project/multi_file_project.h"
#include "project/project_manager.h"
#include "support/small_signal_chart.h"
#include "support/workbench_fixture.h"
#include "ui/charts/chart_child.h"
#include "ui/charts/chart_table_model.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/main/my_project_frame.h"
#include "ui/main/qt_util.h"
#include "ui/operations/function_status_form.h"

using namespace ws;
using namespace ws::ui;
using wstest::Answers;
namespace fs = std::filesystem;

namespace {
TSignalChartWindow* SignalWindow(TMainForm& w) {
    for (TMasterChartForm* c : w.ChartWindows())
        if (auto* s = qobject_cast<TSignalChartWindow*>(c)) return s;
    return nullptr;
}
TChartChild* DataWindow(TMainForm& w) {
    for (TMasterChartForm* c : w.ChartWindows())
        if (auto* s = qobject_cast<TChartChild*>(c)) return s;
    return nullptr;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
    QString startDir_ = QDir::currentPath();
private slots:
    void datFileBecomesProjectWithSignalChart() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        Answers& a = wb.a;
        wb.OpenSample("Trip.DAT", 500);

        // The project on disk, with its own binary copy of the data.
        QVERIFY(w.Projects().Current());
        QVERIFY(fs::exists(wb.root / "Projects/SFP/Trip/Trip.SFP"));
        QVERIFY(fs::exists(wb.root / "Projects/SFP/Trip/Trip.DAT"));
        // The data window and the new signal chart of signal 0, unsaved and active.
        QCOMPARE(w.ChartWindows().size(), 2);
        TChartChild* data = DataWindow(w);
        TSignalChartWindow* signal = SignalWindow(w);
        QVERIFY(data && signal);
        QCOMPARE(w.ActiveChartWindow(), signal);
        QCOMPARE(signal->windowTitle(), QStringLiteral("Signal Chart (Unsaved)"));
        QVERIFY(signal->HasUnsavedChanges());
        QCOMPARE(signal->Document()->PointCount(0), 500);
        QCOMPARE(signal->TableModel()->rowCount(), 500);
        // One signal: no "SignalDiff" column.
        QCOMPARE(signal->TableModel()->columnCount(), 3);
        // The signal chart's history names its origin.
        bool origin = false;
        for (const auto& e : signal->Document()->OperationHistory())
            if (e.Code == "ORIG" && e.Text.find("Trip.DAT") != std::string::npos) origin = true;
        QVERIFY(origin);
        // The browser lists the data file in "Charts", marked neither (the active chart is unsaved).
        QCOMPARE(w.Browser()->Captions(TMyProjectFrame::Charts).size(), 1);
        QVERIFY(w.Browser()->Captions(TMyProjectFrame::Charts).first().startsWith(QStringLiteral("DAT  ")));
        QVERIFY2(wstest::Messages(w).isEmpty(), qPrintable(wstest::Messages(w)));
        // Both dialogs were shown: the new project and the extraction panel.
        QCOMPARE(a.DialogsSeen, 2);
    }

    void savedChartReopensWithItsAppearance() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        Answers& a = wb.a;
        wb.OpenSample("Reef.DAT", 300);
        TSignalChartWindow* signal = SignalWindow(w);
        QVERIFY(signal);
        a.Inputs.push_back(std::string("Reef temperature"));  // the alias asked at the first save
        QVERIFY(signal->SaveChart());
        QVERIFY(!signal->HasUnsavedChanges());
        const fs::path file = signal->Document()->FileName();
        QVERIFY(fs::exists(file));
        QCOMPARE(QString::fromStdString(file.extension().string()), QStringLiteral(".SDX"));
        QVERIFY(signal->windowTitle().startsWith(QStringLiteral("Signal Chart (Reef_")));
        // The project lists it with the alias.
        const TSingleFileProject* sfp = w.Projects().CurrentSfp();
        QCOMPARE(sfp->FileCount(), 2);
        QCOMPARE(QString::fromStdString(sfp->GetAlias(1)), QStringLiteral("Reef temperature"));
        // A new title goes into the appearance file at once.
        a.Inputs.push_back(std::string("Custom title"));
        signal->EditTitle();
        QVERIFY(fs::exists(file.string() + ".SCT"));
        QVERIFY(w.CloseAllChartWindows());
        QCOMPARE(w.ChartWindows().size(), 0);

        // Reopened from the browser: same points, same title.
        w.Browser()->Click(TMyProjectFrame::Charts, 1);
        QVERIFY(w.Browser()->Click(TMyProjectFrame::Charts, 1));
        TSignalChartWindow* again = SignalWindow(w);
        QVERIFY(again);
        QCOMPARE(again->Document()->PointCount(0), 300);
        QCOMPARE(again->GetChart()->TitleFirstLine(), QStringLiteral("Custom title"));
        QVERIFY(!again->HasUnsavedChanges());
        QVERIFY(w.Browser()->IsMarked(TMyProjectFrame::Charts, 1));
    }

    void closingAnUnsavedChartAsks() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        Answers& a = wb.a;
        wb.OpenSample("Bay.DAT", 200);
        TSignalChartWindow* signal = SignalWindow(w);
        QVERIFY(signal);
        QPointer<QMdiSubWindow> sub = signal->SubWindow();
        w.Ui().ClearMessageLog();
        a.Buttons = {DialogButton::Cancel};
        QVERIFY(!sub->close());
        QCOMPARE(w.Ui().MessageLog().size(), size_t(1));
        QCOMPARE(QString::fromStdString(w.Ui().MessageLog()[0].Text),
                 QStringLiteral("This window has not been saved\ndo you wish to save now?"));
        a.Buttons = {DialogButton::No};
        QVERIFY(sub->close());
        QTRY_VERIFY(sub.isNull());
        QCOMPARE(w.ChartWindows().size(), 1);
        // Nothing was written.
        QCOMPARE(w.Projects().CurrentSfp()->FileCount(), 1);
    }

    void commandStatesFollowTheActiveWindow_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("enabled");  // commands whose rule enables them
        QTest::addColumn<bool>("periodic");    // "Create Statistics Chart" takes a built flow (periodic, event or overlay)
        QTest::newRow("signal") << int(TFileKind::SDX)
                                << "EventAnalysis Operations DatToSignal PatternAnalysis TemplateSearch Statistics "
                                   "Subtract CompareSignals" << true;
        QTest::newRow("event") << int(TFileKind::ESX) << "DatToSignal PatternAnalysis EventSearch Statistics" << true;
        QTest::newRow("multi-event") << int(TFileKind::MEX) << "DatToSignal PatternAnalysis EventSearch Statistics" << true;
        QTest::newRow("pattern") << int(TFileKind::PSX) << "DatToSignal PatternAnalysis TemplateSearch Statistics" << true;
        QTest::newRow("multi-pattern") << int(TFileKind::MPX) << "DatToSignal PatternAnalysis TemplateSearch Statistics"
                                       << true;
        QTest::newRow("overlay") << int(TFileKind::ODX) << "EventAnalysis DatToSignal Statistics" << true;
        QTest::newRow("regression") << int(TFileKind::REA) << "EventAnalysis DatToSignal Statistics" << true;
        QTest::newRow("logger data") << int(TFileKind::DAT) << "EventAnalysis DatToSignal Statistics" << true;
        QTest::newRow("statistics") << int(TFileKind::STA) << "EventAnalysis DatToSignal" << true;
        QTest::newRow("no window") << -1 << "" << false;
    }

    void commandStatesFollowTheActiveWindow() {
        QFETCH(int, kind);
        QFETCH(QString, enabled);
        QFETCH(bool, periodic);
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        if (kind >= 0) QVERIFY(w.OpenChartWindow(CreateDocument(static_cast<TFileKind>(kind), LoadFull), true));
        const std::pair<const char*, Cmd> commands[] = {
            {"EventAnalysis", Cmd::EventAnalysis},   {"Operations", Cmd::Operations},
            {"DatToSignal", Cmd::DatToSignal},       {"PatternAnalysis", Cmd::PatternAnalysis},
            {"EventSearch", Cmd::EventSearch},       {"TemplateSearch", Cmd::TemplateSearch},
            {"Statistics", Cmd::Statistics},         {"Subtract", Cmd::OpSubtract},
            {"CompareSignals", Cmd::OpCompareSignals}};
        const QStringList expected = enabled.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const auto& [name, id] : commands) {
            const bool rule = expected.contains(QLatin1String(name));
            QVERIFY2(w.CommandRuleEnabled(id) == rule, name);
            // A command whose feature is not built stays disabled, and says why. Of the statistics flows
            // the periodic, the event and the overlay ones are built.
            const bool built = CommandInfo(id).Built && (id != Cmd::Statistics || periodic);
            QCOMPARE(w.Command(id)->isEnabled(), rule && built);
            if (rule && !built) QVERIFY(w.Command(id)->toolTip().contains(QStringLiteral("not available yet")));
        }
        if (kind == int(TFileKind::ODX))
            QCOMPARE(w.Command(Cmd::Statistics)->toolTip(), QStringLiteral("Overlay Statistics"));
        QCOMPARE(w.CommandRuleEnabled(Cmd::Filter), kind >= 0);
        QCOMPARE(w.Command(Cmd::DatToSignal)->isEnabled(), expected.contains(QStringLiteral("DatToSignal")));
    }

    void projectCommandsNeedAProject() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        const auto dat = wb.Sample("Cove.DAT", 50);
        for (Cmd id : {Cmd::AddFiles, Cmd::RemoveFiles, Cmd::OverlayChart, Cmd::MultiEventChart,
                       Cmd::MultiPatternChart, Cmd::Properties, Cmd::MfpAddSfp, Cmd::MfpRemoveSfp, Cmd::MsExtract,
                       Cmd::MsPeriodicStatistics})
            QVERIFY2(!w.CommandRuleEnabled(id), CommandInfo(id).Caption);
        for (Cmd id : {Cmd::NewProject, Cmd::OpenProject, Cmd::SfpNew, Cmd::MfpOpen, Cmd::About, Cmd::UseAlias})
            QVERIFY2(w.Command(id)->isEnabled(), CommandInfo(id).Caption);
        auto sfp = w.Projects().NewSfpFromFile(dat, true);
        QVERIFY(w.Projects().SetCurrent(std::move(sfp), false));
        w.RefreshMainWindow();
        QVERIFY(w.Command(Cmd::AddFiles)->isEnabled());
        QVERIFY(w.Command(Cmd::RemoveFiles)->isEnabled());
        QVERIFY(w.Command(Cmd::Properties)->isEnabled());
        QVERIFY(w.Command(Cmd::MsExtract)->isEnabled());
        QVERIFY(w.Command(Cmd::MsPeriodicStatistics)->isEnabled());
        QVERIFY(w.CommandRuleEnabled(Cmd::OverlayChart));
        QVERIFY(!w.CommandRuleEnabled(Cmd::MultiEventChart));
        QVERIFY(!w.Command(Cmd::MfpAddSfp)->isEnabled());
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("Wavesifter v")));
        QVERIFY(w.windowTitle().contains(QStringLiteral(" - Cove.SFP (")));
        // The main data file cannot be removed.
        w.Browser()->Select(TMyProjectFrame::Charts, 0);
        w.RemoveSelected();
        QVERIFY(wstest::Messages(w).contains(QStringLiteral("You cannot remove the main data file from the project.")));
        QCOMPARE(w.Projects().CurrentSfp()->FileCount(), 1);
    }

    void multiChartRulesCountTheProjectsCharts() {
        TCommandContext c;
        c.HasProject = true;
        c.EventChartCount = 1;
        QVERIFY(!ComputeCommandStates(c)[int(Cmd::MultiEventChart)]);
        c.EventChartCount = 2;
        QVERIFY(ComputeCommandStates(c)[int(Cmd::MultiEventChart)]);
        c.PatternChartCount = 2;
        QVERIFY(ComputeCommandStates(c)[int(Cmd::MultiPatternChart)]);
        c.OperationRunning = true;
        const auto states = ComputeCommandStates(c);
        QVERIFY(std::none_of(states.begin(), states.end(), [](bool b) { return b; }));
    }

    void multiFileProjectShowsCollaborationsFirst() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        const auto a1 = wb.Sample("One.DAT", 40);
        const auto a2 = wb.Sample("Two.DAT", 40);
        TProjectManager& pm = w.Projects();
        auto s1 = pm.NewSfpFromFile(a1, true);
        auto s2 = pm.NewSfpFromFile(a2, true);
        TNewMfpRequest r;
        r.Name = "Both";
        r.Members = {s1->FileName(), s2->FileName()};
        r.Overwrite = true;
        const fs::path sfpFile = s1->FileName();
        QVERIFY(pm.SetCurrent(pm.NewMfp(r), false));
        w.RefreshMainWindow();
        QVERIFY(w.Browser()->CategoryShown(TMyProjectFrame::Collaborations));
        QCOMPARE(w.Browser()->topLevelItem(0)->text(0), QStringLiteral("Collaborations"));
        QCOMPARE(w.Browser()->Captions(TMyProjectFrame::Projects).size(), 2);
        QVERIFY(w.Browser()->IsMarked(TMyProjectFrame::Projects, 0));
        QCOMPARE(w.HeaderLabel()->text(), QStringLiteral("Charts and Projects:"));
        QVERIFY(w.Command(Cmd::MfpAddSfp)->isEnabled());
        // A second click on the second member makes it current.
        w.Browser()->Click(TMyProjectFrame::Projects, 1);
        QVERIFY(w.Browser()->Click(TMyProjectFrame::Projects, 1));
        QCOMPARE(pm.CurrentMember(), 1);
        QVERIFY(w.Browser()->IsMarked(TMyProjectFrame::Projects, 1));
        // Back to a single-file project: the category goes.
        QVERIFY(w.LoadProject(QString::fromStdString(sfpFile.string())));
        QVERIFY(!w.Browser()->CategoryShown(TMyProjectFrame::Collaborations));
        QCOMPARE(w.HeaderLabel()->text(), QStringLiteral("Charts in Project:"));
        QCOMPARE(w.Browser()->topLevelItem(0)->text(0), QStringLiteral("Projects"));
    }

    void loggerGroupBecomesMultiFileProject() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        // A group of two loggers; the second one's data file is missing.
        const fs::path folder = wb.root.parent_path();
        std::string grp(4 + 23, '\0');
        const int32_t types[] = {0, 3};
        for (int i = 0; i < 2; ++i) {
            std::string e(128, '\0');
            e[77] = static_cast<char>(i + 1);
            e[78] = static_cast<char>(100 + i);
            e[80] = static_cast<char>(types[i]);
            grp += e;
        }
        { std::ofstream(folder / "Reef.GRP", std::ios::binary) << grp; }
        const std::string first = std::string("1") + RecorderType(types[0])->Letter + "0100";
        fs::create_directories(folder / "Reef");
        wstest::MakeSample(folder / "Reef" / (first + ".DAT"), 30);
        w.OpenHandedOverFile(QString::fromStdString((folder / "Reef.GRP").string()));
        auto* mfp = dynamic_cast<TMultiFileProject*>(w.Projects().Current());
        QVERIFY(mfp);
        QCOMPARE(mfp->MemberCount(), 1);
        QVERIFY(fs::exists(wb.root / "Projects/MFP/Reef/Reef.MFP"));
        QVERIFY(w.Browser()->CategoryShown(TMyProjectFrame::Collaborations));
        // The logger left out is named.
        QVERIFY2(wstest::Messages(w).contains(QStringLiteral("Logger data file not found")), qPrintable(wstest::Messages(w)));
        // The project went to the top of the recent projects list.
        QCOMPARE(QString::fromStdString(w.Settings().RecentProjects().front()),
                 QString::fromStdString((wb.root / "Projects/MFP/Reef/Reef.MFP").string()));
    }

    void useAliasSwitchesTheBrowserCaptions() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        const auto dat = wb.Sample("Alias.DAT", 30);
        QVERIFY(w.Projects().SetCurrent(w.Projects().NewSfpFromFile(dat, true), false));
        w.RefreshMainWindow();
        QVERIFY(w.Command(Cmd::UseAlias)->isChecked());
        QCOMPARE(w.Browser()->Captions(TMyProjectFrame::Projects).first(), QStringLiteral("Alias"));
        w.Command(Cmd::UseAlias)->trigger();
        QVERIFY(!w.Settings().UseAlias());
        QCOMPARE(w.Browser()->Captions(TMyProjectFrame::Projects).first(), QStringLiteral("Alias.SFP"));
        QVERIFY(w.Browser()->Captions(TMyProjectFrame::Charts).first().endsWith(QStringLiteral("Alias.DAT")));
        // The program never changes its working directory.
        QCOMPARE(QDir::currentPath(), startDir_);
    }

    void workerThreadMessagesArriveWhole() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        Answers& a = wb.a;
        // Caption and text with ";" in them used to vanish; they travel as a structure now.
        DialogButton answer = DialogButton::None;
        std::thread worker([&answer] {
            answer = ShowMessageBoxSafe({"Import; step 2", "Line 3; column 4; bad value", MessageType::Warning}, true);
        });
        QTRY_COMPARE(w.Ui().MessageLog().size(), size_t(1));
        worker.join();
        QCOMPARE(answer, DialogButton::Ok);
        const UserMessage& m = w.Ui().MessageLog().front();
        QCOMPARE(QString::fromStdString(m.Caption), QStringLiteral("Import; step 2"));
        QCOMPARE(QString::fromStdString(m.Text), QStringLiteral("Line 3; column 4; bad value"));
        QCOMPARE(m.Type, MessageType::Warning);
        // A question from a worker gets the user's answer back.
        a.Buttons = {DialogButton::No};
        std::thread asker([&answer] {
            answer = ShowMessageBoxSafe({"Q", "Go on?", MessageType::Confirmation}, true, YesNoButtons());
        });
        QTRY_COMPARE(w.Ui().MessageLog().size(), size_t(2));
        asker.join();
        QCOMPARE(answer, DialogButton::No);
    }

    void droppedLoggerFileOpensLikeAHandedOverOne() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        const auto dat = wb.Sample("Drop.DAT", 120);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(dat.string()))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &drop);
        QTRY_VERIFY(SignalWindow(w) != nullptr);
        QVERIFY(fs::exists(wb.root / "Projects/SFP/Drop/Drop.SFP"));
    }

    // A chart dropped while a project is open may come from another recording: copied only when the
    // user says so, else opened as it is.
    void droppedChartIsCopiedIntoTheProjectOnlyWhenAsked() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        wb.OpenSample("Trip.DAT", 120);
        const int32_t before = w.Projects().CurrentSfp()->FileCount();
        const fs::path chart = wb.root.parent_path() / "Other.SDX";
        wstest::WriteSmallSignalChart(chart);
        for (ws::DialogButton answer : {ws::DialogButton::No, ws::DialogButton::Yes}) {
            wb.a.Buttons = {answer};
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(chart.string()))});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &enter);
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &drop);
            QTRY_VERIFY(wb.a.Buttons.empty());  // the question was asked
            QCOMPARE(w.Projects().CurrentSfp()->FileCount(), before + (answer == ws::DialogButton::Yes ? 1 : 0));
        }
    }

    // Every new chart window lies inside the visible chart area, the later ones cascading.
    void newChartWindowsCascadeInsideTheVisibleArea() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        w.resize(1000, 700);
        QCoreApplication::processEvents();
        wb.OpenSample("Trip.DAT", 60);
        TMasterChartForm* data = w.ChartWindows().first();
        for (int i = 0; i < 6; ++i) w.OpenChartWindow(ws::OpenDocument(data->GetDocument()->FileName(), ws::LoadFull, ws::AllFileKinds, nullptr), true);
        const QRect visible(QPoint(0, 0), w.findChild<QMdiArea*>()->viewport()->size());
        QSet<int> lefts;
        for (TMasterChartForm* c : w.ChartWindows()) {
            const QRect g = c->SubWindow()->geometry();
            QVERIFY2(visible.contains(g), qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                                         .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                                                         .arg(visible.width()).arg(visible.height())));
            lefts.insert(g.x());
        }
        QVERIFY(lefts.size() > 1);  // cascaded, not stacked on one spot
    }

    // Help > Manual and Help > Release Notes have a document to open even in a fresh data root:
    // written from the text inside the program, then handed to the viewer. A PDF someone put there is
    // kept; one this program wrote from other (older) text is written again.
    void helpDocumentsAreWrittenAndOpened_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("manual") << int(Cmd::Manual) << "WS_Manual.pdf" << "Events and patterns";
        QTest::newRow("release notes") << int(Cmd::ReleaseNotes) << "WS_Notes.pdf" << "Wavesifter release notes";
    }
    void helpDocumentsAreWrittenAndOpened() {
        QFETCH(int, command);
        QFETCH(QString, file);
        QFETCH(QString, title);
        wstest::Workbench wb(wstest::Workbench::Hidden);
        QList<QUrl> opened;
        ws::ui::SetUrlOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        const fs::path pdf = wb.root / "Help" / file.toStdString();
        const fs::path sidecar = wb.root / "Help" / ("." + file.toStdString() + ".source");
        fs::remove(pdf);
        auto trigger = [&] { wb.w.Command(static_cast<Cmd>(command))->trigger(); };
        trigger();
        QVERIFY2(wstest::Messages(wb.w).isEmpty(), qPrintable(wstest::Messages(wb.w)));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().toLocalFile(), QString::fromStdString(pdf.string()));
        QCOMPARE(wstest::ReadAll(pdf).substr(0, 5), std::string("%PDF-"));
        QVERIFY2(wstest::PdfText(pdf).contains(title), qPrintable(wstest::PdfText(pdf)));

        // Written by an older version from other text: replaced.
        { std::ofstream(sidecar, std::ios::trunc) << "older text\n"; }
        { std::ofstream(pdf, std::ios::trunc) << "%PDF- old"; }
        trigger();
        QVERIFY(wstest::ReadAll(pdf) != "%PDF- old");
        QVERIFY(wstest::PdfText(pdf).contains(title));
        // Someone's own document (no side file): kept.
        fs::remove(sidecar);
        { std::ofstream(pdf, std::ios::trunc) << "%PDF- their own"; }
        trigger();
        ws::ui::SetUrlOpener({});
        QCOMPARE(wstest::ReadAll(pdf), std::string("%PDF- their own"));
        QCOMPARE(opened.size(), 3);
        QVERIFY(wb.w.Command(Cmd::OpenFile)->isEnabled());
    }

    // The status window of a running operation sits over the chart area, clear of the menus, the tool
    // bar and the project tree.
    void statusWindowSitsOverTheChartArea() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        w.resize(1000, 700);
        QCoreApplication::processEvents();
        w.Ui().BeginOperationDisplay();
        w.Ui().Progress({{"Extract Signal", "Initializing", 1, 5}});
        QWidget* status = w.Ui().StatusWindow();
        QVERIFY(status->isVisible());
        const QWidget* area = w.findChild<QMdiArea*>();
        const QRect chartArea(area->mapToGlobal(QPoint(0, 0)), area->size());
        const QWidget* tree = w.findChild<ws::ui::TMyProjectFrame*>();
        QVERIFY2(status->pos().y() >= chartArea.top(), qPrintable(QString::number(status->pos().y())));
        QVERIFY(status->pos().x() >= tree->mapToGlobal(QPoint(tree->width(), 0)).x());
        w.Ui().EndOperationDisplay();
    }

    // Window sizes are device-independent: a dialog sized for a large screen shrinks to the available
    // part of a small one (a scale factor of 2 halves it), and one placed off the screen comes back.
    void windowsFitTheAvailableScreen() {
        QDialog big;
        big.resize(5000, 4000);
        big.move(9000, 9000);
        ws::ui::FitOnScreen(&big);
        const QRect available = big.screen()->availableGeometry();
        QVERIFY(big.width() <= available.width() && big.height() <= available.height());
        QVERIFY(available.contains(big.pos()));
        QDialog small;
        small.resize(300, 200);
        ws::ui::FitOnScreen(&small);
        QCOMPARE(small.size(), QSize(300, 200));
    }

    void cancelledPanelLeavesNoChartAndNoMessage() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        const auto dat = wb.Sample("Quiet.DAT", 80);
        // The project dialog is confirmed, the extraction panel cancelled.
        w.Ui().SetDialogResponder([](QDialog* d) -> std::optional<int> {
            if (auto* sfp = qobject_cast<TNewSFP*>(d)) return sfp->TryAccept() ? QDialog::Accepted : QDialog::Rejected;
            return QDialog::Rejected;
        });
        w.OpenHandedOverFile(QString::fromStdString(dat.string()));
        QCOMPARE(w.ChartWindows().size(), 1);
        QVERIFY(DataWindow(w));
        QVERIFY(!SignalWindow(w));
        QVERIFY2(wstest::Messages(w).isEmpty(), qPrintable(wstest::Messages(w)));
        // The commands are usable again once the operation has ended.
        QVERIFY(!w.OperationRunning());
        QVERIFY(w.Command(Cmd::DatToSignal)->isEnabled());
    }

    // A logger file whose times go back on line 9 (six header lines, then seconds 0, 2, 1) opens sorted,
    // with one warning box naming the file and the line.
    void timesOutOfOrderAreShownOnceAsAWarning() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        const fs::path file = wb.root.parent_path() / "Late.DAT";
        {
            std::ofstream(file, std::ios::binary)
                << "#2\tFile type:\t1\r\n#4\tChannels:\t1\r\n#5\tField Separation:\t0\r\n#6\tDecimal point:\t1\r\n"
                   "#7\tDate def.:\t0\t0\r\n#8\tTime def.:\t0\r\n"
                   "1\t01.06.2009 12:00:00\t0\r\n2\t01.06.2009 12:00:02\t2\r\n3\t01.06.2009 12:00:01\t1\r\n";
        }
        w.OpenHandedOverFile(QString::fromStdString(file.string()));
        QVERIFY(w.Projects().Current());
        int warnings = 0;
        for (const UserMessage& m : w.Ui().MessageLog())
            if (m.Type == MessageType::Warning && m.Text.find(file.string() + ", line 9: the time goes back") == 0) ++warnings;
        QVERIFY2(warnings == 1, qPrintable(wstest::Messages(w)));
        TSignalChartWindow* signal = SignalWindow(w);
        QVERIFY(signal);
        QCOMPARE(signal->Document()->PointCount(0), 3);
        QCOMPARE(signal->Document()->Point(0, 1).Value, 1.0);  // sorted by time
        QCOMPARE(signal->Document()->Point(0, 2).Value, 2.0);
    }

    void unreadableFileIsReportedAndNothingIsCreated() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        const fs::path bad = wb.root.parent_path() / "Broken.DAT";
        { std::ofstream(bad) << "not a logger file\r\n"; }
        w.OpenHandedOverFile(QString::fromStdString(bad.string()));
        QVERIFY(!w.Projects().Current());
        QVERIFY(!fs::exists(wb.root / "Projects/SFP/Broken"));
        // The reason names the file.
        QVERIFY2(wstest::Messages(w).contains(QStringLiteral("Broken.DAT")), qPrintable(wstest::Messages(w)));
        QCOMPARE(w.ChartWindows().size(), 0);
    }

    // A settings file that cannot be read (here a folder in its place): the window still opens, on its
    // defaults, says why, and leaves the file as it is when it closes.
    void unreadableSettingsFileStartsOnDefaults() {
        wstest::TempRoot data;
        const fs::path settings = ws::SettingsFilePath(data.root);
        fs::remove(settings);
        fs::create_directories(settings / "kept");
        ws::ui::TMainForm w(data.root);
        wstest::Answers a;
        a.Install(w);
        QCoreApplication::processEvents();
        QVERIFY2(wstest::Messages(w).contains(QString::fromStdString(settings.string())), qPrintable(wstest::Messages(w)));
        QCOMPARE(w.Settings().Width(), 700);
        w.close();
        QVERIFY(fs::is_directory(settings / "kept"));
    }

    // Each failure names its file; a cancel is not a failure.
    void openMessagesNameTheFileAndCancelSaysNothing() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        const fs::path text = wb.root.parent_path() / "notes.txt";
        const fs::path chart = wb.root.parent_path() / "Damaged.SDX";
        { std::ofstream(text) << "field notes\r\n"; }
        { std::ofstream(chart) << "definitely not a chart"; }
        QVERIFY(!w.OpenDataFile(QString::fromStdString(text.string())));
        QVERIFY2(wstest::Messages(w).contains(QStringLiteral("notes.txt")), qPrintable(wstest::Messages(w)));
        w.Ui().ClearMessageLog();
        QVERIFY(!w.OpenChartFile(QString::fromStdString(chart.string())));
        QVERIFY2(wstest::Messages(w).contains(QStringLiteral("Damaged.SDX")), qPrintable(wstest::Messages(w)));
        w.Ui().ClearMessageLog();
        // A chart file that begins like one but is cut short: the loader's message names the file, and
        // the window does not name it a second time.
        { std::ofstream(chart, std::ios::binary) << std::string("\x0F\0\x0F\0{W@veS!fterDat}\x01", 20); }
        QVERIFY(!w.OpenChartFile(QString::fromStdString(chart.string())));
        const QString cut = wstest::Messages(w);
        QVERIFY2(cut.contains(QString::fromStdString("\"" + chart.string() + "\" is not a valid chart file: Invalid file format")),
                 qPrintable(cut));
        QCOMPARE(cut.count(QStringLiteral("Damaged.SDX")), 1);
        w.Ui().ClearMessageLog();
        // The new-project dialog cancelled: nothing made, nothing said.
        const auto dat = wb.Sample("Cancelled.DAT", 50);
        wb.a.ConfirmDialogs = false;
        QVERIFY(!w.OpenDataFile(QString::fromStdString(dat.string())));
        QVERIFY(!w.Projects().Current());
        QVERIFY2(wstest::Messages(w).isEmpty(), qPrintable(wstest::Messages(w)));
    }

    // A logger file is read by an operation's worker, not on the window's thread, so the window stays
    // live with progress and cancel; a stop in the middle of the read leaves no project and no message.
    void loggerFileIsReadOffTheWindowThreadAndAStopLeavesNothing() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        TMainForm& w = wb.w;
        const auto dat = wb.Sample("Reader.DAT", 3000);
        std::thread::id readerThread;
        ws::SetStopTrip("load", 1, [&] { readerThread = std::this_thread::get_id(); });
        QVERIFY(w.OpenDataFile(QString::fromStdString(dat.string())));
        ws::ClearStopTrip();
        QVERIFY(readerThread != std::thread::id());
        QVERIFY(readerThread != std::this_thread::get_id());
        QVERIFY(w.Projects().Current());
        QVERIFY(!w.OperationRunning());
        w.Ui().ClearMessageLog();

        const auto stopped = wb.Sample("Stopped.DAT", 3000);
        ws::SetStopTrip("load", 1000);  // the stop arrives at line 1000 of the read
        QVERIFY(!w.OpenDataFile(QString::fromStdString(stopped.string())));
        ws::ClearStopTrip();
        ws::ClearStopRequest();
        QVERIFY(!fs::exists(wb.root / "Projects" / "SFP" / "Stopped"));
        QCOMPARE(QString::fromStdString(w.Projects().Current()->Name), QStringLiteral("Reader"));
        QVERIFY2(wstest::Messages(w).isEmpty(), qPrintable(wstest::Messages(w)));
        QVERIFY(!w.OperationRunning());
    }
};

QTEST_MAIN(TestMainWindow)
#include "main_form_test.moc"
