/*
 * Starts an external program with posix_spawn and supervises it until it and its process group are
 * gone. RunChildProcess resolves the program with FindProgramOnPath and wires stdout and stderr
 * into non-blocking pipes. It then loops: poll the pipes, Drain each one into a bounded tail, ask
 * HasEnded whether the leader has exited, and advance a stage machine that escalates from SIGTERM
 * to SIGKILL on a cancel, a time-out or lingering descendants. The leader is reaped only after the
 * loop, so its group id stays valid for every signal sent during it.
 */
#include "core/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/errors.h"

extern char** environ;

namespace ws {

namespace {

using Clock = std::chrono::steady_clock;

// Closes a descriptor once, on every way out.
struct Fd {
    int fd = -1;
    ~Fd() { Close(); }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// The spawn file actions and attributes need an explicit init/destroy pair. These wrappers tie
// destroy to scope, so a throw after construction still releases them.
struct SpawnFileActions {
    posix_spawn_file_actions_t a;
    SpawnFileActions() { posix_spawn_file_actions_init(&a); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&a); }
};

struct SpawnAttributes {
    posix_spawnattr_t a;
    SpawnAttributes() { posix_spawnattr_init(&a); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&a); }
};

// Returns the part before the first '='; an entry without '=' is all name.
std::string_view EntryName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The parent's environment with the request's entries set and TZ replaced by UTC, so the child's clock
// texts are UTC.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
    // Entries whose names appear in extra are dropped here and appended afterwards, so each name
    // occurs once and the request's value wins. Any TZ, whether inherited or requested, gives way
    // to the final TZ=UTC.
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string_view name = EntryName(*e);
        if (name == "TZ") continue;
        bool replaced = false;
        for (const auto& x : extra) replaced = replaced || EntryName(x) == name;
        if (!replaced) env.emplace_back(*e);
    }
    for (const auto& x : extra)
        if (EntryName(x) != "TZ") env.push_back(x);
    env.emplace_back("TZ=UTC");
    return env;
}

// Between trims the tail holds at most 2*keep bytes. Example with keep 4: a tail of "abc" plus 3
// bytes makes 6, which is not above 8, so nothing is cut. A single read of keep bytes or more
// replaces the tail with just its last keep bytes. RunChildProcess trims to exactly keep at the
// end.
void AppendTail(std::string& tail, const char* data, size_t n, size_t keep) {
    if (keep == 0) return;
    if (n >= keep) {
        tail.assign(data + (n - keep), keep);
        return;
    }
    tail.append(data, n);
    // Trim only now and then, so a talkative child costs no quadratic copying.
    if (tail.size() > 2 * keep) tail.erase(0, tail.size() - keep);
}

// Reads what is waiting on fd; closes it at end of file.
void Drain(Fd& fd, std::string& tail, size_t& total, size_t keep, std::vector<char>& buffer) {
    for (;;) {
        const ssize_t n = ::read(fd.fd, buffer.data(), buffer.size());
        if (n > 0) {
            total += static_cast<size_t>(n);
            AppendTail(tail, buffer.data(), static_cast<size_t>(n), keep);
            // A short read means the pipe is empty for now. A full buffer may have more behind it,
            // so the loop reads again instead of waiting for the next poll.
            if (static_cast<size_t>(n) < buffer.size()) return;
            continue;
        }
        if (n == 0) {
            fd.Close();
            return;
        }
        if (errno == EINTR) continue;
        // This is how a non-blocking descriptor reports an empty pipe; it stays open for the next
        // round.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        // Any other read error is handled like end of file, so this pipe is no longer polled.
        fd.Close();
        return;
    }
}

