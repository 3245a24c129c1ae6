#pragma once
// An exclusive advisory lock for a file that is read, changed and saved again. The lock is an flock on
// ".NAME.lock" beside the file; the file itself cannot carry it because saving replaces it by rename.
// Every program and thread that follows the rule waits here, so two saves of one file never interleave.
//
// The lock file is removed when the outermost holder lets go (so folders stay clean); a waiter that got
// the lock on a removed lock file notices (the name points at another file or none) and tries again.
// Within a process the lock is reentrant on its thread and excludes other threads.
#include <filesystem>
#include <string>

namespace ws {

class TFileLock {
public:
    // Waits until the lock on file is ours; ws::Error (naming the lock file and the reason) when the lock
    // file cannot be created, e.g. in a folder without write permission.
    explicit TFileLock(const std::filesystem::path& file);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // ".NAME.lock" beside file.
    static std::filesystem::path LockFileFor(const std::filesystem::path& file);

private:
    std::string key_;
};

} // namespace ws
