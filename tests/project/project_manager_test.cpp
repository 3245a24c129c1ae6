/*
 * Tests how TProjectManager creates, loads and switches projects inside a temporary home folder.
 * The cases cover single-file projects made from a logger DAT file, overwrite questions, bad input
 * that must leave no files behind, adding and removing members of a multi-file project, loading a
 * project whose members are missing, and building an MFP from a logger group file. The fixture
 * wires the manager's hooks to a counter and two fields, so a test can check how often chart
 * windows were asked to close, what the window title became and which projects were added to the
 * recent list. The recording UI hands out queued dialog answers and records every question and
 * message it is shown.
 */
#include "project/project_manager.h"

#include <gtest/gtest.h>

#include "charts/dat_chart_document.h"
#include "charts/document_factory.h"
#include "core/errors.h"
#include "files/binary_dat.h"
#include "import/recorder_models.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace ws {
namespace project_manager_test_file {
namespace {

namespace fs = std::filesystem;
using wstest::TempDir;
using wstest::TRecordingUserInterface;
using wstest::ReadAll;
using wstest::WriteAll;

// This is the only data fixture. Every name passed to Input is a copy of it, so projects get
// different names from identical content, such as the three points of signal 0 checked after
// OpenDocument.
const fs::path kDat = fs::path(WS_TEST_DATA) / "project" / "1T1234.DAT";

// Runs f and returns the what() text of any std::exception it throws, or "(no error)" if it
// returns normally, so one EXPECT can compare an exact message. Exceptions not derived from
// std::exception are not caught here.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Every file below a folder with its bytes, to show that a failed step changed nothing.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    // The error_code overloads turn a root that does not exist yet (home before the first project)
    // into an empty map instead of throwing, so the before/after comparison still works. Iteration
    // stops at the first error.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        files[it->path().string()] = it->is_regular_file() ? ReadAll(it->path()) : std::string("<dir>");
    return files;
}

class ProjectManagerTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so dir_ and ui_ exist before manager_ is built
    // from dir_'s path and a pointer to ui_.
    ProjectManagerTest() : dir_("manager"), manager_(dir_.path() / "home", &ui_) {
        fs::create_directories(dir_.path() / "in");
        // Each close request is counted and answered with allowClose_. A test sets that field to
        // false to make a chart window refuse, and SetCurrent then fails.
        manager_.Hooks.CloseAllChartWindows = [this] {
            ++closeCalls_;
            return allowClose_;
        };
        manager_.Hooks.SetTitle = [this](const std::string& t) { title_ = t; };
        manager_.Hooks.AddRecentProject = [this](const fs::path& p) { recent_.push_back(p); };
    }
    // Copies kDat into the "in" folder under the given name the first time only. Later calls with
    // the same name return the existing copy, so a test can check that the source file was left
    // untouched.
    fs::path Input(const std::string& name) {
        const fs::path p = dir_.path() / "in" / name;
        if (!fs::exists(p)) fs::copy_file(kDat, p);
        return p;
    }

    TempDir dir_;
    TRecordingUserInterface ui_;
    TProjectManager manager_;
    int closeCalls_ = 0;
    bool allowClose_ = true;
    std::string title_;
    std::vector<fs::path> recent_;
};

