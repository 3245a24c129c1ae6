#include "core/file_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "core/errors.h"
#include "core/ini_file.h"
#include "core/program_settings.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

namespace fs = std::filesystem;
using wstest::ReadAll;
using wstest::TempDir;
using wstest::WriteAll;

TEST(FileLock, ExcludesOtherProcessesIsReentrantAndLeavesNoLockFile) {
    TempDir dir("lock");
    const fs::path file = dir / "data.ini";
    EXPECT_EQ(TFileLock::LockFileFor(file), dir / ".data.ini.lock");
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    {
        std::optional<TFileLock> outer(std::in_place, file);
        { TFileLock inner(file); }  // the same thread again: no wait, and the lock stays
        EXPECT_TRUE(fs::exists(TFileLock::LockFileFor(file)));
        const pid_t pid = ::fork();
        if (pid == 0) {
            char go = 0;
            if (::read(toChild[0], &go, 1) != 1) ::_exit(2);
            bool told = false;
            {
                TFileLock theirs(file);  // waits for the parent
                const char got = 'L';
                told = ::write(fromChild[1], &got, 1) == 1;
            }
            ::_exit(told ? 0 : 3);
        }
        ::close(fromChild[1]);
        ASSERT_EQ(::write(toChild[1], "g", 1), 1);
        // The child cannot have the lock while we hold it: its answer only comes after we let go.
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fromChild[0], &set);
        timeval none{0, 0};
        EXPECT_EQ(::select(fromChild[0] + 1, &set, nullptr, nullptr, &none), 0);
        outer.reset();  // the child then has it and reports
        char got = 0;
        EXPECT_EQ(::read(fromChild[0], &got, 1), 1);
        EXPECT_EQ(got, 'L');
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_FALSE(fs::exists(TFileLock::LockFileFor(file)));
    const std::string why = [&] {
        try {
            TFileLock nowhere(dir / "missing" / "x.ini");
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    }();
    EXPECT_NE(why.find((dir / "missing").string()), std::string::npos) << why;
}

// Two holders of one settings file, as two programs: each read it, each changes it, each saves.
TEST(FileLock, TwoHoldersOfOneSettingsFileKeepBothChanges) {
    struct Case {
        const char* what;
        std::function<void(TIniFile&)> first, second;
        std::vector<std::string> expected;  // parts of the file written last
    } cases[] = {
        {"keys of two sections",
         [](TIniFile& i) { i.WriteString("A", "one", "1"); },
         [](TIniFile& i) { i.WriteString("B", "two", "2"); },
         {"[A]\r\none=1\r\n", "[B]\r\ntwo=2\r\n", "[Keep]\r\nk=v\r\n"}},
        {"a deleted key and a new one",
         [](TIniFile& i) { i.DeleteKey("Keep", "k"); },
         [](TIniFile& i) { i.WriteString("Keep", "n", "new"); },
         {"[Keep]\r\nn=new\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("ini-merge");
        const fs::path file = dir / "settings.ini";
        WriteAll(file, "[Keep]\r\nk=v\r\n");
        TIniFile one(file), two(file);
        c.first(one);
        one.Save();
        c.second(two);
        two.Save();
        const std::string text = ReadAll(file);
        for (const auto& part : c.expected) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
        EXPECT_EQ(two.ToBytes(), text);  // the holder now has what was written
    }

    // Level templates and recent projects of two program runs both stay.
    TempDir dir("settings-merge");
    const fs::path ini = dir / "settings" / "wavesifter.ini";
    TProgramSettings one(dir.path()), two(dir.path());
    one.AddLevelTemplate({{0, 3}, {3, 10}, 2, "warm water", "Warm"});
    one.Save();
    two.AddLevelTemplate({{0, 5}, {5, 10}, 2, "cold water", "Cold"});
    two.AddRecentProject("/p/Two.SFP");
    TProgramSettings after(dir.path());
    ASSERT_EQ(after.LevelTemplateCount(), 2);
    EXPECT_EQ(after.GetLevelTemplate(0).Name, "Warm");
    EXPECT_EQ(after.GetLevelTemplate(1).Name, "Cold");
    EXPECT_EQ(after.RecentProjects(), std::vector<std::string>{"/p/Two.SFP"});
    EXPECT_EQ(two.LevelTemplateCount(), 2);
}

} // namespace
} // namespace ws
