/*
 * Tests RemoveProjectFile on the sample project after two charts have been added behind its s.DAT.
 * Each removal drops one entry by index, may delete the file, and leaves the handler no longer
 * finding it. Reloading the project into a fresh object proves each change was saved to disk and
 * not only kept in memory. The second test checks that a delete that fails is reported by path,
 * while the entry removal still reaches the saved project.
 */
#include <gtest/gtest.h>

#include "app/add_files_to_project.h"
#include "app/remove_project_file.h"
#include "core/errors.h"
#include "project/file_handler.h"
#include "support/sample_project.h"
#include "support/small_signal_chart.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

TEST(RemoveProjectFile, ClosesRemovesAndSaves) {
    wstest::TempDir dir("app-remove");
    wstest::SampleProject sample(dir.path());
    ASSERT_NE(sample.project, nullptr);
    TSingleFileProject& project = *sample.project;
    tFileHandler handler;
    for (const char* name : {"a.SDX", "b.SDX"}) wstest::WriteSmallSignalChart(dir.path() / name);
    TAddFilesRequest add;
    add.Files = {dir.path() / "a.SDX", dir.path() / "b.SDX"};
    ASSERT_EQ(AddFilesToProject(project, handler, add).Added.size(), 2u);
    // Both paths are taken before any removal because the indices shift: once entry 1 goes, b
    // moves up to index 1.
    const fs::path a = project.FilePath(1), b = project.FilePath(2);

    // Entry 1 with its file, then entry 1 (now b) keeping the file.
    RemoveProjectFile(project, handler, {1, true});
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(handler.Find(a), nullptr);
    RemoveProjectFile(project, handler, {1, false});
    EXPECT_TRUE(fs::exists(b));
    EXPECT_EQ(handler.Find(b), nullptr);

    // A separate project loaded from the same file sees only what was saved; after both removals,
    // s.DAT alone remains.
    TProjectEnvironment env;
    TSingleFileProject read(env);
    read.Load(project.FileName());
    ASSERT_EQ(read.FileCount(), 1);
    EXPECT_EQ(read.File(0), "s.DAT");

    // Only index 0 is left, so index 1 is past the end and must throw with exactly this message.
    try {
        RemoveProjectFile(project, handler, {1, false});
        FAIL() << "an entry past the end was removed";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "List out of bounds");
    }
}

// A file that cannot be deleted (here a folder with something in it where the chart's companion
// would be) is reported by name; the entry is gone and the chart itself deleted.
TEST(RemoveProjectFile, AFailedDeleteIsReportedNamingTheFile) {
    wstest::TempDir dir("app-remove-fail");
    wstest::SampleProject sample(dir.path());
    ASSERT_NE(sample.project, nullptr);
    TSingleFileProject& project = *sample.project;
    tFileHandler handler;
    wstest::WriteSmallSignalChart(dir.path() / "a.SDX");
    TAddFilesRequest add;
    add.Files = {dir.path() / "a.SDX"};
    ASSERT_EQ(AddFilesToProject(project, handler, add).Added.size(), 1u);
    const fs::path a = project.FilePath(1);
    // The companion path is the chart's full path with ".BIN" appended, for example a.SDX.BIN.
    const fs::path stuck = a.string() + ".BIN";
    fs::create_directories(stuck / "inside");
    try {
        RemoveProjectFile(project, handler, {1, true});
        FAIL() << "a failed delete was not reported";
    } catch (const Error& e) {
        // The error text must contain the full companion path, so the user can tell which file
        // stayed.
        EXPECT_NE(std::string(e.what()).find(stuck.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(stuck / "inside"));
    TProjectEnvironment env;
    TSingleFileProject read(env);
    read.Load(project.FileName());
    // One entry after reload: the removal was saved even though the delete threw.
    EXPECT_EQ(read.FileCount(), 1);
}