// The NewSfp arguments are the source file, a project name (empty here, so the default stem
// "1T1234" is taken), the comments, and an overwrite choice (nullopt means the user is asked).
TEST_F(ProjectManagerTest, NewSfpLaysOutTheProjectAndKeepsABinaryCopy) {
    auto project = manager_.NewSfp({Input("1T1234.DAT"), "", "first trip", std::nullopt});
    ASSERT_NE(project, nullptr);
    // A project lives at home/Projects/SFP/<name>/<name>.SFP, and a copy of the data file sits
    // beside it.
    const fs::path expected = dir_.path() / "home" / "Projects" / "SFP" / "1T1234" / "1T1234.SFP";
    EXPECT_EQ(project->FileName(), expected);
    EXPECT_EQ(project->Name, "1T1234");
    EXPECT_EQ(project->Comments, "first trip");
    EXPECT_GT(project->Created, 0);
    ASSERT_EQ(project->FileCount(), 1);
    EXPECT_EQ(project->File(0), "1T1234.DAT");
    EXPECT_EQ(project->SignalInfo(0), "#");
    EXPECT_EQ(project->GetAlias(0), "1T1234.DAT");
    EXPECT_TRUE(HasBinaryChartOpening(expected.parent_path() / "1T1234.DAT"));
    EXPECT_FALSE(HasBinaryChartOpening(Input("1T1234.DAT")));  // the source is left alone

    // No MFP is current here, so taking the project closes the chart windows once, sets the title
    // to "file (full path)" and adds one entry to the recent list.
    ASSERT_TRUE(manager_.SetCurrent(std::move(project), true));
    EXPECT_EQ(closeCalls_, 1);
    EXPECT_EQ(title_, "1T1234.SFP (" + expected.string() + ")");
    ASSERT_EQ(recent_.size(), 1u);
    TSingleFileProject* sfp = manager_.CurrentSfp();
    ASSERT_NE(sfp, nullptr);
    // The opened document points back to its project, and its history holds two entries, the first
    // naming the project.
    auto* doc = dynamic_cast<TDATChartDocument*>(sfp->OpenDocument(0, 2));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->PointCount(0), 3);
    EXPECT_EQ(doc->Project(), sfp);
    ASSERT_EQ(doc->OperationHistory().size(), 2u);
    EXPECT_EQ(doc->OperationHistory()[0].Text, "Project: 1T1234");

    // Loaded again from disk: the same project.
    ASSERT_TRUE(manager_.LoadProject(expected));
    EXPECT_EQ(manager_.Current()->Name, "1T1234");
    EXPECT_EQ(manager_.FileHandler().Count(), 0);  // documents of the old project were dropped
    EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(ProjectManagerTest, ExistingProjectIsOverwrittenOnlyWhenConfirmed) {
    ASSERT_NE(manager_.NewSfp({Input("1T1234.DAT"), "", "one", std::nullopt}), nullptr);
    const fs::path sfp = manager_.SfpFileFor("1T1234");
    // Taken after the first project exists, so a refused overwrite can be shown to have changed
    // nothing on disk.
    const auto before = Snapshot(dir_.path() / "home");
    ui_.Answers.push_back(DialogButton::No);
    EXPECT_EQ(manager_.NewSfp({Input("1T1234.DAT"), "", "two", std::nullopt}), nullptr);
    ASSERT_EQ(ui_.Questions.size(), 1u);
    EXPECT_EQ(ui_.Questions[0].Text, "Project already exists, overwrite?");
    EXPECT_EQ(Snapshot(dir_.path() / "home"), before);
    EXPECT_EQ(manager_.NewSfp({Input("1T1234.DAT"), "", "two", std::nullopt}), nullptr);  // No is the default
    // With true the project is overwritten without a question; no answer was queued, and the new
    // comments show the rewrite happened.
    auto again = manager_.NewSfp({Input("1T1234.DAT"), "", "three", true});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Comments, "three");
}

