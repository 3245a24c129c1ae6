// The update check and the installation against a local HTTPS server on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/update_check.h"
#include "app/update_install.h"
#include "app/update_settings.h"
#include "core/ini_file.h"
#include "services/file_installer.h"
#include "support/dir_snapshot.h"
#include "support/temp_dir.h"
#include "support/update_server.h"

namespace {

namespace fs = std::filesystem;
using wstest::TestUpdateServer;

// The list date of the files offered: 2024-01-01 as a day number (45,292).
const char* const ListDate = "45292";

// One HTTPS test server serves the whole suite. Each test gets a fresh data root (with Help/), a
// fresh program folder and its own server folder base_ taken from the static counter. The first
// test constructed uses "case1", so one test's lists and files are never seen by another.
class UpdateTest : public ::testing::Test {
protected:
    // The server is created before the suite's first test and destroyed after its last; tests are
    // kept apart only by base_.
    static void SetUpTestSuite() { server_ = std::make_unique<TestUpdateServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    UpdateTest() : root_("update_root"), program_("update_program") {
        fs::create_directories(root_ / "Help");
        base_ = "case" + std::to_string(++counter_);
    }

    // The four lists of this test's server folder: the application list says `version`.
    void Lists(const std::string& version, const std::string& appLines, const std::string& helpLines,
               const std::string& tutorialLines = "", const std::string& caseLines = "") {
        // Only the application list starts with a version line; the three help lists hold entries
        // alone.
        server_->Put(base_ + "/Wavesifter_app.txt", version + "\n" + appLines);
        server_->Put(base_ + "/Wavesifter_hlp.txt", helpLines);
        server_->Put(base_ + "/Wavesifter tutorial_hlp.txt", tutorialLines);
        server_->Put(base_ + "/Wavesifter cases_hlp.txt", caseLines);
    }
    // Serves the bytes under help/ and returns the list line for them, dated ListDate. Lines are
    // tab-separated and end with a 64-character hash and a newline, as the hand-written line in
    // the first test shows.
    std::string HelpFile(const std::string& name, const std::string& bytes) {
        server_->Put(base_ + "/help/" + name, bytes);
        return server_->Line(base_ + "/help/" + name, ListDate);
    }
    // Points at this test's folder and trusts only the server's own CA file. The one-second stall
    // limit keeps the stall case short.
    ws::TUpdateCheckRequest CheckRequest(const std::string& running = "1.0.0") const {
        ws::TUpdateCheckRequest r;
        r.Server = server_->Url() + base_ + "/";
        r.DataRoot = root_.path();
        r.ProgramDir = program_.path();
        r.RunningVersion = running;
        r.Transfer.CaFile = server_->CaFile().string();
        r.Transfer.StallSeconds = 1;
        return r;
    }
    // Flattens the groups in their order, so an install request covers every offered file.
    std::vector<ws::TOfferedFile> AllOffered(const ws::TUpdateCheckResult& r) const {
        std::vector<ws::TOfferedFile> all;
        for (const auto& g : r.Groups) all.insert(all.end(), g.Files.begin(), g.Files.end());
        return all;
    }
    static std::vector<std::string> Names(const std::vector<ws::TOfferedFile>& files) {
        std::vector<std::string> n;
        for (const auto& f : files) n.push_back(f.Name);
        return n;
    }
    // No temporary file of an installation anywhere below the folder.
    static std::vector<std::string> PartFiles(const fs::path& dir) {
        std::vector<std::string> parts;
        // Walks every level below dir and collects the paths that end in .part.
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.path().extension() == ".part") parts.push_back(e.path().string());
        return parts;
    }

