/*
 * NewProjectFromGroup builds a multi-file project from a group file that WriteGroup assembles byte
 * by byte. A member is made only for a logger whose DAT file lies in a folder named after the
 * group, and each logger without one is reported in Skipped. Running it again without Overwrite
 * keeps every member and returns no project. CheckGroupProjectRequest validates a request on its
 * own, before anything is created.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/command_projects.h"
#include "app/new_group_project.h"
#include "core/errors.h"
#include "import/recorder_models.h"
#include "import/sample_generator.h"
#include "support/temp_dir.h"

using namespace ws;
namespace fs = std::filesystem;

namespace {

// A group file of three loggers (numbers 100, 101, 102 of recorder types 0, 3 and 5); returns the
// loggers' data file names.
std::vector<std::string> WriteGroup(const fs::path& file) {
    // A zeroed head of 4 + 23 bytes, followed by one zeroed 128-byte entry per logger.
    std::string grp(4 + 23, '\0');
    const int types[] = {0, 3, 5};
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        std::string e(128, '\0');
        // Only three bytes of each entry are set: i + 1 at 77, the number at 78 and the recorder
        // type at 80; 100 + i stays below 128, so it fits in a char.
        e[77] = static_cast<char>(i + 1);
        e[78] = static_cast<char>(100 + i);
        e[80] = static_cast<char>(types[i]);
        grp += e;
        // The name is the position, the recorder type's letter, "0" and the number: for the first
        // logger, "1", type 0's letter, then "0100".
        names.push_back(std::to_string(i + 1) + RecorderType(types[i])->Letter + "0" + std::to_string(100 + i));
    }
    wstest::WriteAll(file, grp);
    return names;
}

} // namespace

TEST(NewProjectFromGroup, OneMemberPerLoggerWithData) {
    wstest::TempDir dir("app-group");
    const fs::path home = dir.path() / "home";
    const auto names = WriteGroup(dir.path() / "Reef.GRP");
    fs::create_directories(dir.path() / "Reef");
    SampleOptions o;
    o.Points = 10;
    // Only loggers 0 and 2 get data files, so logger 1 is the one that must be skipped.
    for (int i : {0, 2}) WriteSampleDat(dir.path() / "Reef" / (names[i] + ".DAT"), o);

    TCommandProjects projects(home);
    TNewGroupProjectRequest request;
    request.GroupFile = dir.path() / "Reef.GRP";
    request.Overwrite = false;
    TNewGroupProjectResult made = NewProjectFromGroup(projects.Manager(), request);
    ASSERT_NE(made.Project, nullptr);
    // The project lands under home/Projects/MFP, in a folder named after the group file.
    EXPECT_EQ(made.Project->FileName(), home / "Projects" / "MFP" / "Reef" / "Reef.MFP");
    ASSERT_EQ(made.Project->MemberCount(), 2);
    EXPECT_EQ(made.Project->Member(0)->Name, names[0]);
    EXPECT_EQ(made.Project->Member(1)->Name, names[2]);
    ASSERT_EQ(made.Skipped.size(), 1u);
    EXPECT_NE(made.Skipped[0].find("Logger data file not found: "), std::string::npos);
    EXPECT_NE(made.Skipped[0].find(names[1] + ".DAT"), std::string::npos);

    // Again without overwriting: every member is kept, so no project.
    made = NewProjectFromGroup(projects.Manager(), request);
    EXPECT_EQ(made.Project, nullptr);
    EXPECT_EQ(made.Skipped.size(), 3u);
}

TEST(NewProjectFromGroup, MissingGroupFileIsRefusedBeforeAnythingIsWritten) {
    wstest::TempDir dir("app-group-missing");
    TNewGroupProjectRequest request;
    request.GroupFile = dir.path() / "None.GRP";
    try {
        // No TCommandProjects is created here, so a home folder can only appear if the check
        // itself wrote one.
        CheckGroupProjectRequest(request);
        FAIL() << "a missing group file passed";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "File not found: " + request.GroupFile.string());
    }
    EXPECT_FALSE(fs::exists(dir.path() / "home"));
}
