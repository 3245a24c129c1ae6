#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/data_root.h"
#include "core/errors.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;
using wstest::TempDir;

TEST(DataRoot, OrderOfSources) {
    TempDir exe("root");
    DataRootSources s;
    s.HomeArgument = fs::path("/arg");
    s.HomeEnvironment = fs::path("/env");
    s.ExecutableDirectory = exe.path();
    s.XdgDataHome = fs::path("/xdg");
    s.UserHome = fs::path("/home/u");
    EXPECT_EQ(ResolveDataRoot(s), fs::path("/arg"));
    s.HomeArgument.reset();
    EXPECT_EQ(ResolveDataRoot(s), fs::path("/env"));
    s.HomeEnvironment = fs::path();  // empty counts as absent
    EXPECT_EQ(ResolveDataRoot(s), exe.path());
    s.ExecutableDirectory = exe.path() / "missing";  // not a writable folder
    EXPECT_EQ(ResolveDataRoot(s), fs::path("/xdg/Wavesifter"));
    s.XdgDataHome.reset();
    EXPECT_EQ(ResolveDataRoot(s), fs::path("/home/u/.local/share/Wavesifter"));
}

TEST(DataRoot, RelativeHomeBecomesAbsolute) {
    DataRootSources s;
    s.HomeArgument = fs::path("rel/dir");
    const fs::path r = ResolveDataRoot(s);
    EXPECT_TRUE(r.is_absolute());
    EXPECT_EQ(r, (fs::current_path() / "rel/dir").lexically_normal());
}

TEST(DataRoot, HomeArgument) {
    const char* a1[] = {"prog", "--home", "/x", "file.dat"};
    EXPECT_EQ(FindHomeArgument(4, a1), fs::path("/x"));
    const char* a2[] = {"prog", "--home=/y"};
    EXPECT_EQ(FindHomeArgument(2, a2), fs::path("/y"));
    const char* a3[] = {"prog", "file.dat"};
    EXPECT_FALSE(FindHomeArgument(2, a3).has_value());
    const char* a4[] = {"prog", "--home"};
    EXPECT_THROW(FindHomeArgument(2, a4), Error);
}

TEST(DataRoot, LayoutAndFileNames) {
    TempDir root("root");
    CreateDataLayout(root.path());
    CreateDataLayout(root.path());  // again: nothing to do, no error
    for (const char* d : {"Projects/SFP", "Projects/MFP", "settings", "db", "Help", "PatternTemplates"})
        EXPECT_TRUE(fs::is_directory(root.path() / d)) << d;
    EXPECT_EQ(SettingsFilePath(root.path()), root.path() / "settings" / "wavesifter.ini");
    EXPECT_EQ(UnitsFilePath(root.path()), root.path() / "settings" / "units.ini");
    EXPECT_EQ(ResolveInDataRoot(root.path(), "db\\chart.db"), root.path() / "db" / "chart.db");
    EXPECT_EQ(ResolveInDataRoot(root.path(), "/abs/x"), fs::path("/abs/x"));
    // A file where a folder belongs.
    TempDir other("root");
    { FILE* f = std::fopen((other.path() / "db").c_str(), "w"); std::fclose(f); }
    EXPECT_THROW(CreateDataLayout(other.path()), Error);
}

// The shipped documents are found beside an installed program and nowhere else; a file of that name
// is not the folder, and an empty program folder (unknown) finds nothing.
TEST(DataRoot, InstalledShareDirectory) {
    TempDir prefix("prefix");
    fs::create_directories(prefix.path() / "bin");
    fs::create_directories(prefix.path() / "share" / "wavesifter");
    fs::create_directories(prefix.path() / "build");
    fs::create_directories(prefix.path() / "odd" / "bin");
    fs::create_directories(prefix.path() / "odd" / "share");
    { std::ofstream((prefix.path() / "odd" / "share" / "wavesifter").string()) << "not a folder"; }
    struct Case {
        fs::path programDir;
        fs::path expected;
    } cases[] = {
        {prefix.path() / "bin", prefix.path() / "share" / "wavesifter"},
        {prefix.path() / "bin" / "", prefix.path() / "share" / "wavesifter"},  // trailing separator
        {prefix.path() / "build", prefix.path() / "share" / "wavesifter"},    // any sibling of share/
        {prefix.path() / "odd" / "bin", fs::path()},
        {prefix.path() / "share" / "wavesifter", fs::path()},
        {fs::path(), fs::path()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstalledShareDirectory(c.programDir), c.expected) << c.programDir;
}

// A writable program folder is the data root only when it is not an installation's bin/: programs
// installed under a prefix the user (or root) may write keep their data in the user's data folder.
TEST(DataRoot, InstalledProgramFolderIsNeverTheDataRoot) {
    TempDir prefix("prefix");
    fs::create_directories(prefix.path() / "bin");
    fs::create_directories(prefix.path() / "build");
    fs::create_directories(prefix.path() / "share" / "wavesifter");
    DataRootSources s;
    s.XdgDataHome = prefix.path() / "xdg";
    s.ExecutableDirectory = prefix.path() / "bin";
    EXPECT_EQ(ResolveDataRoot(s), prefix.path() / "xdg" / "Wavesifter");
    fs::remove_all(prefix.path() / "share");  // the same folder without the installation's files
    EXPECT_EQ(ResolveDataRoot(s), prefix.path() / "bin");
}
