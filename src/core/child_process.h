#pragma once
// Runs an external program without a shell and without letting it hang us: the arguments go as a
// vector, standard input is /dev/null, both output pipes are drained while it runs (their last bytes
// kept), no other descriptor is inherited, TZ is UTC, and the program gets its own process group so a
// time-out or a cancel ends everything it started.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace ws {

struct TChildProcessRequest {
    std::filesystem::path Program;       // absolute, or a bare name looked up on PATH
    std::vector<std::string> Arguments;  // after the program name, passed byte for byte
    double TimeoutSeconds = 0;           // <= 0: no time limit
    const std::atomic<bool>* Cancel = nullptr;  // set from another thread to end the run
    size_t KeepBytes = 64 * 1024;        // how much of the end of each output stream is kept
    // "NAME=VALUE" entries set for the child over the inherited ones (TZ stays UTC).
    std::vector<std::string> Environment;
};

struct TChildProcessResult {
    bool Exited = false;      // ended by itself with ExitCode
    int ExitCode = -1;
    bool Signalled = false;   // ended by TermSignal (ours or another's)
    int TermSignal = 0;
    bool TimedOut = false;    // we ended it at the time limit
    bool Cancelled = false;   // we ended it on the cancel flag
    std::string StdoutTail;   // the last KeepBytes bytes written to standard output
    std::string StderrTail;
    size_t StdoutBytes = 0;   // everything it wrote, counted
    size_t StderrBytes = 0;
};

// Starts the program and waits for it and its whole process group to end. ws::Error "Unable to start
// "PROGRAM"" with the reason when it cannot be started (missing, not executable).
TChildProcessResult RunChildProcess(const TChildProcessRequest& request);

// The program's absolute path: itself when it holds a '/', else the first executable match on PATH;
// empty when there is none.
std::filesystem::path FindProgramOnPath(const std::string& name);

} // namespace ws