// Each rejected input throws before anything is written, which the snapshot comparison and the
// absent "Bad" folder confirm.
TEST_F(ProjectManagerTest, BadInputLeavesNothingBehind) {
    const fs::path garbage = dir_.path() / "in" / "Bad.DAT";
    WriteAll(garbage, "no header here\r\n");
    const fs::path txt = dir_.path() / "in" / "Notes.TXT";
    WriteAll(txt, "x");
    const auto before = Snapshot(dir_.path() / "home");
    EXPECT_EQ(ErrorOf([&] { manager_.NewSfp({garbage, "", "", std::nullopt}); }),
              "Invalid DAT File: " + garbage.string() + ", line 1: not a logger header line (header lines start with \"#\")");
    EXPECT_EQ(ErrorOf([&] { manager_.NewSfp({txt, "", "", std::nullopt}); }), "Invalid file type");
    EXPECT_NE(ErrorOf([&] { manager_.NewSfp({Input("1T1234.DAT"), "../escape", "", std::nullopt}); })
                  .find("Invalid project name"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { manager_.NewSfp({dir_.path() / "in" / "None.DAT", "", "", std::nullopt}); })
                  .find("File not found"),
              std::string::npos);
    EXPECT_EQ(Snapshot(dir_.path() / "home"), before);
    EXPECT_FALSE(fs::exists(manager_.SfpFileFor("Bad").parent_path()));
    // For the same TXT file, NewSfpFromFile returns null where NewSfp throws.
    EXPECT_EQ(manager_.NewSfpFromFile(txt), nullptr);  // not a logger data kind
}

TEST_F(ProjectManagerTest, SfpJoinsTheCurrentMfpWhenTheUserSaysYes) {
    auto a = manager_.NewSfp({Input("A.DAT"), "", "", std::nullopt});
    ASSERT_NE(a, nullptr);
    // The NewMfp arguments are the name, the comments, the member project files and an overwrite
    // choice.
    auto mfp = manager_.NewMfp({"Group", "two loggers", {a->FileName()}, std::nullopt});
    ASSERT_NE(mfp, nullptr);
    ASSERT_TRUE(manager_.SetCurrent(std::move(mfp), false));
    EXPECT_EQ(closeCalls_, 1);

    auto b = manager_.NewSfp({Input("B.DAT"), "", "", std::nullopt});
    ui_.Answers.push_back(DialogButton::Yes);
    // With Yes, B joins the current MFP instead of replacing it. The MFP stays current and the
    // close hook is not called again.
    ASSERT_TRUE(manager_.SetCurrent(std::move(b), true));
    EXPECT_EQ(closeCalls_, 1);  // no chart window was asked to close
    EXPECT_EQ(ui_.Questions.back().Text, "Do you wish to add this file to the current MFP?");
    EXPECT_EQ(ui_.Questions.back().Caption, "Add to MFP");
    auto* current = dynamic_cast<TMultiFileProject*>(manager_.Current());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->MemberCount(), 2);
    // Saved with the new member, relative to the Projects folder.
    EXPECT_NE(ReadAll(current->FileName()).find("SingleFileProject 1 SFP\\B\\B.SFP\r\n"), std::string::npos);
    EXPECT_EQ(manager_.Sfp(1)->Name, "B");

    // No: the SFP replaces the MFP, unless a chart window refuses.
    auto c = manager_.NewSfp({Input("C.DAT"), "", "", std::nullopt});
    // Answering No means C would replace the MFP, but the refused window close makes SetCurrent
    // fail and the MFP stays current.
    allowClose_ = false;
    ui_.Answers.push_back(DialogButton::No);
    EXPECT_FALSE(manager_.SetCurrent(std::move(c), true));
    EXPECT_EQ(manager_.Current(), current);
}