    static std::unique_ptr<TestUpdateServer> server_;
    static int counter_;
    wstest::TempDir root_, program_;
    std::string base_;
};

std::unique_ptr<TestUpdateServer> UpdateTest::server_;
int UpdateTest::counter_ = 0;

// Local Current.pdf has the list's date, so it is not offered. Older.pdf, dated 45000 against the
// list's 45292, is offered. User Guide.pdf has no local copy, so it is offered too.
TEST_F(UpdateTest, CheckOffersNewerFilesOnly) {
    wstest::WriteAll(root_ / "Help" / "Current.pdf", "current");
    ws::SetFileDayNumber(root_ / "Help" / "Current.pdf", 45292.0);  // the same date as the list's
    wstest::WriteAll(root_ / "Help" / "Older.pdf", "older");
    ws::SetFileDayNumber(root_ / "Help" / "Older.pdf", 45000.0);
    const std::string help = HelpFile("Current.pdf", "current") + HelpFile("Older.pdf", "newer bytes") +
                             HelpFile("User Guide.pdf", "guide") +
                             "../x.pdf\t45292\t1\t" + std::string(64, 'a') + "\n";
    server_->Put(base_ + "/tutorials/Intro.pdf", "intro");
    const std::string tutorials = server_->Line(base_ + "/tutorials/Intro.pdf", ListDate);
    server_->Put(base_ + "/program/wavesifter", "program");
    server_->Put(base_ + "/program/ChangeLog", "changes");
    server_->Put(base_ + "/program/evil.sh", "#!/bin/sh");
    Lists("2.0.0",
          server_->Line(base_ + "/program/wavesifter", ListDate) + server_->Line(base_ + "/program/ChangeLog", ListDate) +
              server_->Line(base_ + "/program/evil.sh", ListDate),
          help, tutorials);

    // 1.100.0 against 2.0.0: newer as a tuple (the weighted sum 10000*major + 100*minor + release ties).
    const ws::TUpdateCheckResult r = ws::RunUpdateCheck(CheckRequest("1.100.0"));
    ASSERT_TRUE(r.Succeeded) << r.Failure.Text;
    // One group per list, in the order Lists puts them; the cases list is empty, so group 3 offers
    // nothing.
    ASSERT_EQ(r.Groups.size(), 4u);
    EXPECT_EQ(r.Groups[0].Source, "Application");
    EXPECT_EQ(Names(r.Groups[0].Files), (std::vector<std::string>{"wavesifter", "ChangeLog"}));
    // The program carries ChangeLog as a linked file and is marked executable. The program goes
    // into the program folder, while ChangeLog goes to the data root as ChangeLog.txt.
    EXPECT_EQ(r.Groups[0].Files[0].Linked, std::vector<std::string>{"ChangeLog"});
    EXPECT_TRUE(r.Groups[0].Files[0].Executable);
    EXPECT_EQ(r.Groups[0].Files[0].Target, program_ / "wavesifter");
    EXPECT_EQ(r.Groups[0].Files[1].Target, root_ / "ChangeLog.txt");
    // Current.pdf is as new as the local file; ../x.pdf is no plain name.
    EXPECT_EQ(Names(r.Groups[1].Files), (std::vector<std::string>{"Older.pdf", "User Guide.pdf"}));
    EXPECT_EQ(Names(r.Groups[2].Files), std::vector<std::string>{"Intro.pdf"});
    // Tutorial files are placed in Help/Tutorials.
    EXPECT_EQ(r.Groups[2].Files[0].Target, root_ / "Help" / "Tutorials" / "Intro.pdf");
    EXPECT_TRUE(r.Groups[3].Files.empty());
    EXPECT_EQ(r.OfferedCount(), 5);
    // The sizes of the served bytes: "program" 7, "changes" 7, "newer bytes" 11, "guide" 5 and
    // "intro" 5.
    EXPECT_EQ(r.OfferedBytes(), 7 + 7 + 11 + 5 + 5);
    EXPECT_EQ(r.ListedVersion.value_or(""), "2.0.0");
    // evil.sh is listed but not offered, and the bad name is reported by its line in the help
    // list.
    ASSERT_EQ(r.Warnings.size(), 2u);
    EXPECT_NE(r.Warnings[0].find("evil.sh"), std::string::npos);
    EXPECT_NE(r.Warnings[1].find("line 4"), std::string::npos);
    // The list names with blanks were asked for with "%20".
    const auto requests = server_->Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "/" + base_ + "/Wavesifter%20tutorial_hlp.txt"), requests.end());

    // The same version as the running one, or a restart pending: no program offered.
    EXPECT_TRUE(ws::RunUpdateCheck(CheckRequest("2.0.0")).Groups[0].Files.empty());
    // An older running version with a restart still pending is not offered the program either.
    auto pending = CheckRequest("1.0.0");
    pending.RestartNeeded = true;
    EXPECT_TRUE(ws::RunUpdateCheck(pending).Groups[0].Files.empty());
}

