#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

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
