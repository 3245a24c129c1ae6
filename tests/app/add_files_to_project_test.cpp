/*
 * Tests copying chart files into a sample project's folder. Each copy brings its .SCT companion
 * file, is registered with the file handler and is saved into the project file. A name that does
 * not exist is skipped, while an unreadable chart or a clashing name is reported in Failed with a
 * reason. When the project file cannot be written, nothing is copied, registered or counted, and a
 * later try succeeds.
 */
#include <gtest/gtest.h>

#include "app/add_files_to_project.h"
#include "project/file_handler.h"
#include "support/sample_project.h"
#include "support/small_signal_chart.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

TEST(AddFilesToProject, CopiesChartsWithTheirAppearanceAndReportsTheOnesThatFail) {
    wstest::TempDir dir("app-addfiles");
    wstest::SampleProject sample(dir.path());
    ASSERT_NE(sample.project, nullptr);
    TSingleFileProject& project = *sample.project;
    const fs::path folder = project.ProjectDirectory();
    wstest::WriteSmallSignalChart(dir.path() / "small.SDX");
    // The companion's text is compared after the copy, proving it travels with the chart.
    wstest::WriteAll(dir.path() / "small.SDX.SCT", "appearance");
    wstest::WriteAll(dir.path() / "broken.SDX", "no chart");
    tFileHandler handler;

    TAddFilesRequest request;
    // One readable chart, one path that does not exist and one file that is not a chart.
    request.Files = {dir.path() / "small.SDX", dir.path() / "gone.SDX", dir.path() / "broken.SDX"};
    const TAddFilesResult result = AddFilesToProject(project, handler, request);
    ASSERT_EQ(result.Added.size(), 1u);
    EXPECT_EQ(result.Added[0], folder / "small.SDX");
    ASSERT_EQ(result.Failed.size(), 1u);  // a name that does not exist is passed over
    EXPECT_EQ(result.Failed[0].File, dir.path() / "broken.SDX");
    EXPECT_FALSE(result.Failed[0].Reason.empty());
    EXPECT_TRUE(result.ProjectSaveError.empty());
    EXPECT_EQ(wstest::ReadAll(folder / "small.SDX.SCT"), "appearance");
    EXPECT_NE(handler.Find(folder / "small.SDX"), nullptr);

    TProjectEnvironment env;
    // Reading the project from disk proves it was saved: the sample's file at index 0 and the new
    // one at index 1.
    TSingleFileProject read(env);
    read.Load(project.FileName());
    ASSERT_EQ(read.FileCount(), 2);
    EXPECT_EQ(read.File(1), "small.SDX");

    // Another file of the same name is refused; the project keeps its two files.
    fs::create_directories(dir.path() / "other");
    wstest::WriteSmallSignalChart(dir.path() / "other" / "small.SDX");
    request.Files = {dir.path() / "other" / "small.SDX"};
    // A second small.SDX from another folder would overwrite the copy already in the project
    // folder, so it is refused.
    const TAddFilesResult again = AddFilesToProject(project, handler, request);
    ASSERT_EQ(again.Failed.size(), 1u);
    EXPECT_EQ(again.Failed[0].Reason, "A file of that name is in the project folder already");
    EXPECT_EQ(project.FileCount(), 2);
}

TEST(AddFilesToProject, AProjectFileThatCannotBeWrittenKeepsNoCopies) {
    wstest::TempDir dir("app-addfiles-fail");
    wstest::SampleProject sample(dir.path());
    ASSERT_NE(sample.project, nullptr);
    TSingleFileProject& project = *sample.project;
    const fs::path folder = project.ProjectDirectory();
    wstest::WriteSmallSignalChart(dir.path() / "small.SDX");
    wstest::WriteAll(dir.path() / "small.SDX.SCT", "appearance");
    tFileHandler handler;
    TAddFilesRequest request;
    request.Files = {dir.path() / "small.SDX"};
    const int count = project.FileCount();

    // Only read permission is left on the project file, so saving it fails and the error text
    // mentions the protection.
    fs::permissions(project.FileName(), fs::perms::owner_read);  // write-protected
    const TAddFilesResult failed = AddFilesToProject(project, handler, request);
    EXPECT_NE(failed.ProjectSaveError.find("write-protected"), std::string::npos) << failed.ProjectSaveError;
    EXPECT_TRUE(failed.Added.empty());
    EXPECT_EQ(project.FileCount(), count);
    // Neither the chart nor its companion is left in the folder, and the handler does not know the
    // file.
    EXPECT_FALSE(fs::exists(folder / "small.SDX"));
    EXPECT_FALSE(fs::exists(folder / "small.SDX.SCT"));
    EXPECT_EQ(handler.Find(folder / "small.SDX"), nullptr);

    // After the fault a second try adds the file.
    fs::permissions(project.FileName(), fs::perms::owner_read | fs::perms::owner_write);
    const TAddFilesResult retry = AddFilesToProject(project, handler, request);
    EXPECT_TRUE(retry.ProjectSaveError.empty()) << retry.ProjectSaveError;
    ASSERT_EQ(retry.Added.size(), 1u);
    EXPECT_EQ(project.FileCount(), count + 1);
}