// A "packaged" marker under share/wavesifter beside bin/ makes the check flag the program as
// notify-only. Installing it then fails with "Update error" and leaves the program folder
// unchanged.
TEST_F(UpdateTest, PackagedProgramIsOnlyToldAbout) {
    // The package's marker beside the program's folder.
    const fs::path bin = program_ / "bin";
    fs::create_directories(bin);
    fs::create_directories(program_ / "share" / "wavesifter");
    wstest::WriteAll(program_ / "share" / "wavesifter" / "packaged", "");
    wstest::WriteAll(bin / "wavesifter", "installed program");
    server_->Put(base_ + "/program/wavesifter", "program");
    Lists("9.0.0", server_->Line(base_ + "/program/wavesifter", ListDate), "");
    auto request = CheckRequest();
    request.ProgramDir = bin;
    const ws::TUpdateCheckResult r = ws::RunUpdateCheck(request);
    ASSERT_TRUE(r.Succeeded);
    EXPECT_TRUE(r.Packaged);
    ASSERT_EQ(r.Groups[0].Files.size(), 1u);
    EXPECT_FALSE(r.Groups[0].Files[0].NotifyOnly.empty());
    const auto before = wstest::SnapshotOf(program_.path());
    ws::TUpdateInstallRequest install;
    install.Files = r.Groups[0].Files;
    install.Transfer = request.Transfer;
    const ws::TUpdateInstallResult done = ws::RunUpdateInstall(install);
    EXPECT_EQ(done.Outcome, ws::UpdateOutcome::Failed);
    EXPECT_EQ(done.Message().Caption, "Update error");
    EXPECT_EQ(wstest::SnapshotDifference(before, wstest::SnapshotOf(program_.path())), "");
}

TEST_F(UpdateTest, FailedListIsAFailureNotAnEmptyCheck) {
    Lists("1.0.0", "", "");
    // Removing one list after the others are in place makes the whole check fail, with no groups
    // at all, instead of succeeding with fewer files.
    fs::remove(server_->Root() / base_ / "Wavesifter cases_hlp.txt");
    const ws::TUpdateCheckResult r = ws::RunUpdateCheck(CheckRequest());
    EXPECT_FALSE(r.Succeeded);
    EXPECT_EQ(r.Failure.Caption, "Invalid URL");
    // rfind at position 0 tests that the text starts with this line.
    EXPECT_EQ(r.Failure.Text.rfind("The URL provided is incorrect, or the file has been moved\n", 0), 0u);
    EXPECT_TRUE(r.Groups.empty());

    auto plain = CheckRequest();
    plain.Server = "http://127.0.0.1:" + std::to_string(server_->Port()) + "/" + base_ + "/";
    EXPECT_FALSE(ws::RunUpdateCheck(plain).Succeeded);
    // Without the test's certificate the server is not trusted.
    auto untrusted = CheckRequest();
    untrusted.Transfer.CaFile.clear();
    const ws::TUpdateCheckResult u = ws::RunUpdateCheck(untrusted);
    EXPECT_FALSE(u.Succeeded);
    EXPECT_EQ(u.Failure.Caption, "Communication error");
}

