// Two real wavesifter-cli processes saving into one project, settings file or file name at once. The
// test holds the file's lock itself until both processes wait for it (seen in /proc/locks), so both
// have read the old version before either writes: without the lock and the re-read one change is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/file_lock.h"
#include "project/single_file_project.h"
#include "support/cli_runner.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::CliRun;

// A running wavesifter-cli, its output streams in files.
class TBackgroundCli {
public:
    // Forks at once; the child sends stdout and stderr into <tag>.out and <tag>.err under dir and
    // runs WS_CLI_PATH with args, while the parent keeps only the pid. Exit 97 means a redirect
    // failed and 98 that execv failed, and Wait reports either one as the exit code.
    TBackgroundCli(const fs::path& dir, const std::string& tag, const std::vector<std::string>& args)
        : out_(dir / (tag + ".out")), err_(dir / (tag + ".err")) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int o = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || ::dup2(o, STDOUT_FILENO) < 0 || ::dup2(e, STDERR_FILENO) < 0) ::_exit(97);
            std::vector<char*> argv{const_cast<char*>(WS_CLI_PATH)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(WS_CLI_PATH, argv.data());
            ::_exit(98);
        }
    }
    // Reaps the child if no one did, so a case that stops early leaves no zombie process.
    ~TBackgroundCli() {
        if (pid_ > 0 && !waited_) Wait();
    }
    // Blocks unless Ended() already reaped the child, in which case the status saved there is
    // used. exitCode is set only for a normal exit, and both output files are read either way.
    CliRun Wait() {
        CliRun r;
        int status = status_;
        if (!waited_ && ::waitpid(pid_, &status, 0) != pid_) status = -1;
        if (status != -1 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        waited_ = true;
        r.out = wstest::ReadAll(out_);
        r.err = wstest::ReadAll(err_);
        return r;
    }
    pid_t Pid() const { return pid_; }
    // Whether the process has ended (then it did not wait for the lock).
    bool Ended() {
        // Polls without blocking; a reaped status must be stored here, because a later waitpid on
        // the same pid would fail.
        int status = 0;
        if (waited_) return true;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            waited_ = true;
            status_ = status;
            return true;
        }
        return false;
    }

private:
    fs::path out_, err_;
    pid_t pid_ = -1;
    bool waited_ = false;
    int status_ = -1;  // when reaped by Ended()
};

// Number of processes waiting for an flock on the file (the "->" lines of /proc/locks).
int WaitersOn(const fs::path& lockFile) {
    // Returns 0 until the lock file exists. /proc/locks names a file as major:minor:inode, so the
    // inode is matched with a leading colon and a trailing space, which keeps 12 from matching
    // 123; blocked requests are the lines with "->".
    struct stat st {};
    if (::stat(lockFile.c_str(), &st) != 0) return 0;
    std::ifstream locks("/proc/locks");
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    int waiting = 0;
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) ++waiting;
    return waiting;
}

// Holds the lock of file until both processes wait for it, then lets go. False when a process ended
// without waiting (it then failed before it came to save).
bool ReleaseWhenBothWait(std::optional<TFileLock>& held, const fs::path& file, TBackgroundCli& a, TBackgroundCli& b) {
    const fs::path lockFile = TFileLock::LockFileFor(file);
    // Polls with yield and no time limit; only both runs waiting or one ending leaves the loop.
    while (WaitersOn(lockFile) < 2) {
        if (a.Ended() || b.Ended()) {
            // Letting go before returning lets a run still blocked finish, so the Wait calls that
            // follow do not hang.
            held.reset();
            return false;
        }
        std::this_thread::yield();
    }
    // Both runs now wait, and dropping the lock lets them take it one after the other, in an order
    // the test does not control.
    held.reset();
    return true;
}

