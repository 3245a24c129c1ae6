/*
 * NewProjectFromLoggerFile is exercised through a TCommandProjects rooted in a temporary home,
 * whose constructor lays out the data folders. A valid DAT file is copied next to a new SFP at
 * home/Projects/SFP/<Name>/<Name>.SFP, and the project is then read back with a fresh
 * TSingleFileProject. The same name is kept unless Overwrite is set. Refused inputs throw exact
 * messages and leave the SFP folder empty.
 */
#include <gtest/gtest.h>

#include "app/command_projects.h"
#include "app/new_project.h"
#include "core/data_root.h"
#include "core/errors.h"
#include "import/sample_generator.h"
#include "project/single_file_project.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

namespace {

// Writes a generated logger file with the given number of points as s.DAT in dir and returns its
// path; a later call in the same dir replaces it.
fs::path Sample(const fs::path& dir, int points) {
    SampleOptions o;
    o.Points = points;
    WriteSampleDat(dir / "s.DAT", o);
    return dir / "s.DAT";
}

} // namespace

TEST(NewProjectFromLoggerFile, CopiesTheDataAndWritesTheProjectBelowTheRoot) {
    wstest::TempDir dir("app-newproject");
    const fs::path home = dir.path() / "home";
    TCommandProjects projects(home);
    // Constructing TCommandProjects alone creates every folder that DataLayoutFolders lists.
    for (const fs::path& folder : DataLayoutFolders(home)) EXPECT_TRUE(fs::is_directory(folder)) << folder;

    TNewProjectRequest request;
    request.DataFile = Sample(dir.path(), 40);
    request.Name = "Trip";
    request.Description = "Test trip";
    const TNewProjectResult made = NewProjectFromLoggerFile(projects.Manager(), request);
    ASSERT_NE(made.Project, nullptr);
    const fs::path sfp = home / "Projects" / "SFP" / "Trip" / "Trip.SFP";
    EXPECT_EQ(made.ProjectFile, sfp);

    // A separate reader with its own environment checks what is on disk, not what the manager
    // holds.
    TProjectEnvironment env;
    TSingleFileProject read(env);
    read.Load(sfp);
    EXPECT_EQ(read.Name, "Trip");
    EXPECT_EQ(read.Comments, "Test trip");
    ASSERT_EQ(read.FileCount(), 1);
    // The project stores the bare file name, and the copy sits in the project's own folder.
    EXPECT_EQ(read.File(0), "s.DAT");
    EXPECT_TRUE(fs::is_regular_file(sfp.parent_path() / "s.DAT"));

    // The same name again: kept unless overwriting is asked for.
    request.Overwrite = false;
    // When the project is kept, Project is null but ProjectFile still names the existing file.
    const TNewProjectResult kept = NewProjectFromLoggerFile(projects.Manager(), request);
    EXPECT_EQ(kept.Project, nullptr);
    EXPECT_EQ(kept.ProjectFile, sfp);
    request.Overwrite = true;
    EXPECT_NE(NewProjectFromLoggerFile(projects.Manager(), request).Project, nullptr);
}

TEST(NewProjectFromLoggerFile, RefusesWhatIsNoLoggerFileAndLeavesNothing) {
    wstest::TempDir dir("app-newproject-bad");
    const fs::path home = dir.path() / "home";
    TCommandProjects projects(home);
    wstest::WriteAll(dir.path() / "junk.DAT", "junk\n");
    wstest::WriteAll(dir.path() / "chart.SDX", "junk\n");
    // A logger header and not one data line.
    wstest::WriteAll(dir.path() / "Empty.DAT",
                     "#2\tFile type:\t1\r\n#4\tChannels:\t2\r\n#5\tField Separation:\t0\r\n#6\tDecimal point:\t1\r\n"
                     "#7\tDate def.:\t0\t0\r\n#8\tTime def.:\t0\r\n");
    // The last case reuses junk.DAT and gets the name error instead of the content error, so the
    // name is checked before the file is read; chart.SDX has junk content but fails on its type
    // first.
    struct Case {
        fs::path file;
        std::string name;
        std::string message;
    } cases[] = {
        {dir.path() / "junk.DAT", "", "Invalid DAT File: " + (dir.path() / "junk.DAT").string() +
                                          ", line 1: not a logger header line (header lines start with \"#\")"},
        {dir.path() / "None.DAT", "", "File not found: " + (dir.path() / "None.DAT").string()},
        {dir.path() / "Empty.DAT", "", "No data found in " + (dir.path() / "Empty.DAT").string()},
        {dir.path() / "chart.SDX", "", "Invalid file type"},
        {dir.path() / "junk.DAT", "a?b", "Invalid project name: \"a?b\""},
    };
    for (const Case& c : cases) {
        TNewProjectRequest request;
        request.DataFile = c.file;
        request.Name = c.name;
        try {
            NewProjectFromLoggerFile(projects.Manager(), request);
            ADD_FAILURE() << c.file << " gave a project";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The SFP folder exists from the constructor and must still be empty after all the refusals.
    EXPECT_TRUE(fs::is_empty(home / "Projects" / "SFP"));
}