// One file each, served one way, answered one way; the outcome, the message and the files.
TEST_F(UpdateTest, InstallCasesTable) {
    struct Case {
        std::string name;          // the file offered
        std::string behaviour;     // how the server sends it
        bool listWrongHash;        // the list's SHA-256 is that of other bytes
        bool notOnServer;
        ws::DialogButton answer;   // to a failure
        bool cancelMidway;
        ws::UpdateOutcome outcome;
        std::string caption;       // of the final message
        std::string failureCaption;  // asked about, empty when nothing failed
        std::string failureText;     // its first line
    };
    const std::string comm = "Communication error";
    const std::vector<Case> cases = {
        {"Good.pdf", "", false, false, ws::DialogButton::Abort, false, ws::UpdateOutcome::Complete, "Update complete", "", ""},
        {"With Blank.pdf", "", false, false, ws::DialogButton::Abort, false, ws::UpdateOutcome::Complete, "Update complete", "", ""},
        {"Missing.pdf", "", false, true, ws::DialogButton::Ignore, false, ws::UpdateOutcome::Incomplete, "Update incomplete",
         "Invalid URL", "The URL provided is incorrect, or the file has been moved"},
        {"Truncated.pdf", "truncate", false, false, ws::DialogButton::Ignore, false, ws::UpdateOutcome::Incomplete,
         "Update incomplete", comm, "The connection ended before the whole file arrived"},
        {"Hash.pdf", "", true, false, ws::DialogButton::Ignore, false, ws::UpdateOutcome::Incomplete, "Update incomplete",
         "Invalid data", "The bytes of Hash.pdf do not match their SHA-256 in the version list"},
        {"Endless.pdf", "endless", false, false, ws::DialogButton::Ignore, false, ws::UpdateOutcome::Incomplete,
         "Update incomplete", "Invalid data", "The server sent more bytes than the version list announced"},
        {"Stall.pdf", "stall", false, false, ws::DialogButton::Abort, false, ws::UpdateOutcome::Incomplete,
         "Update incomplete", comm, "Operation timed out"},
        {"Redirect.pdf", "redirect-http", false, false, ws::DialogButton::Ignore, false, ws::UpdateOutcome::Incomplete,
         "Update incomplete", comm,
         "Only https:// addresses are used; the server or one of its redirects named another kind of address"},
        {"Slow.pdf", "slow", false, false, ws::DialogButton::Abort, true, ws::UpdateOutcome::Cancelled, "Update cancelled", "", ""},
    };
    // 64 KiB of varied bytes, so a transfer takes more than one piece.
    std::string payload;
    // Byte i is (i*31 + i/256) & 0xFF; for example, i = 257 gives (7967 + 1) & 0xFF = 32. Varied
    // bytes make a cut or altered transfer visible in the hash.
    for (int i = 0; i < 65536; ++i) payload += char((i * 31 + i / 256) & 0xFF);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so a behaviour set on an earlier case's path cannot apply here.
        base_ = "install" + std::to_string(++counter_);
        const fs::path target = root_ / "Help" / c.name;
        wstest::WriteAll(target, "previous " + c.name);
        // Day 45000 is older than the list's 45292, so the check offers the file.
        ws::SetFileDayNumber(target, 45000.0);
        std::string line = HelpFile(c.name, payload);
        if (c.listWrongHash) {
            server_->Put(base_ + "/other", payload + "x");
            // Drops the last 65 characters (the 64-character hash and the newline) and puts in the
            // hash of payload plus "x", so the bytes served no longer match the list.
            line = line.substr(0, line.size() - 65) + wstest::Sha256sumOf(server_->Root() / base_ / "other") + "\n";
        }
        // Removed after its line was made, so the list names a file the server lacks.
        if (c.notOnServer) fs::remove(server_->Root() / base_ / "help" / c.name);
        if (!c.behaviour.empty()) server_->SetBehaviour("/" + base_ + "/help/" + c.name, c.behaviour);
        // Version 0.0.1 and no application entries: only the help file is offered.
        Lists("0.0.1", "", line);
        const ws::TUpdateCheckResult check = ws::RunUpdateCheck(CheckRequest());
        ASSERT_TRUE(check.Succeeded) << check.Failure.Text;
        ASSERT_EQ(check.OfferedCount(), 1);
        const auto before = wstest::SnapshotOf(root_.path());

        ws::TUpdateInstallRequest request;
        request.Files = AllOffered(check);
        request.Transfer = CheckRequest().Transfer;
        std::vector<ws::UserMessage> asked;
        int answers = 0;
        request.OnFailure = [&](const ws::UserMessage& m) {
            asked.push_back(m);
            // A retry first, which must fail the same way, then the case's answer.
            return answers++ == 0 && c.answer != ws::DialogButton::Abort ? ws::DialogButton::Retry : c.answer;
        };
        bool bytesSeen = false;
        // The single file is always number 1, and its total is the whole payload.
        request.Progress = [&](const ws::TInstallProgress& p) {
            EXPECT_EQ(p.FileNumber, 1);
            EXPECT_EQ(p.Total, int64_t(payload.size()));
            if (p.Received > 0) bytesSeen = true;
        };
        // Asks to cancel only once some bytes have arrived, so the cancel happens mid-transfer.
        request.Cancelled = [&] { return c.cancelMidway && bytesSeen; };
        const ws::TUpdateInstallResult done = ws::RunUpdateInstall(request);

        EXPECT_EQ(done.Outcome, c.outcome);
        EXPECT_EQ(done.Message().Caption, c.caption);
        if (c.failureCaption.empty()) {
            EXPECT_TRUE(asked.empty());
        } else {
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked[0].Caption, c.failureCaption);
            EXPECT_EQ(asked[0].Text.substr(0, asked[0].Text.find('\n')), c.failureText);
            // A retry asks the same question again.
            if (c.answer != ws::DialogButton::Abort) EXPECT_EQ(asked.size(), 2u);
        }
        if (c.cancelMidway) {
            EXPECT_TRUE(bytesSeen);
            EXPECT_EQ(done.Message().Text, "The update was cancelled; no file was changed");
        }
        EXPECT_TRUE(PartFiles(root_.path()).empty());
        const auto diff = wstest::SnapshotDifference(before, wstest::SnapshotOf(root_.path()));
        if (c.outcome == ws::UpdateOutcome::Complete) {
            // Only the target changed, and its previous bytes stay as .old.
            EXPECT_EQ(diff, "~ Help/" + c.name + "\n+ Help/" + c.name + ".old\n");
            EXPECT_EQ(wstest::ReadAll(target), payload);
            EXPECT_EQ(wstest::ReadAll(target.string() + ".old"), "previous " + c.name);
            // The installed file takes the list's date.
            EXPECT_DOUBLE_EQ(ws::FileDayNumber(target), 45292.0);
            EXPECT_EQ(done.Installed, std::vector<std::string>{c.name});
        } else {
            EXPECT_EQ(diff, "");
            EXPECT_EQ(done.Skipped, std::vector<std::string>{c.name});
        }
    }
    // The blank travelled as "%20".
    const auto requests = server_->Requests();
    EXPECT_NE(std::find_if(requests.begin(), requests.end(),
                           [](const std::string& r) { return r.find("/help/With%20Blank.pdf") != std::string::npos; }),
              requests.end());
}