// SetUp makes a 40-point Sample.DAT in the test folder; projects and settings go under dir_/home,
// which every run gets through --home.
class ConcurrentSaves : public wstest::CliTest {
protected:
    ConcurrentSaves() : CliTest("cli_concurrent") {}
    void SetUp() override {
        dat_ = dir_ / "Sample.DAT";
        ASSERT_EQ(Cli("make-sample " + wstest::Quote(dat_.string()) + " --points 40 --channels temp,depth").exitCode, 0);
    }
    fs::path NewProject(const std::string& name) {
        const CliRun r = Cli("new-project " + wstest::Quote(dat_.string()) + " --name " + name + " --home " +
                             wstest::Quote(Home().string()));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Returns the .SFP path new-project is expected to create,
        // <home>/Projects/SFP/<name>/<name>.SFP, without checking that it exists.
        return Home() / "Projects" / "SFP" / name / (name + ".SFP");
    }
    fs::path Home() const { return dir_ / "home"; }
    // Loads a fresh project from disk each time, so the list shows what the two processes wrote.
    std::vector<std::string> Listed(const fs::path& sfp) {
        TProjectEnvironment env;
        TSingleFileProject p(env);
        p.Load(sfp);
        std::vector<std::string> files;
        for (int32_t i = 0; i < p.FileCount(); ++i) files.push_back(p.File(i));
        return files;
    }
    fs::path dat_;
};

