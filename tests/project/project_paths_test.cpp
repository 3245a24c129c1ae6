/*
 * Tests the project path helpers: converting between the backslash form stored in project files
 * and filesystem paths, making paths relative to or absolute from the Projects folder, finding
 * stored paths that came from another installation, and checking file and project names. The tests
 * are case tables or lists of single expectations.
 */
#include "project/project_paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::TempDir;

// A trailing separator on the left and a leading one on the right collapse to one. An empty side
// returns the other side unchanged.
TEST(ProjectPaths, JoinPathPutsExactlyOneSeparator) {
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"C:\\WS\\Projects", "SFP\\Trip\\Trip.SFP", "C:\\WS\\Projects\\SFP\\Trip\\Trip.SFP"},
        {"C:\\WS\\Projects\\", "\\SFP", "C:\\WS\\Projects\\SFP"},
        {"", "SFP", "SFP"},
        {"Projects", "", "Projects"},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinPath(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(ProjectPaths, StoredFormUsesBackslashes) {
    EXPECT_EQ(PathFromStored("SFP\\Trip\\Trip.SFP"), fs::path("SFP/Trip/Trip.SFP"));
    EXPECT_EQ(StoredFromPath(fs::path("SFP/Trip/Trip.SFP")), "SFP\\Trip\\Trip.SFP");
    // A drive needs a letter and a colon; a leading backslash alone does not count. UNC,
    // slash-rooted and drive forms all count as absolute.
    EXPECT_TRUE(HasDrive("c:\\x"));
    EXPECT_FALSE(HasDrive("\\x"));
    EXPECT_TRUE(IsStoredAbsolute("\\\\server\\share\\x"));
    EXPECT_TRUE(IsStoredAbsolute("/home/x"));
    EXPECT_TRUE(IsStoredAbsolute("D:\\x"));
    EXPECT_FALSE(IsStoredAbsolute("SFP\\x"));
}

// The prefix test ignores case but needs whole folder names, so "ProjectsX" counts as outside.
// Outside paths stay absolute, written with backslashes.
TEST(ProjectPaths, ProjectsRelativeIgnoresCaseAndKeepsOutsidePathsAbsolute) {
    const fs::path projects = "/data/Projects";
    EXPECT_EQ(MakeProjectsRelative("/data/Projects/SFP/A/A.SFP", projects), "SFP\\A\\A.SFP");
    EXPECT_EQ(MakeProjectsRelative("/data/PROJECTS/SFP/A/A.SFP", projects), "SFP\\A\\A.SFP");
    EXPECT_EQ(MakeProjectsRelative("/elsewhere/A.SFP", projects), "\\elsewhere\\A.SFP");
    EXPECT_EQ(MakeProjectsRelative("/data/ProjectsX/A.SFP", projects), "\\data\\ProjectsX\\A.SFP");
    // An absolute stored path comes back unchanged instead of being joined to the Projects folder.
    EXPECT_EQ(MakeProjectsAbsolute("SFP\\A\\A.SFP", projects), fs::path("/data/Projects/SFP/A/A.SFP"));
    EXPECT_EQ(MakeProjectsAbsolute("/x/A.SFP", projects), fs::path("/x/A.SFP"));
}

TEST(ProjectPaths, ForeignAbsolutePathsResolveAgainstThisInstallation) {
    TempDir dir("paths");
    const fs::path projects = dir.path() / "Projects";
    fs::create_directories(projects / "SFP" / "Trip");
    std::ofstream(projects / "SFP" / "Trip" / "Trip.SFP") << "x";
    fs::create_directories(dir.path() / "mfp");
    std::ofstream(dir.path() / "mfp" / "Loose.SFP") << "x";

    // A Windows path of another installation: found from its "Projects" folder on.
    EXPECT_EQ(ResolveStoredPath("C:\\Old\\Wavesifter\\Projects\\SFP\\Trip\\Trip.SFP", projects, dir.path() / "mfp",
                                projects),
              projects / "SFP" / "Trip" / "Trip.SFP");
    // Letter case differs from the file on disk, as Windows allows.
    EXPECT_EQ(ResolveStoredPath("C:\\Old\\projects\\sfp\\trip\\TRIP.sfp", projects, dir.path() / "mfp", projects),
              projects / "SFP" / "Trip" / "Trip.SFP");
    // No "Projects" folder: the project's own folder by file name.
    EXPECT_EQ(ResolveStoredPath("D:\\Stuff\\Loose.SFP", projects, dir.path() / "mfp", projects),
              dir.path() / "mfp" / "Loose.SFP");
    // Relative: below the base.
    EXPECT_EQ(ResolveStoredPath("SFP\\Trip\\Trip.SFP", projects, dir.path(), projects),
              projects / "SFP" / "Trip" / "Trip.SFP");
    // Nowhere: the stored path as it was, so a save writes it back unchanged.
    const fs::path missing = ResolveStoredPath("C:\\Gone\\X.SFP", projects, dir.path(), projects);
    // A path that cannot be found anywhere keeps its stored text, so converting it back gives
    // exactly the original string.
    EXPECT_EQ(StoredFromPath(missing), "C:\\Gone\\X.SFP");
}

TEST(ProjectPaths, PlainFileNamesRefuseAnythingThatLeavesTheFolder) {
    // Two dots inside a name such as "x..y" are allowed. A name that is empty, is "." or "..",
    // contains either separator, has a drive prefix, is rooted or contains a tab is refused.
    for (const char* ok : {"Trip_S1.SDX", "a b.DAT", "x..y"}) EXPECT_TRUE(IsPlainFileName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "../x.SDX", "..\\x.SDX", "sub/x", "C:x.SDX", "/etc/passwd", "a\tb"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    EXPECT_TRUE(IsValidProjectName("1T1234"));
    // Project names refuse wildcard characters, quotes, pipes and angle brackets, a leading space
    // and a trailing dot.
    for (const char* bad : {"a*b", "a?b", "a|b", "\"a\"", " a", "a.", "<a>"})
        EXPECT_FALSE(IsValidProjectName(bad)) << bad;
}

} // namespace
} // namespace ws