// B.pdf fails and is ignored, so A.pdf and C.pdf are still installed. B.pdf had no local copy, so
// nothing remains of it.
TEST_F(UpdateTest, IgnoredFileDoesNotStopTheOthers) {
    const std::string lines = HelpFile("A.pdf", "first") + HelpFile("B.pdf", "second") + HelpFile("C.pdf", "third");
    server_->SetBehaviour("/" + base_ + "/help/B.pdf", "truncate");
    Lists("0.0.1", "", lines);
    const ws::TUpdateCheckResult check = ws::RunUpdateCheck(CheckRequest());
    ASSERT_EQ(check.OfferedCount(), 3);
    ws::TUpdateInstallRequest request;
    request.Files = AllOffered(check);
    request.Transfer = CheckRequest().Transfer;
    request.OnFailure = [](const ws::UserMessage&) { return ws::DialogButton::Ignore; };
    const ws::TUpdateInstallResult done = ws::RunUpdateInstall(request);
    EXPECT_EQ(done.Outcome, ws::UpdateOutcome::Incomplete);
    EXPECT_EQ(done.Installed, (std::vector<std::string>{"A.pdf", "C.pdf"}));
    EXPECT_EQ(done.Skipped, std::vector<std::string>{"B.pdf"});
    EXPECT_EQ(done.Message().Text, "Not all files were updated\nNot installed: B.pdf");
    EXPECT_FALSE(fs::exists(root_ / "Help" / "B.pdf"));
    EXPECT_EQ(wstest::ReadAll(root_ / "Help" / "C.pdf"), "third");
    // Without an answer (no one to ask) a failure aborts: the rest is not installed.
    fs::remove_all(root_ / "Help");
    request.OnFailure = nullptr;
    const ws::TUpdateInstallResult aborted = ws::RunUpdateInstall(request);
    EXPECT_EQ(aborted.Installed, std::vector<std::string>{"A.pdf"});
    EXPECT_EQ(aborted.Skipped, (std::vector<std::string>{"B.pdf", "C.pdf"}));
    EXPECT_EQ(aborted.Message().Caption, "Update incomplete");
}