TEST_F(ProjectManagerTest, RemovingMembersOfTheCurrentMfp) {
    auto a = manager_.NewSfp({Input("A.DAT"), "", "", std::nullopt});
    auto b = manager_.NewSfp({Input("B.DAT"), "", "", std::nullopt});
    // Listing a path twice still gives one member, so only two remain.
    auto mfp = manager_.NewMfp({"Group", "", {a->FileName(), b->FileName(), a->FileName()}, std::nullopt});
    ASSERT_EQ(mfp->MemberCount(), 2);  // the repeated path is one member
    ASSERT_TRUE(manager_.SetCurrent(std::move(mfp), false));
    manager_.SetCurrentMember(1);
    EXPECT_EQ(manager_.CurrentSfp()->Name, "B");
    ui_.Answers.push_back(DialogButton::No);
    // The No answer keeps member 1 and RemoveMember returns false. With no answer queued the next
    // call goes ahead.
    EXPECT_FALSE(manager_.RemoveMember(1));
    EXPECT_TRUE(manager_.RemoveMember(1));
    EXPECT_EQ(ui_.Questions.back().Text, "Are you sure you want to remove SFP Project B.SFP from the project?");
    // Removing the selected member 1 moves the current member to 0.
    EXPECT_EQ(manager_.CurrentMember(), 0);
    EXPECT_TRUE(fs::exists(b->FileName()));  // its files stay
    // An MFP with one member left refuses to remove it and throws.
    EXPECT_EQ(ErrorOf([&] { manager_.RemoveMember(0); }), "Cannot remove the only project");
}

TEST_F(ProjectManagerTest, LoadingAProjectWithMissingMembersWarnsAndKeepsThem) {
    auto a = manager_.NewSfp({Input("A.DAT"), "", "", std::nullopt});
    auto b = manager_.NewSfp({Input("B.DAT"), "", "", std::nullopt});
    auto mfp = manager_.NewMfp({"Group", "", {a->FileName(), b->FileName()}, std::nullopt});
    const fs::path mfpFile = mfp->FileName();
    // Drops the in-memory MFP so the load below must read everything from disk.
    mfp.reset();
    // B loses its whole folder. A keeps its SFP but loses its data file.
    fs::remove_all(b->FileName().parent_path());
    fs::remove(a->ProjectDirectory() / "A.DAT");

    ASSERT_TRUE(manager_.LoadProject(mfpFile));
    auto* m = dynamic_cast<TMultiFileProject*>(manager_.Current());
    ASSERT_EQ(m->MemberCount(), 2);
    // Loading the MFP gives a single warning, naming the missing B.SFP. A's missing DAT is not
    // reported at this stage.
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_EQ(ui_.Messages[0].Type, MessageType::Warning);
    EXPECT_NE(ui_.Messages[0].Text.find("B.SFP"), std::string::npos);
    // The missing member stays in memory and is written back, so a save does not drop it from the
    // list.
    m->Save();  // the missing member is still listed
    EXPECT_NE(ReadAll(mfpFile).find("SFP\\B\\B.SFP"), std::string::npos);

    // Loading A on its own is what reports its missing DAT, as a second message.
    ASSERT_TRUE(manager_.LoadProject(a->FileName()));
    ASSERT_EQ(ui_.Messages.size(), 2u);
    EXPECT_NE(ui_.Messages[1].Text.find("A.DAT"), std::string::npos);
    EXPECT_EQ(ErrorOf([&] { manager_.LoadProject(dir_.path() / "x.txt"); }), "Invalid file type");
}

