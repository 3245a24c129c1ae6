#pragma once
// Runs wavesifter-cli as a separate process without a test framework around it (the window tests
// compare what a dialog made with what the command line makes from the same settings).
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace wstest {

struct CliProcessRun {
    int exitCode = -1;
    std::string out, err;
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the tool with the arguments (already quoted); its output streams go to files in folder.
inline CliProcessRun RunCliProcess(const std::string& args, const std::filesystem::path& folder) {
    const auto out = folder / "cli-stdout.txt", err = folder / "cli-stderr.txt";
    const std::string cmd =
        ShellQuote(WS_CLI_PATH) + " " + args + " >" + ShellQuote(out.string()) + " 2>" + ShellQuote(err.string());
    const int status = std::system(cmd.c_str());
    CliProcessRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

} // namespace wstest
