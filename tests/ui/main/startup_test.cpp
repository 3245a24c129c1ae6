// Start-up and the application core's shared operations: the data root's layout and the clean-up of
// stale scratch tables, the program version, opening documents (every failure reported, paths handed
// over as URLs), and the help document lists.
#include <QtTest>

#include <fstream>
#include <thread>

#include "core/data_root.h"
#include "core/user_interface.h"
#include "ui/main/startup.h"

using namespace ws;
using namespace ws::ui;
namespace fs = std::filesystem;

namespace {
void Touch(const fs::path& p, const std::string& text = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

struct RecordingUi : IUserInterface {
    std::vector<UserMessage> Messages;
    void ShowMessage(const UserMessage& m) override { Messages.push_back(m); }
    DialogButton Ask(const UserMessage&, const QuestionButtons& b) override { return b.Default; }
    bool RequestParameters(TOperation&) override { return true; }
    void OpenChart(std::unique_ptr<TWavesifterResultData>) override {}
    void Progress(const ProgressStack&) override {}
};
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void layoutIsCreatedAndStaleTablesGo() {
        QTemporaryDir dir;
        const fs::path root = fs::path(dir.path().toStdString()) / "home";
        Touch(root / "db" / "SignalT_3Trip_TS1.db");
        Touch(root / "db" / "DATT_0Trip.DB");        // letter case does not protect a table
        Touch(root / "db" / "notes.txt");            // not a table: stays
        const std::vector<fs::path> removed = PrepareDataRoot(root);
        QCOMPARE(removed.size(), size_t(2));
        for (const char* folder : {"Projects/SFP", "Projects/MFP", "Help", "db", "settings", "PatternTemplates"})
            QVERIFY2(fs::is_directory(root / folder), folder);
        QVERIFY(!fs::exists(root / "db" / "SignalT_3Trip_TS1.db"));
        QVERIFY(!fs::exists(root / "db" / "DATT_0Trip.DB"));
        QVERIFY(fs::exists(root / "db" / "notes.txt"));
        // Running again on a clean root removes nothing and fails nothing.
        QVERIFY(PrepareDataRoot(root).empty());
    }

    void versionAndCaption() {
        const QString v = QString::fromStdString(GetProgramVersion());
        QCOMPARE(v.count(QLatin1Char('.')), 2);
        QCOMPARE(QString::fromStdString(MainWindowCaption("")), QStringLiteral("Wavesifter v") + v);
        QCOMPARE(QString::fromStdString(MainWindowCaption("Trip.SFP (/p/Trip.SFP)")),
                 QStringLiteral("Wavesifter v") + v + QStringLiteral(" - Trip.SFP (/p/Trip.SFP)"));
    }

    void everyFailureToOpenADocumentIsReported() {
        QTemporaryDir dir;
        const fs::path folder = fs::path(dir.path().toStdString());
        const fs::path doc = folder / "Manual with spaces; and 'quotes'.pdf";
        Touch(doc);
        QList<QUrl> opened;
        bool succeed = false;
        SetUrlOpener([&](const QUrl& url) {
            opened.append(url);
            return succeed;
        });
        RecordingUi ui;
        // Opened: nothing to report; the path travels whole, as a URL.
        succeed = true;
        QVERIFY(ShellOpenDocument(doc, &ui));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].toLocalFile(), QString::fromStdString(doc.string()));
        QVERIFY(ui.Messages.empty());
        // The application fails: reported, then the folder holding the file is shown.
        succeed = false;
        opened.clear();
        QVERIFY(!ShellOpenDocument(doc, &ui));
        QCOMPARE(ui.Messages.size(), size_t(1));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[1].toLocalFile(), QString::fromStdString(folder.string()));
        // A missing file in an existing folder, and a missing folder.
        ui.Messages.clear();
        QVERIFY(!ShellOpenDocument(folder / "missing.pdf", &ui));
        QVERIFY(QString::fromStdString(ui.Messages.at(0).Text).startsWith(QStringLiteral("The specified file was not found.")));
        QVERIFY(!ShellOpenDocument(folder / "nowhere" / "missing.pdf", &ui));
        QVERIFY(QString::fromStdString(ui.Messages.at(1).Text).startsWith(QStringLiteral("The specified path was not found.")));
        SetUrlOpener({});
    }

    void helpListsKeepTheNewestOfEachTopic() {
        QTemporaryDir dir;
        const fs::path tut = fs::path(dir.path().toStdString()) / "Tutorials";
        Touch(tut / "Salinity intro (v1).pdf");
        Touch(tut / "Salinity intro (v2).pdf");
        Touch(tut / "Overview.pdf");
        Touch(tut / "Overview.avi");
        Touch(tut / "readme.txt");
        // v1 is the newer file: it wins although its name sorts first.
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(tut / "Salinity intro (v1).pdf", now);
        fs::last_write_time(tut / "Salinity intro (v2).pdf", now - std::chrono::hours(24));
        const std::vector<THelpEntry> list = HelpDocumentList(tut);
        QCOMPARE(list.size(), size_t(2));
        QCOMPARE(QString::fromStdString(list[0].Caption), QStringLiteral("Overview"));
        QCOMPARE(list[0].Video, tut / "Overview.avi");
        QCOMPARE(QString::fromStdString(list[1].Caption), QStringLiteral("Salinity intro "));
        QCOMPARE(QString::fromStdString(list[1].Hint), QStringLiteral("Salinity intro (v1).pdf"));
        QVERIFY(list[1].Video.empty());
        QVERIFY(HelpDocumentList(tut / "missing").empty());
        QCOMPARE(ListFiles(tut, "*.PDF").size(), size_t(3));
    }
};

QTEST_MAIN(TestStartup)
#include "startup_test.moc"