// Appends the low n bytes of v, least significant first. For example, v = 0x0102 with n = 2
// appends 0x02 and then 0x01.
void PutLE(std::string& s, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Builds a group file from (seq, serial, type) triples: fixed leading bytes, then one zero-filled
// 128-byte record per logger. Each record carries seq at byte 77, serial little-endian at bytes
// 78–79 and type as four little-endian bytes at 80–83.
std::string GroupFile(const std::vector<std::tuple<uint8_t, uint16_t, int32_t>>& loggers) {
    std::string s;
    PutLE(s, 4, 4);
    s += "Trip";
    s += std::string(8 + 1 + 1 + 8 + 1 + 2 + 2, '\0');
    for (const auto& [seq, serial, type] : loggers) {
        std::string e(128, '\0');
        e[77] = static_cast<char>(seq);
        e[78] = static_cast<char>(serial & 0xFF);
        // For serial 1234 (0x04D2), byte 78 gets 0xD2 and byte 79 gets 0x04.
        e[79] = static_cast<char>(serial >> 8);
        for (int i = 0; i < 4; ++i) e[80 + i] = static_cast<char>((static_cast<uint32_t>(type) >> (8 * i)) & 0xFF);
        s += e;
    }
    return s;
}

TEST_F(ProjectManagerTest, LoggerGroupWithAMissingLoggerGivesAnMfpOfTheOthers) {
    const fs::path grp = dir_.path() / "in" / "Trip.GRP";
    WriteAll(grp, GroupFile({{1, 1234, 0}, {2, 77, 3}, {3, 5678, 0}}));
    const fs::path data = dir_.path() / "in" / "Trip";
    fs::create_directories(data);
    // A data file is named seq, then the recorder type's letter, then the serial, so these letters
    // build the names the manager looks for.
    const std::string a(1, RecorderType(0)->Letter), d(1, RecorderType(3)->Letter);
    fs::copy_file(kDat, data / ("1" + a + "1234.DAT"));
    fs::copy_file(kDat, data / ("3" + a + "5678.DAT"));  // logger 2 has no file

    ASSERT_TRUE(manager_.OpenLoggerGroup(grp));
    auto* mfp = dynamic_cast<TMultiFileProject*>(manager_.Current());
    ASSERT_NE(mfp, nullptr);
    EXPECT_EQ(mfp->FileName(), manager_.MfpFileFor("Trip"));
    EXPECT_EQ(mfp->Name, "Trip");
    ASSERT_EQ(mfp->MemberCount(), 2);
    EXPECT_EQ(mfp->Member(0)->Name, "1" + a + "1234");
    EXPECT_EQ(mfp->Member(1)->Name, "3" + a + "5678");
    ASSERT_EQ(ui_.Messages.size(), 1u);  // the left-out logger is named
    // The skipped logger's expected file name pads serial 77 to four digits, "0077".
    EXPECT_NE(ui_.Messages[0].Text.find("2" + d + "0077.DAT"), std::string::npos);

    // A fresh MFP read from the written file has two members and none missing, so only loggers
    // that have files were listed.
    TMultiFileProject back(manager_.Environment());
    back.Load(mfp->FileName());
    EXPECT_EQ(back.MemberCount(), 2);
    EXPECT_TRUE(back.MissingMembers().empty());

    // No logger file at all: no project, nothing written.
    const fs::path empty = dir_.path() / "in" / "Empty.GRP";
    WriteAll(empty, GroupFile({{9, 1, 0}}));
    // The only logger has no file, so there is no project, one skipped logger and no MFP file on
    // disk.
    TGroupProjectResult none = manager_.NewMfpFromGroup(empty);
    EXPECT_EQ(none.Project, nullptr);
    EXPECT_EQ(none.Skipped.size(), 1u);
    EXPECT_FALSE(fs::exists(manager_.MfpFileFor("Empty")));

    const fs::path bad = dir_.path() / "in" / "Bad.GRP";
    WriteAll(bad, GroupFile({{1, 1, 99}}));
    // A record whose type is not accepted makes the whole group fail with an error, instead of
    // that logger being skipped.
    EXPECT_EQ(ErrorOf([&] { manager_.NewMfpFromGroup(bad); }), "Invalid or corrupt data file!");
}

TEST(ProjectManagerStatics, DefaultNamesAndInformationLines) {
    // The default project name is the file stem: the extension is dropped whatever its case, and a
    // name without an extension is kept as it is.
    EXPECT_EQ(TProjectManager::DefaultProjectName("C:/data/1T1234.DAT"), "1T1234");
    EXPECT_EQ(TProjectManager::DefaultProjectName("/x/Trip.dat"), "Trip");
    EXPECT_EQ(TProjectManager::DefaultProjectName("/x/NOEXT"), "NOEXT");
    TProjectEnvironment env;
    TSingleFileProject p(env);
    // A blank project produces no information lines.
    EXPECT_TRUE(TProjectManager::ProjectFileLines(p).empty());
}

} // namespace
}  // namespace project_manager_test_file
} // namespace ws
