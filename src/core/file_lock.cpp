#include "core/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "core/errors.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// The locks this process holds, by lock file. flock locks belong to an open file, so a second open in
// the same process would wait for itself: nested and concurrent users share one entry instead.
struct THeld {
    pid_t pid = 0;  // a child made by fork inherits the table but not the right to the lock
    int fd = -1;
    std::thread::id owner;
    int depth = 0;
};

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::condition_variable& RegistryChanged() {
    static std::condition_variable cv;
    return cv;
}
std::map<std::string, THeld>& Registry() {
    static std::map<std::string, THeld> held;
    return held;
}

// Opens and locks the lock file; retries while the name no longer leads to the file we locked (its
// holder removed it on release).
int AcquireOnDisk(const fs::path& lockFile) {
    for (;;) {
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            const int err = errno;
            throw Error("Cannot lock \"" + lockFile.parent_path().string() + "\" for saving (lock file \"" +
                        lockFile.filename().string() + "\"): " + std::strerror(err));
        }
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw Error("Cannot lock \"" + lockFile.string() + "\": " + std::strerror(err));
        }
        struct stat mine {}, named {};
        if (::fstat(fd, &mine) == 0 && ::stat(lockFile.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
            mine.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
}

} // namespace

fs::path TFileLock::LockFileFor(const fs::path& file) {
    // One lock per file, however it is reached: through links the lock lies beside the file itself.
    std::error_code ec;
    fs::path absolute = fs::weakly_canonical(fs::absolute(file), ec);
    if (ec) absolute = fs::absolute(file).lexically_normal();
    return absolute.parent_path() / ("." + absolute.filename().string() + ".lock");
}

TFileLock::TFileLock(const fs::path& file) {
    if (file.empty()) throw Error("Cannot lock a file without a name");
    const fs::path lockFile = LockFileFor(file);
    key_ = lockFile.string();
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock guard(RegistryMutex());
    auto& held = Registry();
    for (;;) {
        auto it = held.find(key_);
        if (it != held.end() && it->second.pid != ::getpid()) {
            if (it->second.fd >= 0) ::close(it->second.fd);  // the parent's lock stays the parent's
            held.erase(it);
            continue;
        }
        if (it == held.end()) break;
        if (it->second.owner == me) {
            ++it->second.depth;
            return;
        }
        RegistryChanged().wait(guard);
    }
    // Reserve the entry so other threads of this process wait in the registry, not on the file.
    held[key_] = THeld{::getpid(), -1, me, 1};
    guard.unlock();
    int fd = -1;
    try {
        fd = AcquireOnDisk(lockFile);
    } catch (...) {
        guard.lock();
        held.erase(key_);
        RegistryChanged().notify_all();
        throw;
    }
    guard.lock();
    held[key_].fd = fd;
}

TFileLock::~TFileLock() {
    std::lock_guard guard(RegistryMutex());
    auto& held = Registry();
    auto it = held.find(key_);
    if (it == held.end() || it->second.pid != ::getpid()) return;
    if (--it->second.depth > 0) return;
    // Remove the name while still holding the lock: a waiter then sees its file is gone and retries.
    ::unlink(key_.c_str());
    ::close(it->second.fd);
    held.erase(it);
    RegistryChanged().notify_all();
}

} // namespace ws
