// Help > Check for Updates and the "Update" page of the settings against a local HTTPS server: the
// selection window, downloads on a worker with progress, Ignore and Cancel, and the messages.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <memory>

#include "app/update_settings.h"
#include "core/data_root.h"
#include "core/program_settings.h"
#include "services/file_installer.h"
#include "support/update_server.h"
#include "support/workbench_fixture.h"
#include "ui/main/command_table.h"
#include "ui/main/settings_dialogs.h"
#include "ui/main/update_windows.h"

using namespace ws;
using namespace ws::ui;
namespace fs = std::filesystem;

// Each case builds its own workbench, points its update settings at the one shared local HTTPS
// server, triggers Check for Updates, drives the windows through the BeforeConfirm hook while they
// are open, and then reads the results from the message log and the files under the data root.
class TestUpdateWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<wstest::TestUpdateServer> server_;
    // Numbers each Serve call so each case gets its own folder prefix on the shared server, and
    // the files one case puts there never answer another case's check.
    int counter_ = 0;
    // Prefix of the latest Serve call; later steps use it to reach that case's files, for example
    // to remove a list or to give one file a behaviour.
    std::string base_;

    // Lists of this case: Help and Tutorials files (name, bytes); the program's list is older than any
    // build. Returns the server address to set.
    std::string Serve(const std::vector<std::pair<std::string, std::string>>& help,
                      const std::vector<std::pair<std::string, std::string>>& tutorials = {}) {
        // Incremented before use, so the first call serves under "ui1".
        base_ = "ui" + std::to_string(++counter_);
        // Puts each file on the server under base_/folder/name and joins one list line per file,
        // all with the day number 45292; an empty file vector gives an empty list text.
        auto lines = [&](const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files) {
            std::string text;
            for (const auto& [name, bytes] : files) {
                server_->Put(base_ + "/" + folder + "/" + name, bytes);
                text += server_->Line(base_ + "/" + folder + "/" + name, "45292");
            }
            return text;
        };
        // A program version older than any build, so the program itself is never offered for
        // download.
        server_->Put(base_ + "/Wavesifter_app.txt", "0.0.1\n");
        server_->Put(base_ + "/Wavesifter_hlp.txt", lines("help", help));
        server_->Put(base_ + "/Wavesifter tutorial_hlp.txt", lines("tutorials", tutorials));
        // An empty cases list, so the selection window shows only the Help and Tutorials groups.
        server_->Put(base_ + "/Wavesifter cases_hlp.txt", "");
        // The address ends with a slash, so list names can be appended to it directly.
        return server_->Url() + base_ + "/";
    }
    // Changes only Server and CaFile, the latter so the client accepts the test server's
    // certificate; the schedule and the last check keep their stored values.
    void UseServer(wstest::Workbench& wb, const std::string& url) {
        TUpdateSettings s = ReadUpdateSettings(wb.w.Settings().IniFile());
        s.Server = url;
        s.CaFile = server_->CaFile().string();
        WriteUpdateSettings(wb.w.Settings().IniFile(), s);
    }
    // Day number of the last successful check; 0 means never checked.
    static int LastCheck(wstest::Workbench& wb) { return ReadUpdateSettings(wb.w.Settings().IniFile()).Last; }