TEST_F(UpdateTest, UnwritableFolderIsNeverTouched) {
    const std::string lines = HelpFile("A.pdf", "first");
    Lists("0.0.1", "", lines);
    const ws::TUpdateCheckResult check = ws::RunUpdateCheck(CheckRequest());
    ASSERT_EQ(check.OfferedCount(), 1);
    // Help/ may be read but not written; the folders above may be passed by everyone, so that the
    // installation can run as an ordinary user even when the test runs as the super-user.
    fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(root_ / "Help", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                        fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
    const auto before = wstest::SnapshotOf(root_.path());
    ws::TUpdateInstallRequest request;
    request.Files = AllOffered(check);
    request.Transfer = CheckRequest().Transfer;
    // The install runs in a child process so it can lose super-user rights without affecting the
    // test process. The child reports only through its exit code, since its expectations would not
    // reach the parent's test results.
    const pid_t child = ::fork();
    if (child == 0) {
        // Changes group before user, because after setuid the process could no longer change its
        // group. Exit code 3 means the switch failed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const ws::TUpdateInstallResult done = ws::RunUpdateInstall(request);
        const bool refused = done.Outcome == ws::UpdateOutcome::Failed &&
                             done.Error.find("cannot be written") != std::string::npos &&
                             done.Message().Caption == "Update error";
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit code 0 means the child saw the expected refusal; 1 means it did not.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(wstest::SnapshotDifference(before, wstest::SnapshotOf(root_.path())), "");
    // Gives the owner full access to Help again; without it, the folder would stay read-only after
    // the test.
    fs::permissions(root_ / "Help", fs::perms::owner_all);
}

TEST(UpdateSettings, ScheduleNeedsAServer) {
    ws::TIniFile ini;
    ws::TUpdateSettings s = ws::ReadUpdateSettings(ini);
    // Defaults from an empty ini: Check 2, a 30-day interval, and Last 0.
    EXPECT_EQ(s.Check, 2);
    EXPECT_EQ(s.Days, 30);
    EXPECT_EQ(s.Last, 0);
    EXPECT_TRUE(s.Server.empty());
    // Shipped without a server: no check at start whatever the schedule.
    EXPECT_FALSE(ws::AutomaticUpdateCheckDue(s, 45000));
    EXPECT_EQ(ws::LastCheckText(s, 45000), "Never checked for update");
    s.Server = "https://updates.example/";
    s.Check = 1;
    s.Last = 44970;
    // 45000 - 44970 = 30 days: due; 29 days: not yet.
    EXPECT_TRUE(ws::AutomaticUpdateCheckDue(s, 45000));
    EXPECT_FALSE(ws::AutomaticUpdateCheckDue(s, 44999));
    EXPECT_EQ(ws::LastCheckText(s, 45000), "Last check was 30 days ago");
    // With Check 0 the check is never due, even 1000 days later.
    s.Check = 0;
    EXPECT_FALSE(ws::AutomaticUpdateCheckDue(s, 46000));
    ws::WriteUpdateSettings(ini, s);
    // Recording a check overwrites Last and keeps the other settings, as the read-back shows.
    ws::RecordUpdateCheck(ini, 45001);
    const ws::TUpdateSettings back = ws::ReadUpdateSettings(ini);
    EXPECT_EQ(back.Server, s.Server);
    EXPECT_EQ(back.Check, 0);
    EXPECT_EQ(back.Last, 45001);
}

} // namespace
