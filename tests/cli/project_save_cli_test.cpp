// `signal PROJECT.SFP` when the project file cannot be written, and with lines the program does not know.
#include <gtest/gtest.h>

#include "project/single_file_project.h"
#include "support/cli_runner.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::CliRun;
using wstest::Quote;

class ProjectSaveCli : public wstest::CliTest {
protected:
    ProjectSaveCli() : CliTest("cli_project_save") {}
    // Every test starts from a fresh project named Trip, made from a 40-point, two-channel sample
    // under dir_/home; an ASSERT failure here stops the test before its body runs.
    void SetUp() override {
        const fs::path dat = dir_ / "Sample.DAT";
        ASSERT_EQ(Cli("make-sample " + Quote(dat.string()) + " --points 40 --channels temp,depth").exitCode, 0);
        const CliRun r = Cli("new-project " + Quote(dat.string()) + " --name Trip --home " + Quote((dir_ / "home").string()));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        sfp_ = dir_ / "home" / "Projects" / "SFP" / "Trip" / "Trip.SFP";
    }
    // Loads the project in this process and returns how many files it lists, so a run's effect on
    // the project can be compared before and after.
    int Listed() {
        TProjectEnvironment env;
        TSingleFileProject p(env);
        p.Load(sfp_);
        return p.FileCount();
    }
    int FilesInFolder() {
        int n = 0;
        // Counts every entry in the project folder; the (void)e only silences the unused-variable
        // warning.
        for (const auto& e : fs::directory_iterator(sfp_.parent_path())) (void)e, ++n;
        return n;
    }
    fs::path sfp_;
};

TEST_F(ProjectSaveCli, AFailedProjectSaveIsAnErrorAndARetryWorks) {
    const std::string project = Quote(sfp_.string());
    // Runs once with the default output name and once with -o A.SDX; both paths have to fail and
    // recover the same way.
    for (const std::string output : {"", " -o A.SDX"}) {
        SCOPED_TRACE(output);
        const int files = FilesInFolder(), listed = Listed();
        const std::string before = wstest::ReadAll(sfp_);
        // With only owner_read set, saving the project fails while its folder stays writable.
        fs::permissions(sfp_, fs::perms::owner_read);  // write-protected
        const CliRun failed = Cli("signal " + project + output);
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_EQ(failed.out.find("Wrote"), std::string::npos) << failed.out;
        EXPECT_NE(failed.err.find(sfp_.string()), std::string::npos) << failed.err;
        EXPECT_NE(failed.err.find("write-protected"), std::string::npos) << failed.err;
        EXPECT_EQ(FilesInFolder(), files);  // the chart of the failed run is gone
        EXPECT_EQ(wstest::ReadAll(sfp_), before);

        // Restoring write permission must be enough: the retry adds exactly one file to the folder
        // and one entry to the project.
        fs::permissions(sfp_, fs::perms::owner_read | fs::perms::owner_write);
        const CliRun retry = Cli("signal " + project + output);
        EXPECT_EQ(retry.exitCode, 0) << retry.err;
        EXPECT_EQ(FilesInFolder(), files + 1);
        EXPECT_EQ(Listed(), listed + 1);
    }
}

TEST_F(ProjectSaveCli, UnknownProjectLinesAreKeptAndReportedOnce) {
    // Two lines the loader does not know are appended after the project's own lines.
    const std::string extra = "View-Layout 3 2 1\r\nPlugin-State x=1\r\n";
    wstest::WriteAll(sfp_, wstest::ReadAll(sfp_) + extra);
    const CliRun r = Cli("signal " + Quote(sfp_.string()) + " -o A.SDX");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const size_t at = r.err.find("has 2 line(s) this program does not know");
    EXPECT_NE(at, std::string::npos) << r.err;
    // The first message is 40 characters long, so searching from at + 40 starts just past it;
    // finding no second copy shows the lines are reported only once.
    EXPECT_EQ(r.err.find("this program does not know", at + 40), std::string::npos) << r.err;  // once
    EXPECT_NE(r.err.find(sfp_.string()), std::string::npos) << r.err;
    const std::string saved = wstest::ReadAll(sfp_);
    // The save keeps the unknown lines at the very end of the file, after the new member line
    // "File 1 A.SDX".
    EXPECT_EQ(saved.substr(saved.size() - extra.size()), extra);
    EXPECT_NE(saved.find("File 1 A.SDX\r\n"), std::string::npos);
}

} // namespace
} // namespace ws
