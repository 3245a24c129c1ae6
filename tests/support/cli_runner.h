#pragma once
// Runs wavesifter-cli as a separate process, as a user would, for the command-line tests: a fixture
// with a fresh temporary folder that captures both output streams of every run, and a run that is
// interrupted as Ctrl-C does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace wstest {

struct CliRun {
    int exitCode = -1;
    std::string out, err;
};

// Single-quoted for the shell, inner quotes escaped.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string Slurp(const std::filesystem::path& p) { return ReadAll(p); }

class CliTest : public ::testing::Test {
protected:
    // How each run starts: as it is, inside the temporary folder, or with a settings folder of its own
    // there so that no run reads or writes the user's.
    enum class Start { AsIs, InFolder, OwnHome };
    // prefix names the temporary folder.
    explicit CliTest(const std::string& prefix, Start start = Start::AsIs)
        : tmp_(prefix), dir_(tmp_.path()), start_(start) {}

    // Runs the tool with the arguments (already quoted).
    CliRun Cli(const std::string& args) {
        const auto out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        const std::string cmd = Prelude() + Quote(WS_CLI_PATH) + " " + args + " >" + Quote(out.string()) + " 2>" +
                                Quote(err.string());
        const int status = std::system(cmd.c_str());
        CliRun r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }
    // Runs the tool inside the temporary folder with the arguments (not quoted) and interrupts it the
    // way Ctrl-C does once its error output contains `when`; only the error output is kept.
    // `interrupted` says whether the text came before the tool ended.
    struct InterruptedRun : CliRun {
        bool interrupted = false;
    };
    InterruptedRun CliInterruptedWhen(const std::vector<std::string>& args, const std::string& when) {
        InterruptedRun r;
        int errPipe[2];
        if (::pipe(errPipe) != 0) return r;
        const pid_t pid = ::fork();
        if (pid < 0) return r;
        if (pid == 0) {
            ::dup2(errPipe[1], STDERR_FILENO);
            ::close(errPipe[0]);
            if (::chdir(dir_.c_str()) != 0) ::_exit(99);
            std::vector<char*> argv{const_cast<char*>(WS_CLI_PATH)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(WS_CLI_PATH, argv.data());
            ::_exit(98);
        }
        ::close(errPipe[1]);
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(errPipe[0], buffer, sizeof buffer);
            if (got <= 0) break;
            r.err.append(buffer, static_cast<size_t>(got));
            if (!r.interrupted && r.err.find(when) != std::string::npos) {
                ::kill(pid, SIGINT);
                r.interrupted = true;
            }
        }
        ::close(errPipe[0]);
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        return r;
    }
    // A file of the temporary folder, quoted.
    std::string P(const std::string& name) const { return Quote((dir_ / name).string()); }

private:
    TempDir tmp_;

protected:
    const std::filesystem::path dir_;

private:
    std::string Prelude() const {
        switch (start_) {
            case Start::InFolder: return "cd " + Quote(dir_.string()) + " && ";
            case Start::OwnHome: return "WAVESIFTER_HOME=" + Quote((dir_ / "home").string()) + " ";
            case Start::AsIs: break;
        }
        return {};
    }
    Start start_;
};

} // namespace wstest
