// Two holders of one project file, as two programs would be: each read it, each changes it, each saves.
// The second save reads the first one's version under the lock and applies its own changes to it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "project/file_handler.h"
#include "project/multi_file_project.h"
#include "project/save_into_project.h"
#include "project/single_file_project.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::ReadAll;
using wstest::TempDir;
using wstest::WriteAll;

// The smallest project text the tests load, with CRLF line ends. kFiles adds two entries, each
// written as File, SignalInfo and Alias lines.
const std::string kHeader = "Name Trip\r\nFormatVersion 1\r\nProjectType SFP\r\n";
const std::string kFiles = "File 0 Trip.DAT\r\nSignalInfo 0 #\r\nAlias Trip.DAT\r\n"
                           "File 1 A.SDX\r\nSignalInfo 1 S\r\nAlias first chart\r\n";

// Gives one "file=alias" string per entry, in order, so two projects can be compared by their file
// lists.
std::vector<std::string> Listed(const TWavesifterProject& p) {
    std::vector<std::string> files;
    for (int32_t i = 0; i < p.FileCount(); ++i) files.push_back(p.File(i) + "=" + p.GetAlias(i));
    return files;
}

// For each case both holders load the same file, the first makes its change and then the second
// makes its own. A fresh read must show both changes.
TEST(ProjectMerge, TwoHoldersSavingOneProjectKeepBothChanges) {
    using Change = std::function<void(TSingleFileProject&)>;
    struct Case {
        const char* what;
        Change first, second;
        std::function<void(const TSingleFileProject& reread)> check;
    } cases[] = {
        {"two external files",
         [](auto& p) { p.AddExternal("/data/x.SDX", true); },
         [](auto& p) { p.AddExternal("/data/y.SDX", true); },
         [](const auto& r) {
             // This case has no Save call, so it relies on AddExternal with true writing the file.
             // Entries keep the order of the two saves.
             ASSERT_EQ(r.ExternalCount(), 2);
             EXPECT_EQ(r.GetExternalPath(0), fs::path("/data/x.SDX"));
             EXPECT_EQ(r.GetExternalPath(1), fs::path("/data/y.SDX"));
         }},
        {"a removed file and changed comments",
         [](auto& p) {
             // The second holder still lists A.SDX in memory, yet its later save must not bring it
             // back.
             p.RemoveFile(1, false);
             p.Save();
         },
         [](auto& p) {
             p.Comments = "second's note";
             p.Save();
         },
         [](const auto& r) {
             EXPECT_EQ(Listed(r), std::vector<std::string>{"Trip.DAT=Trip.DAT"});
             EXPECT_EQ(r.Comments, "second's note");
         }},
        {"a new name and a last cut",
         [](auto& p) {
             p.Name = "Renamed";
             p.Save();
         },
         [](auto& p) { p.SetLastCut(40000.5, 40001.5); },
         [](const auto& r) {
             EXPECT_EQ(r.Name, "Renamed");
             EXPECT_DOUBLE_EQ(r.LastCutStart, 40000.5);
             EXPECT_DOUBLE_EQ(r.LastCutEnd, 40001.5);
             EXPECT_EQ(Listed(r), (std::vector<std::string>{"Trip.DAT=Trip.DAT", "A.SDX=first chart"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder and a freshly written file, so no case sees another case's
        // saves.
        TempDir dir("merge");
        const fs::path file = dir / "Trip.SFP";
        WriteAll(file, kHeader + kFiles);
        TProjectEnvironment env;
        TSingleFileProject one(env), two(env);
        one.Load(file);
        two.Load(file);
        c.first(one);
        c.second(two);
        TSingleFileProject reread(env);
        reread.Load(file);
        c.check(reread);
        // The second holder now holds what was written.
        EXPECT_EQ(Listed(two), Listed(reread));
    }
}

TEST(ProjectMerge, TwoHoldersAddingMembersToOneMultiFileProject) {
    TempDir dir("merge-mfp");
    TProjectEnvironment env;
    // Members are stored relative to the Projects folder, so this must point at dir/Projects for
    // "SFP\A\A.SFP" to resolve.
    env.ProjectsDirectory = dir / "Projects";
    const fs::path file = dir / "Projects" / "MFP" / "Group" / "Group.MFP";
    fs::create_directories(file.parent_path());
    WriteAll(file, "Name Group\r\nFormatVersion 1\r\nProjectType MFP\r\nSingleFileProject 0 SFP\\A\\A.SFP\r\n");
    TMultiFileProject one(env), two(env);
    one.Load(file);
    two.Load(file);
    // One adds B and saves. Two then removes A and adds C; its save applies those steps to one's
    // version, which leaves B followed by C.
    one.AddMember(dir / "Projects" / "SFP" / "B" / "B.SFP");
    one.Save();
    two.RemoveMember(0);
    two.AddMember(dir / "Projects" / "SFP" / "C" / "C.SFP");
    two.Save();
    TMultiFileProject reread(env);
    reread.Load(file);
    ASSERT_EQ(reread.MemberCount(), 2);
    EXPECT_EQ(reread.Member(0)->FileName().filename(), "B.SFP");
    EXPECT_EQ(reread.Member(1)->FileName().filename(), "C.SFP");
}

// A chart saved into a project whose file cannot be written is not kept: the error reaches the caller,
// the chart file is gone, and a second try after the fault takes the same name.
TEST(ProjectMerge, AChartThatCannotBeListedIsRemovedAndTheErrorPassedOn) {
    TempDir dir("save-into");
    tFileHandler handler;
    TProjectEnvironment env;
    // SaveIntoProject works through the project's environment, so the handler is set before the
    // project is made.
    env.FileHandler = &handler;
    TSingleFileProject project(env);
    project.SetFileName(dir / "Trip" / "Trip.SFP");
    project.Name = "Trip";
    // The first save creates the Trip folder and the project file that is then made read-only.
    project.Save();
    auto make = [&] {
        auto chart = std::make_unique<TSignalChartData>();
        chart->AddSignalForUnit(SignalDefinitionManager().BuiltInUnit("Celsius"));
        chart->AppendPoint(0, 1, 40000, 12.5);
        chart->SetProject(&project);
        return chart;
    };
    const std::string before = ReadAll(project.FileName());
    fs::permissions(project.FileName(), fs::perms::owner_read);  // refused as write-protected, even for root
    ResultDataPtr chart = make();
    bool saved = true;
    std::string reason;
    try {
        // Ownership passes to SaveIntoProject. On failure it sets saved to false, copies the
        // message into reason and hands the chart back through the same pointer.
        SaveIntoProject(std::move(chart), "first", &saved, &reason);
        ADD_FAILURE() << "saved into a write-protected project";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("write-protected"), std::string::npos) << e.what();
        EXPECT_EQ(reason, e.what());
    }
    EXPECT_FALSE(saved);
    ASSERT_NE(chart, nullptr);  // still the caller's
    // The chart file was removed and the chart itself no longer carries a file name, so nothing
    // refers to the deleted file.
    EXPECT_FALSE(chart->HasFileName());
    EXPECT_EQ(project.FileCount(), 0);
    EXPECT_EQ(ReadAll(project.FileName()), before);
    int files = 0;
    for (const auto& e : fs::directory_iterator(project.ProjectDirectory())) (void)e, ++files;
    EXPECT_EQ(files, 1);  // the project file only: no chart, no lock file, no temporary

    fs::permissions(project.FileName(), fs::perms::owner_read | fs::perms::owner_write);
    // After write access is restored, the retry uses number 1 again because the failed chart file
    // was removed. The reason pointer is optional and left out here.
    TWavesifterResultData* kept = SaveIntoProject(std::move(chart), "first", &saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(kept->FileName().filename().string(), "Trip_" + kept->NamePrefix() + "1.SDX");
    EXPECT_EQ(project.FileCount(), 1);
}

} // namespace
} // namespace ws
