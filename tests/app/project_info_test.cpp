/*
 * Tests reading a single-file project's summary without opening it for editing. The first test
 * builds the sample project, sets its comment, and adds two signal charts through
 * AddFilesToProject. It then deletes the second chart's file from disk and checks that
 * ReadProjectInfo reports the name, the description, both timestamps and three members in list
 * order, with the deleted one marked as missing. The second test checks IsProjectFile on
 * extensions in mixed case, and checks that reading a project file that is not there throws Error.
 */
#include <gtest/gtest.h>

#include "app/add_files_to_project.h"
#include "app/project_info.h"
#include "core/errors.h"
#include "project/file_handler.h"
#include "support/sample_project.h"
#include "support/small_signal_chart.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

TEST(ReadProjectInfo, FieldsAndMembersWithTheMissingOnes) {
    wstest::TempDir dir("app-info");
    wstest::SampleProject sample(dir.path());
    ASSERT_NE(sample.project, nullptr);
    TSingleFileProject& project = *sample.project;
    project.Comments = "Reef trip";
    tFileHandler handler;
    for (const char* name : {"a.SDX", "b.SDX"}) wstest::WriteSmallSignalChart(dir.path() / name);
    TAddFilesRequest add;
    add.Files = {dir.path() / "a.SDX", dir.path() / "b.SDX"};
    ASSERT_EQ(AddFilesToProject(project, handler, add).Added.size(), 2u);
    // FilePath(2) is the third entry, b.SDX, after the sample's s.DAT at 0 and a.SDX at 1; only
    // its file goes, so the entry stays listed and must come back with Exists false.
    fs::remove(project.FilePath(2));

    const TProjectInfo info = ReadProjectInfo(project.FileName(), {});
    EXPECT_FALSE(info.MultiFile);
    EXPECT_EQ(info.Name, "Demo");
    EXPECT_EQ(info.Description, "Reef trip");
    EXPECT_NE(info.Created, 0);
    EXPECT_NE(info.LastSaved, 0);
    ASSERT_EQ(info.Members.size(), 3u);
    struct Row {
        const char* file;
        const char* kind;
        bool exists;
    } rows[] = {{"s.DAT", "DAT", true}, {"a.SDX", "SDX", true}, {"b.SDX", "SDX", false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(info.Members[i].File, project.ProjectDirectory() / rows[i].file);
        EXPECT_EQ(info.Members[i].Kind, rows[i].kind) << rows[i].file;
        EXPECT_EQ(info.Members[i].Exists, rows[i].exists) << rows[i].file;
        EXPECT_FALSE(info.Members[i].IsProject);
    }
    EXPECT_EQ(info.Members[0].Alias, "Sample recording, seed 1");  // the sample generator's description
    EXPECT_TRUE(info.External.empty());
}

TEST(ReadProjectInfo, ProjectFileTests) {
    struct Case {
        const char* name;
        bool project;
    } cases[] = {{"a.SFP", true}, {"a.mfp", true}, {"a.Sfp", true}, {"a.DAT", false}, {"SFP", false}};
    for (const Case& c : cases) EXPECT_EQ(IsProjectFile(c.name), c.project) << c.name;

    wstest::TempDir dir("app-info-bad");
    try {
        // The temporary folder exists but holds no None.SFP, so the read must throw rather than
        // return an empty summary.
        ReadProjectInfo(dir.path() / "None.SFP", {});
        FAIL() << "a missing project was read";
    } catch (const Error&) {
    }
}