TEST_F(ConcurrentSaves, TwoRunsAtOnceKeepBothChangesOrOneFailsCleanly) {
    const std::string dat = dat_.string();
    struct Case {
        const char* what;
        // The file whose lock both runs wait for, made ready before they start.
        std::function<fs::path()> prepare;
        std::vector<std::string> first, second;
        // Checks once both ended.
        std::function<void(const fs::path& file, const CliRun& a, const CliRun& b)> check;
    };
    // In each case either both runs succeed and both changes survive, or exactly one fails with an
    // "already exists" error and the winner's result stays.
    const Case cases[] = {
        {"two charts into one project",
         [&] { return NewProject("Two"); },
         {"signal", (Home() / "Projects/SFP/Two/Two.SFP").string(), "-o", "A.SDX"},
         {"signal", (Home() / "Projects/SFP/Two/Two.SFP").string(), "-o", "B.SDX"},
         [&](const fs::path& sfp, const CliRun& a, const CliRun& b) {
             EXPECT_EQ(a.exitCode, 0) << a.err;
             EXPECT_EQ(b.exitCode, 0) << b.err;
             // Listed in the order the runs got the lock, which either may win.
             std::vector<std::string> files = Listed(sfp);
             ASSERT_EQ(files.size(), 3u);
             // Sample.DAT, added by new-project, stays first; only the two new charts may come in
             // either order.
             EXPECT_EQ(files[0], "Sample.DAT");
             std::sort(files.begin() + 1, files.end());
             EXPECT_EQ(files, (std::vector<std::string>{"Sample.DAT", "A.SDX", "B.SDX"}));
         }},
        {"two charts under new names into one project",
         [&] { return NewProject("Names"); },
         {"signal", (Home() / "Projects/SFP/Names/Names.SFP").string()},
         {"signal", (Home() / "Projects/SFP/Names/Names.SFP").string()},
         [&](const fs::path& sfp, const CliRun& a, const CliRun& b) {
             EXPECT_EQ(a.exitCode, 0) << a.err;
             EXPECT_EQ(b.exitCode, 0) << b.err;
             const auto files = Listed(sfp);
             ASSERT_EQ(files.size(), 3u);
             EXPECT_NE(files[1], files[2]);  // two names, not one chart written twice
             for (const auto& f : files) EXPECT_TRUE(fs::is_regular_file(sfp.parent_path() / f)) << f;
         }},
        {"one chart name twice",
         [&] { return NewProject("Same"); },
         {"signal", (Home() / "Projects/SFP/Same/Same.SFP").string(), "-o", "A.SDX"},
         {"signal", (Home() / "Projects/SFP/Same/Same.SFP").string(), "-o", "A.SDX", "--signal", "1"},
         [&](const fs::path& sfp, const CliRun& a, const CliRun& b) {
             // A bool adds as 0 or 1, so the sum is 1 only when exactly one run succeeded.
             EXPECT_EQ((a.exitCode == 0) + (b.exitCode == 0), 1) << a.err << b.err;
             const CliRun& loser = a.exitCode == 0 ? b : a;
             EXPECT_EQ(loser.exitCode, 1);
             EXPECT_NE(loser.err.find("File already exists"), std::string::npos) << loser.err;
             EXPECT_EQ(Listed(sfp), (std::vector<std::string>{"Sample.DAT", "A.SDX"}));
         }},
        {"one new project name twice",
         [&] {
             fs::create_directories(Home() / "Projects" / "SFP");
             // Only the parent folder is made; Twin must not exist yet, so both runs try to create
             // it.
             return Home() / "Projects" / "SFP" / "Twin";  // the lock beside the project's folder
         },
         {"new-project", dat, "--name", "Twin", "--description", "first", "--home", Home().string()},
         {"new-project", dat, "--name", "Twin", "--description", "second", "--home", Home().string()},
         [&](const fs::path& folder, const CliRun& a, const CliRun& b) {
             EXPECT_EQ((a.exitCode == 0) + (b.exitCode == 0), 1) << a.err << b.err;
             const CliRun& loser = a.exitCode == 0 ? b : a;
             EXPECT_NE(loser.err.find("Project already exists"), std::string::npos) << loser.err;
             TProjectEnvironment env;
             TSingleFileProject p(env);
             p.Load(folder / "Twin.SFP");
             EXPECT_EQ(p.Comments, a.exitCode == 0 ? "first" : "second");  // the winner's, not replaced
         }},
        {"two level templates into one settings file",
         [&] {
             fs::create_directories(Home() / "settings");
             wstest::WriteAll(Home() / "settings" / "wavesifter.ini", "[GUI]\r\nUseAlias=1\r\n");
             return Home() / "settings" / "wavesifter.ini";
         },
         {"events", dat, "--levels", "0:3,3:10", "--save-template", "Warm", "--home", Home().string(), "-o",
          (dir_ / "a.ESX").string()},
         {"events", dat, "--levels", "0:5,5:10", "--save-template", "Cold", "--home", Home().string(), "-o",
          (dir_ / "b.ESX").string()},
         [&](const fs::path& ini, const CliRun& a, const CliRun& b) {
             EXPECT_EQ(a.exitCode, 0) << a.err;
             EXPECT_EQ(b.exitCode, 0) << b.err;
             const std::string text = wstest::ReadAll(ini);
             // Both level lists hold two ranges, so each template is expected as its name followed
             // by =2.
             EXPECT_NE(text.find("Warm=2"), std::string::npos) << text;
             EXPECT_NE(text.find("Cold=2"), std::string::npos) << text;
             // UseAlias=1 was in the file before the runs, so finding it shows neither save
             // replaced the file with only its own template.
             EXPECT_NE(text.find("UseAlias=1"), std::string::npos) << text;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = c.prepare();
        // The test takes the lock before either process starts, so neither can save until
        // ReleaseWhenBothWait lets go; the optional lets that function release it through reset.
        std::optional<TFileLock> held(std::in_place, file);
        TBackgroundCli a(dir_, "a", c.first), b(dir_, "b", c.second);
        const bool bothWaited = ReleaseWhenBothWait(held, file, a, b);
        // Both runs are waited for before the assertion, so a failed case still reaps its
        // processes and can print their stderr.
        const CliRun ra = a.Wait(), rb = b.Wait();
        ASSERT_TRUE(bothWaited) << "a run ended before it came to save:\n" << ra.err << rb.err;
        c.check(file, ra, rb);
    }
}

} // namespace
} // namespace ws
