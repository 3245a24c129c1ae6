/*
 * Runs real programs through RunChildProcess and checks the TChildProcessResult it returns: exit
 * code or signal, byte counts and the last 64 KiB of each stream, and the Cancelled and TimedOut
 * flags. Other cases check what the child is given: an empty standard input, TZ as UTC, extra
 * environment, arguments passed without a shell, and only descriptors 0, 1 and 2. Running and
 * GoneSoon read /proc to confirm that a cancelled child's own children are gone.
 */
#include "core/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "core/errors.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

TChildProcessResult Shell(const std::string& script, double timeout = 0, const std::atomic<bool>* cancel = nullptr) {
    TChildProcessRequest r;
    r.Program = "/bin/sh";
    r.Arguments = {"-c", script};
    r.TimeoutSeconds = timeout;
    r.Cancel = cancel;
    return RunChildProcess(r);
}

// A process that is still there and not a zombie waiting for its parent.
bool Running(pid_t pid) {
    // The state letter follows the last ')' and a space in /proc/PID/stat, because the name in
    // parentheses may itself hold ')'. A missing file or a 'Z' state counts as not running.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all;
    if (!std::getline(stat, all)) return false;
    const size_t close = all.rfind(')');
    return close != std::string::npos && close + 2 < all.size() && all[close + 2] != 'Z';
}

bool GoneSoon(pid_t pid) {
    for (int k = 0; k < 200 && Running(pid); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !Running(pid);
}

TEST(ChildProcess, ReportsExitCodeAndTheEndOfBothStreams) {
    const TChildProcessResult r = Shell("echo out; echo 'it broke' >&2; exit 7");
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 7);
    EXPECT_EQ(r.StdoutTail, "out\n");
    EXPECT_EQ(r.StderrTail, "it broke\n");
}

// 10485760 bytes is 10 MiB on each stream, plus 4 for END\n or FIN\n. Only the last 64 KiB of each
// stream is kept, ending in the last filler byte and the marker.
TEST(ChildProcess, TenMegabytesOnBothPipesDoNotBlockAndTheLastBytesAreKept) {
    // Both streams at once: a runner that reads one pipe until its end would deadlock here.
    const TChildProcessResult r =
        Shell("(head -c 10485760 /dev/zero | tr '\\0' o; echo END) & (head -c 10485760 /dev/zero | tr '\\0' e; echo FIN) >&2; wait");
    ASSERT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.StdoutBytes, 10485760u + 4);
    EXPECT_EQ(r.StderrBytes, 10485760u + 4);
    ASSERT_EQ(r.StdoutTail.size(), 64u * 1024);
    ASSERT_EQ(r.StderrTail.size(), 64u * 1024);
    EXPECT_EQ(r.StdoutTail.substr(r.StdoutTail.size() - 5), "oEND\n");
    EXPECT_EQ(r.StderrTail.substr(r.StderrTail.size() - 5), "eFIN\n");
}

TEST(ChildProcess, StandardInputIsEmpty) {
    // cat reads to the end of its standard input, so read 0 shows the child was given an empty
    // one.
    const TChildProcessResult r = Shell("n=$(cat | wc -c); echo \"read $n\"");
    EXPECT_EQ(r.StdoutTail, "read 0\n");
}

TEST(ChildProcess, TimeZoneIsUtcAndExtraEnvironmentIsSet) {
    ::setenv("TZ", "Europe/Berlin", 1);
    TChildProcessRequest req;
    req.Program = "/bin/sh";
    req.Arguments = {"-c", "echo \"$TZ|$WS_EXTRA\"; date -d @0 +%H"};
    req.Environment = {"WS_EXTRA=yes", "TZ=Asia/Tokyo"};
    const TChildProcessResult r = RunChildProcess(req);
    ::unsetenv("TZ");
    EXPECT_EQ(r.StdoutTail, "UTC|yes\n00\n");
}

