/*
 * Tests changing the alias of a project file entry. The alias must be saved to the project file,
 * where a fresh project loaded from disk can read it. ChangeAlias returns true when it changes
 * something; giving the same alias again returns false and leaves the project file's write time
 * unchanged.
 */
#include <gtest/gtest.h>

#include "app/add_files_to_project.h"
#include "app/change_alias.h"
#include "project/file_handler.h"
#include "support/sample_project.h"
#include "support/small_signal_chart.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

TEST(ChangeAlias, NewAliasIsSavedWithTheProject) {
    wstest::TempDir dir("app-alias");
    wstest::SampleProject sample(dir.path());
    ASSERT_NE(sample.project, nullptr);
    TSingleFileProject& project = *sample.project;
    tFileHandler handler;
    wstest::WriteSmallSignalChart(dir.path() / "a.SDX");
    TAddFilesRequest add;
    add.Files = {dir.path() / "a.SDX"};
    ASSERT_EQ(AddFilesToProject(project, handler, add).Added.size(), 1u);

    TChangeAliasRequest request;
    // Index 1 is the chart just added; index 0 belongs to the sample project.
    request.Index = 1;
    request.Alias = "Sea temperature";
    EXPECT_TRUE(ChangeAlias(project, request));
    TProjectEnvironment env;
    TSingleFileProject read(env);
    read.Load(project.FileName());
    EXPECT_EQ(read.GetAlias(1), "Sea temperature");

    // The same alias again changes nothing.
    const auto written = fs::last_write_time(project.FileName());
    // An unchanged alias is not saved again, which the equal write time shows.
    EXPECT_FALSE(ChangeAlias(project, request));
    EXPECT_EQ(fs::last_write_time(project.FileName()), written);
}
