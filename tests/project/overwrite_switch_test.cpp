#include "project/overwrite_switch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "core/errors.h"
#include "import/sample_generator.h"
#include "project/project_manager.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::ReadAll;
using wstest::TempDir;

// Every file of a folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = ReadAll(e.path());
    return files;
}

struct HookReset {
    ~HookReset() { OverwriteFaultHook = nullptr; }
};

class OverwriteSwitchTest : public ::testing::Test {
protected:
    OverwriteSwitchTest() : dir_("overwrite"), manager_(dir_.path() / "home", &ui_) {
        // Two logger files of one name and different data: the old project's and the new one's.
        for (const char* which : {"old", "new"}) {
            fs::create_directories(dir_ / which);
            SampleOptions o;
            o.Points = which[0] == 'o' ? 30 : 55;
            o.Seed = which[0] == 'o' ? 1 : 2;
            WriteSampleDat(dir_ / which / "Trip.DAT", o);
        }
        EXPECT_NE(manager_.NewSfp({dir_ / "old" / "Trip.DAT", "", "old trip", std::nullopt}), nullptr);
        folder_ = manager_.SfpFileFor("Trip").parent_path();
        old_ = Files(folder_);
    }
    // The project as a new program run finds it: loaded, its data file's bytes.
    std::string OpenedData() {
        TProjectManager fresh(dir_.path() / "home", nullptr);
        EXPECT_TRUE(fresh.LoadProject(fresh.SfpFileFor("Trip")));
        return ReadAll(fresh.Current()->FilePath(0));
    }
    std::unique_ptr<TSingleFileProject> Overwrite() {
        return manager_.NewSfp({dir_ / "new" / "Trip.DAT", "", "new trip", true});
    }

    TempDir dir_;
    wstest::TRecordingUserInterface ui_;
    TProjectManager manager_;
    fs::path folder_;
    std::map<std::string, std::string> old_;
};

TEST_F(OverwriteSwitchTest, AFaultBetweenTheTwoRenamesLeavesTheOldProjectWhole) {
    HookReset reset;
    ASSERT_EQ(old_.size(), 2u);  // Trip.SFP and Trip.DAT
    struct Case {
        const char* what;
        std::function<void()> fault;  // run between the data copy's rename and the project file's
        bool killed;                  // the process ends there (as kill -9 would)
    } cases[] = {
        {"an error", [] { throw Error("injected fault"); }, false},
        {"the process ends", [] { ::_exit(9); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        static std::function<void()> fault;
        fault = c.fault;
        OverwriteFaultHook = [] { fault(); };
        if (c.killed) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                try {
                    Overwrite();
                } catch (...) {
                }
                ::_exit(0);  // not reached when the fault ends the process
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), 9);
            // The new data is in place and the old one kept beside it until the next load.
            EXPECT_NE(ReadAll(folder_ / "Trip.DAT"), old_["Trip.DAT"]);
        } else {
            EXPECT_THROW(Overwrite(), Error);
        }
        OverwriteFaultHook = nullptr;
        EXPECT_EQ(OpenedData(), old_["Trip.DAT"]);
        EXPECT_EQ(Files(folder_), old_);  // the old pair, nothing left over
    }
    // Without a fault the new pair replaces the old one, and nothing is left over either.
    ASSERT_NE(Overwrite(), nullptr);
    const auto now = Files(folder_);
    ASSERT_EQ(now.size(), 2u);
    EXPECT_NE(now.at("Trip.DAT"), old_["Trip.DAT"]);
    EXPECT_NE(now.at("Trip.SFP").find("new trip"), std::string::npos);
    EXPECT_EQ(OpenedData(), now.at("Trip.DAT"));
}

TEST_F(OverwriteSwitchTest, ABackupBesideANewProjectFileIsOnlyRemoved) {
    // A fault after the second rename: the project file is new, so the kept data is not put back.
    ASSERT_NE(Overwrite(), nullptr);
    const auto now = Files(folder_);
    struct stat st {};
    ASSERT_EQ(::stat((folder_ / "Trip.SFP").c_str(), &st), 0);
    wstest::WriteAll(folder_ / (".Trip.DAT.wavesifter-old." + std::to_string(st.st_ino + 1)), old_["Trip.DAT"]);
    EXPECT_EQ(OpenedData(), now.at("Trip.DAT"));
    EXPECT_EQ(Files(folder_), now);
}

} // namespace
} // namespace ws