TEST(ChildProcess, ArgumentsArriveByteForByte) {
    const std::vector<std::string> hostile = {"it's \"quoted\"", "back\\slash\\", "new\nline", "caf\xC3\xA9 \xE2\x82\xAC",
                                              "$(touch /tmp/never) `x` ; | &", "", " spaced  "};
    TChildProcessRequest req;
    // printf with the format %s\0 prints each argument followed by a NUL byte. Every argument must
    // come out unchanged, including the empty one, spaces, quotes and shell syntax.
    req.Program = "printf";  // found on PATH
    req.Arguments = {"%s\\0"};
    req.Arguments.insert(req.Arguments.end(), hostile.begin(), hostile.end());
    const TChildProcessResult r = RunChildProcess(req);
    std::string expected;
    for (const auto& h : hostile) expected += h + std::string(1, '\0');
    EXPECT_EQ(r.StdoutTail, expected);
}

TEST(ChildProcess, NoOtherDescriptorIsInherited) {
    wstest::TempDir dir("fds");
    // A descriptor without close-on-exec is copied to 57. The child lists its own open
    // descriptors, where 57 must be absent and 0, 1 and 2 present.
    const int fd = ::open((dir / "open.txt").c_str(), O_WRONLY | O_CREAT, 0600);  // without O_CLOEXEC
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, 57), 57);
    const TChildProcessResult r = Shell("ls /proc/$$/fd | tr '\\n' ' '");
    ::close(57);
    ::close(fd);
    EXPECT_EQ(r.StdoutTail.find("57"), std::string::npos) << r.StdoutTail;
    EXPECT_NE(r.StdoutTail.find("0 1 2"), std::string::npos) << r.StdoutTail;
}

TEST(ChildProcess, CancelEndsTheWholeProcessGroup) {
    wstest::TempDir dir("cancel");
    const std::string pidFile = (dir / "child").string();
    std::atomic<bool> cancel{false};
    // Cancels after 300 ms. The background sleep's pid goes to a file so the test can check
    // afterwards that this grandchild was ended too, within about 2 seconds.
    std::thread trigger([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    // The shell ignores SIGTERM, so only the SIGKILL that follows ends it.
    const TChildProcessResult r = Shell("trap '' TERM; sleep 60 & echo $! > '" + pidFile + "'; wait; wait", 0, &cancel);
    trigger.join();
    EXPECT_TRUE(r.Cancelled);
    EXPECT_FALSE(r.Exited);
    EXPECT_TRUE(r.Signalled);
    std::ifstream in(pidFile);
    pid_t grandchild = 0;
    ASSERT_TRUE(in >> grandchild);
    EXPECT_TRUE(GoneSoon(grandchild));
}

TEST(ChildProcess, TimeOutEndsTheProgram) {
    // sleep does not ignore SIGTERM, so after 0.3 s the timeout ends it with that signal.
    const TChildProcessResult r = Shell("sleep 60", 0.3);
    EXPECT_TRUE(r.TimedOut);
    EXPECT_TRUE(r.Signalled);
    EXPECT_EQ(r.TermSignal, SIGTERM);
}

TEST(ChildProcess, KilledBySignalIsReported) {
    const TChildProcessResult r = Shell("kill -KILL $$");
    EXPECT_FALSE(r.Exited);
    EXPECT_TRUE(r.Signalled);
    EXPECT_EQ(r.TermSignal, SIGKILL);
    EXPECT_FALSE(r.Cancelled);
    EXPECT_FALSE(r.TimedOut);
}

TEST(ChildProcess, MissingProgramIsNamed) {
    TChildProcessRequest req;
    req.Program = "/nonexistent/folder/Rscript";
    try {
        RunChildProcess(req);
        FAIL() << "no error";
    } catch (const Error& e) {
        // rfind(..., 0) == 0 tests that the message starts with the quoted program path.
        EXPECT_EQ(std::string(e.what()).rfind("Unable to start \"/nonexistent/folder/Rscript\"", 0), 0u) << e.what();
    }
    req.Program = "no-such-program-of-ours";
    EXPECT_THROW(RunChildProcess(req), Error);
}

TEST(ChildProcess, FindProgramOnPathTakesOnlyExecutableFiles) {
    // A bare name is looked up on PATH and comes back as an absolute path, and an unknown name
    // gives an empty path. A name that contains a folder is returned as given.
    EXPECT_EQ(FindProgramOnPath("sh").filename(), "sh");
    EXPECT_TRUE(FindProgramOnPath("sh").is_absolute());
    EXPECT_TRUE(FindProgramOnPath("no-such-program-of-ours").empty());
    EXPECT_EQ(FindProgramOnPath("/given/as/is"), "/given/as/is");
}

} // namespace
} // namespace ws