// True when the child has ended; it stays a zombie (not reaped), so its pid and process-group id
// cannot be taken by another process while we may still signal the group.
bool HasEnded(pid_t pid) {
    siginfo_t info{};
    for (;;) {
        info.si_pid = 0;
        // WNOWAIT leaves the child unreaped. si_pid is cleared first so that a child that has not
        // ended reads as 0 and not as left-over data.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return info.si_pid == pid;
        // Any error other than EINTR counts as ended, so the supervising loop cannot wait forever
        // on a pid it cannot query.
        if (errno != EINTR) return true;
    }
}

} // namespace

std::filesystem::path FindProgramOnPath(const std::string& name) {
    if (name.empty()) return {};
    // A name holding a slash is returned as given, relative or not, without checking that it
    // exists; posix_spawn then reports any failure.
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    // Without PATH, a fixed list of system folders is searched.
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The loop runs while start <= size, so a trailing ':' still yields a last, empty entry, which
    // the check below skips.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir.front() != '/') continue;  // a relative PATH entry would depend on where we stand
        const std::string candidate = dir + "/" + name;
        struct stat st{};
        // Only a regular file this process may execute counts. A folder or a non-executable file
        // of that name lets the search go on to later PATH entries.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

TChildProcessResult RunChildProcess(const TChildProcessRequest& request) {
    const std::string program = request.Program.string();
    const std::filesystem::path resolved = FindProgramOnPath(program);
    if (resolved.empty()) throw Error("Unable to start \"" + program + "\": program not found");

    Fd outRead, outWrite, errRead, errWrite;
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) throw Error("Unable to start \"" + program + "\": " + std::strerror(errno));
    outRead.fd = p[0];
    outWrite.fd = p[1];
    if (::pipe2(p, O_CLOEXEC) != 0) throw Error("Unable to start \"" + program + "\": " + std::strerror(errno));
    errRead.fd = p[0];
    errWrite.fd = p[1];

    SpawnFileActions actions;
    // Standard input is /dev/null, so a program that reads it sees end of file at once instead of
    // blocking.
    posix_spawn_file_actions_addopen(&actions.a, 0, "/dev/null", O_RDONLY, 0);
    // dup2 gives the child copies at 1 and 2 without close-on-exec, while the original pipe
    // descriptors, opened with O_CLOEXEC, close at exec.
    posix_spawn_file_actions_adddup2(&actions.a, outWrite.fd, 1);
    posix_spawn_file_actions_adddup2(&actions.a, errWrite.fd, 2);
    // Whatever else is open here (project files, sockets of the workbench) stays ours.
    posix_spawn_file_actions_addclosefrom_np(&actions.a, 3);

    SpawnAttributes attributes;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // In the child these signals are reset to their default action and no signal is blocked, so
    // SIGTERM, SIGPIPE and the others act on it normally.
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes.a, &none);
    posix_spawnattr_setsigdefault(&attributes.a, &defaults);
    // Process group 0 makes the child the leader of a new group whose id is its pid, which is why
    // endGroup signals -pid.
    posix_spawnattr_setpgroup(&attributes.a, 0);
    posix_spawnattr_setflags(&attributes.a, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> args;
    args.reserve(request.Arguments.size() + 1);
    args.push_back(program);
    args.insert(args.end(), request.Arguments.begin(), request.Arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = ChildEnvironment(request.Environment);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, resolved.c_str(), &actions.a, &attributes.a, argv.data(), envp.data());
    if (rc != 0) throw Error("Unable to start \"" + program + "\": " + std::strerror(rc));
    // The parent must close its copies of the write ends, or the read ends would never reach end
    // of file after the child exits.
    outWrite.Close();
    errWrite.Close();
    ::fcntl(outRead.fd, F_SETFL, ::fcntl(outRead.fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(errRead.fd, F_SETFL, ::fcntl(errRead.fd, F_GETFL) | O_NONBLOCK);

    TChildProcessResult result;
    std::vector<char> buffer(64 * 1024);
    const auto started = Clock::now();
    const bool limited = request.TimeoutSeconds > 0;
    // Without a limit the deadline is set from 0 and never consulted, because limited is false.
    const auto deadline = started + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(limited ? request.TimeoutSeconds : 0));
    // Running may move to Terminated (on cancel or time-out) or to LeaderEnded (leader exited with
    // pipes still open). Both of those move to Killed once their grace period runs out.
    enum class Stage { Running, Terminated, Killed, LeaderEnded } stage = Stage::Running;
    Clock::time_point stageSince = started;
    bool ended = false;

    auto endGroup = [&](int signal) { ::kill(-pid, signal); };

    for (;;) {
        pollfd fds[2];
        nfds_t n = 0;
        if (outRead.fd >= 0) fds[n++] = {outRead.fd, POLLIN, 0};
        if (errRead.fd >= 0) fds[n++] = {errRead.fd, POLLIN, 0};
        if (n > 0) {
            // poll waits at most 50 ms, so the cancel flag and the deadline are checked about that
            // often even when the child is silent.
            const int r = ::poll(fds, n, 50);
            if (r < 0 && errno != EINTR) break;
            if (outRead.fd >= 0) Drain(outRead, result.StdoutTail, result.StdoutBytes, request.KeepBytes, buffer);
            if (errRead.fd >= 0) Drain(errRead, result.StderrTail, result.StderrBytes, request.KeepBytes, buffer);
        } else if (!ended) {
            ::usleep(20 * 1000);
        }
        if (!ended) ended = HasEnded(pid);
        const bool pipesClosed = outRead.fd < 0 && errRead.fd < 0;
        const auto now = Clock::now();
        if (stage == Stage::Running) {
            // This is the normal end: the leader has exited and every writer has closed the pipes,
            // so no signal is sent.
            if (ended && pipesClosed) break;
            if (ended) {
                // The program is done but something it started still holds the pipes: give it a moment.
                stage = Stage::LeaderEnded;
                stageSince = now;
            } else if (request.Cancel != nullptr && request.Cancel->load()) {
                result.Cancelled = true;
                endGroup(SIGTERM);
                stage = Stage::Terminated;
                stageSince = now;
            } else if (limited && now >= deadline) {
                result.TimedOut = true;
                endGroup(SIGTERM);
                stage = Stage::Terminated;
                stageSince = now;
            }
        } else if (stage == Stage::LeaderEnded) {
            if (pipesClosed) break;
            // Descendants that keep the pipes open get one second before the whole group is
            // killed.
            if (now - stageSince > std::chrono::seconds(1)) {
                endGroup(SIGKILL);
                stage = Stage::Killed;
                stageSince = now;
            }
        } else if (stage == Stage::Terminated) {
            if (ended && pipesClosed) break;
            // SIGTERM gets two seconds. If the leader has not ended or the pipes are still open
            // after that, the group gets SIGKILL.
            if (now - stageSince > std::chrono::seconds(2)) {
                endGroup(SIGKILL);
                stage = Stage::Killed;
                stageSince = now;
            }
        } else {  // Killed: nothing can hold on any more; stop reading after a last grace.
            // After SIGKILL the loop stops once the leader has ended and either the pipes have
            // closed or two more seconds have passed. Output held open by a process the signal did
            // not reach therefore cannot stall it.
            if (ended && (pipesClosed || now - stageSince > std::chrono::seconds(2))) break;
        }
    }
    // Whatever of the group is left goes with the leader, and the leader is reaped.
    if (stage != Stage::Running) endGroup(SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.Exited = true;
        result.ExitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.Signalled = true;
        result.TermSignal = WTERMSIG(status);
    }
    // AppendTail lets the tails grow to twice KeepBytes between trims, so the final trim brings
    // each one to exactly KeepBytes.
    if (result.StdoutTail.size() > request.KeepBytes)
        result.StdoutTail.erase(0, result.StdoutTail.size() - request.KeepBytes);
    if (result.StderrTail.size() > request.KeepBytes)
        result.StderrTail.erase(0, result.StderrTail.size() - request.KeepBytes);
    return result;
}

} // namespace ws