private slots:
    // One server for all cases, started before the first and stopped after the last.
    void initTestCase() { server_ = std::make_unique<wstest::TestUpdateServer>(); }
    void cleanupTestCase() { server_.reset(); }

    void updatePageReadsAndWritesTheSchedule() {
        wstest::Workbench wb;
        bool seen = false;
        // Runs while the settings dialog is open, before it is confirmed; seen proves the hook ran
        // at all.
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* s = qobject_cast<TSettingsGUI*>(d);
            QVERIFY(s);
            seen = true;
            QVERIFY(s->Pages()->isTabEnabled(1));
            QCOMPARE(s->LastCheck()->text(), QStringLiteral("Never checked for update"));
            QVERIFY(s->CheckEveryStart()->isChecked());  // "Check" 2 by default
            QCOMPARE(s->Days()->value(), 30);
            QVERIFY(s->Server()->text().isEmpty());       // shipped without a server
            QVERIFY(!s->UpdateChanged());
            // Choosing the every-N-days schedule stores Check as 1, as read back below.
            s->CheckEveryDays()->click();
            s->Days()->setValue(7);
            s->Server()->clear();
            QTest::keyClicks(s->Server(), QStringLiteral("https://updates.example/ws/"));
            s->CaFile()->setText(QStringLiteral("/etc/ws/ca.pem"));
            // True only after the edits above.
            QVERIFY(s->UpdateChanged());
        };
        wb.w.Command(Cmd::Preferences)->trigger();
        QVERIFY(seen);
        // Read from the settings file on disk, not from the workbench's settings, so this proves
        // the dialog wrote them.
        const TUpdateSettings stored = ReadUpdateSettings(TIniFile(SettingsFilePath(wb.root)));
        QCOMPARE(stored.Check, 1);
        QCOMPARE(stored.Days, 7);
        QCOMPARE(QString::fromStdString(stored.Server), QStringLiteral("https://updates.example/ws/"));
        QCOMPARE(QString::fromStdString(stored.CaFile), QStringLiteral("/etc/ws/ca.pem"));
        // Saving the settings does not count as a check.
        QCOMPARE(stored.Last, 0);
    }

    void selectionWindowInstallsTheCheckedFiles() {
        wstest::Workbench wb;
        // The command is enabled before any server is set.
        QVERIFY(wb.w.Command(Cmd::CheckForUpdates)->isEnabled());
        // Manual.pdf is 1536 bytes: "1.50 KiB".
        UseServer(wb, Serve({{"Manual.pdf", std::string(1536, 'm')}, {"Notes.pdf", "notes"}},
                            {{"Intro One.pdf", "intro"}}));
        bool seen = false;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* s = qobject_cast<TSelectDownloadFiles*>(d);
            QVERIFY(s);
            seen = true;
            QCOMPARE(s->windowTitle(), QStringLiteral("Select files to download"));
            // Two groups only, because the cases list is empty.
            QCOMPARE(s->Tree()->topLevelItemCount(), 2);
            QCOMPARE(s->Tree()->topLevelItem(0)->text(0), QStringLiteral("Help"));
            QCOMPARE(s->Tree()->topLevelItem(1)->text(0), QStringLiteral("Tutorials"));
            QCOMPARE(s->FileItem("Manual.pdf")->text(0), QStringLiteral("Manual.pdf (1.50 KiB)"));
            QCOMPARE(s->CountLabel()->text(), QStringLiteral("Files Selected: 0"));
            QVERIFY(!s->OkButton()->isEnabled());
            s->FileItem("Manual.pdf")->setCheckState(0, Qt::Checked);
            // One of the two Help files is checked, so the group is partly checked.
            QCOMPARE(s->Tree()->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
            // The group's box checks all its files.
            s->Tree()->topLevelItem(1)->setCheckState(0, Qt::Checked);
            QCOMPARE(s->FileItem("Intro One.pdf")->checkState(0), Qt::Checked);
            // Manual.pdf and Intro One.pdf; Notes.pdf stays unchecked.
            QCOMPARE(s->CountLabel()->text(), QStringLiteral("Files Selected: 2"));
            QCOMPARE(s->SizeLabel()->text(), QStringLiteral("Total Size: 1.50 KiB"));  // 1536 + 5 bytes
            QVERIFY(s->OkButton()->isEnabled());
        };
        wb.w.Command(Cmd::CheckForUpdates)->trigger();
        QVERIFY(seen);
        QCOMPARE(wstest::Messages(wb.w), QStringLiteral("Update complete: Selected files have been updated"));
        QCOMPARE(QString::fromStdString(wstest::ReadAll(wb.root / "Help" / "Manual.pdf")), QString(1536, QLatin1Char('m')));
        QCOMPARE(QString::fromStdString(wstest::ReadAll(wb.root / "Help" / "Tutorials" / "Intro One.pdf")),
                 QStringLiteral("intro"));
        // An unchecked file is not installed.
        QVERIFY(!fs::exists(wb.root / "Help" / "Notes.pdf"));
        // The check succeeded: today is the last check, in the settings file.
        QCOMPARE(ReadUpdateSettings(TIniFile(SettingsFilePath(wb.root))).Last, TodayDayNumber());
        // No check is left running once the command has returned.
        QVERIFY(!UpdateCheckRunning());

        // Now nothing is newer except Notes.pdf; with it installed too, nothing at all.
        wstest::WriteAll(wb.root / "Help" / "Notes.pdf", "notes");
        // Gives the installed file the same day number as the server's list, so it is not older
        // and no file is offered; no selection window opens.
        SetFileDayNumber(wb.root / "Help" / "Notes.pdf", 45292);
        wb.w.Ui().ClearMessageLog();
        wb.w.Command(Cmd::CheckForUpdates)->trigger();
        QCOMPARE(wstest::Messages(wb.w), QStringLiteral("Check for Updates: No updates available"));
    }

    void failedCheckIsReportedAndNotRecorded() {
        wstest::Workbench wb;
        // No server: the check says how to set one, and never runs by itself.
        wb.w.Command(Cmd::CheckForUpdates)->trigger();
        QVERIFY(wstest::Messages(wb.w).contains(QStringLiteral("No update server is set")));
        // Without a server an automatic check is never due, not even today.
        QVERIFY(!AutomaticUpdateCheckDue(ReadUpdateSettings(wb.w.Settings().IniFile()), TodayDayNumber()));
        wb.w.Ui().ClearMessageLog();
        UseServer(wb, Serve({}));
        // Removing the Help list makes fetching the lists fail before any window opens.
        fs::remove(server_->Root() / base_ / "Wavesifter_hlp.txt");
        wb.w.Command(Cmd::CheckForUpdates)->trigger();
        QVERIFY2(wstest::Messages(wb.w).startsWith(
                     QStringLiteral("Invalid URL: The URL provided is incorrect, or the file has been moved")),
                 qPrintable(wstest::Messages(wb.w)));
        // DialogsSeen counts the dialogs shown; none opened.
        QCOMPARE(wb.a.DialogsSeen, 0);  // no selection window
        // A failed check leaves the last check at 0.
        QCOMPARE(LastCheck(wb), 0);
    }

    void ignoredFileEndsIncomplete() {
        wstest::Workbench wb;
        UseServer(wb, Serve({{"Broken.pdf", std::string(4000, 'b')}, {"Fine.pdf", "fine"}}));
        // The 4000-byte file arrives truncated, which raises a communication error question.
        server_->SetBehaviour("/" + base_ + "/help/Broken.pdf", "truncate");
        wb.a.BeforeConfirm = [](QDialog* d) {
            auto* s = qobject_cast<TSelectDownloadFiles*>(d);
            s->Tree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        };
        // The queued answer to that question: Ignore skips the broken file and the other downloads
        // go on.
        wb.a.Buttons = {DialogButton::Ignore};
        wb.w.Command(Cmd::CheckForUpdates)->trigger();
        const auto& log = wb.w.Ui().MessageLog();
        // Two entries: the error question and the final summary.
        QCOMPARE(log.size(), size_t(2));
        QCOMPARE(QString::fromStdString(log[0].Caption), QStringLiteral("Communication error"));  // the question
        QCOMPARE(QString::fromStdString(log[1].Caption + ": " + log[1].Text),
                 QStringLiteral("Update incomplete: Not all files were updated\nNot installed: Broken.pdf"));
        // The broken file is not installed, yet the good one is.
        QVERIFY(!fs::exists(wb.root / "Help" / "Broken.pdf"));
        QCOMPARE(QString::fromStdString(wstest::ReadAll(wb.root / "Help" / "Fine.pdf")), QStringLiteral("fine"));
    }

    void cancelDuringTheDownload() {
        wstest::Workbench wb;
        std::string bytes;
        // 65536 bytes, the size the progress bar's maximum must reach for the transfer.
        for (int i = 0; i < 65536; ++i) bytes += char('a' + i % 26);
        UseServer(wb, Serve({{"Big.pdf", bytes}}));
        // Slow delivery keeps the transfer running long enough for the poll to find it.
        server_->SetBehaviour("/" + base_ + "/help/Big.pdf", "slow");
        wb.a.BeforeConfirm = [](QDialog* d) {
            qobject_cast<TSelectDownloadFiles*>(d)->FileItem("Big.pdf")->setCheckState(0, Qt::Checked);
        };
        wb.a.Buttons = {DialogButton::Yes};  // "Cancel operation?"
        // Once the progress window shows the transfer, press its Cancel button.
        QString statusSeen, fileSeen;
        // Fires every 10 ms on the event loop that keeps running while the modal progress window
        // is shown, since the trigger below blocks until the update ends.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* p = qobject_cast<TMultiDownloaderGUI*>(QApplication::activeModalWidget());
            // Waits until the active modal window is the progress window and its status reports a
            // download.
            if (!p || p->windowTitle() != QStringLiteral("Receiving Updates")) return;
            if (!p->StatusLabel()->text().startsWith(QStringLiteral("Downloading"))) return;
            statusSeen = p->StatusLabel()->text();
            // Records whether the bar is scaled to the file's byte count.
            fileSeen = p->findChild<QProgressBar*>()->maximum() == 65536 ? QStringLiteral("bar") : QString();
            // Stopped before the click so the cancel happens once.
            poll.stop();
            p->CancelButton()->click();
        });
        poll.start(10);
        // Returns only after the cancelled update has ended.
        wb.w.Command(Cmd::CheckForUpdates)->trigger();
        QCOMPARE(statusSeen, QStringLiteral("Downloading file 1 of 1"));
        QCOMPARE(fileSeen, QStringLiteral("bar"));
        const auto& log = wb.w.Ui().MessageLog();
        QCOMPARE(log.size(), size_t(2));
        QCOMPARE(QString::fromStdString(log[0].Caption + ": " + log[0].Text), QStringLiteral("Cancel Operation: Cancel operation?"));
        QCOMPARE(QString::fromStdString(log[1].Caption + ": " + log[1].Text),
                 QStringLiteral("Update cancelled: The update was cancelled; no file was changed"));
        QVERIFY(!fs::exists(wb.root / "Help" / "Big.pdf"));
        // The Help folder must be empty: no partial or leftover file from the cancelled download.
        for (const auto& e : fs::directory_iterator(wb.root / "Help")) QVERIFY2(false, e.path().c_str());
        QVERIFY(!UpdateCheckRunning());
    }
};

QTEST_MAIN(TestUpdateWindows)
#include "update_windows_test.moc"
