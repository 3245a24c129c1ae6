/*
 * Works out where a save by rename may land and creates the temporary file beside it.
 * ResolveSaveTarget follows links to the final file and refuses anything that is not a writable
 * regular file. CreateSaveTemporary then first deletes temporaries of the same target left by
 * vanished processes, and opens a fresh one exclusively. SaveTemporaryName and
 * RemoveStaleSaveTemporaries both build names through TempPrefix, so the names they make and the
 * names they match always share one prefix.
 */
#include "core/save_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/errors.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempMark = ".wavesifter-tmp.";
constexpr size_t kMaxNameBytes = 255;
// Room for the mark, a process id and a "-N" suffix after NAME.
constexpr size_t kMaxStemBytes = kMaxNameBytes - 1 - 16 - 10 - 6;

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The name up to maxBytes, not cutting a UTF-8 sequence.
std::string Shortened(const std::string& name, size_t maxBytes) {
    if (name.size() <= maxBytes) return name;
    size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    return name.substr(0, n);
}

std::string TempPrefix(const std::string& targetName) { return "." + Shortened(targetName, kMaxStemBytes) + kTempMark; }

// Signal 0 only probes for the process. Only ESRCH counts as gone; EPERM means it lives under
// another user, so its file is kept. A PID of 0 or less is never treated as gone.
bool ProcessGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

} // namespace

TSaveTarget ResolveSaveTarget(const fs::path& path) {
    if (path.empty()) throw Error("Cannot write a file without a name");
    TSaveTarget target;
    target.Path = path;
    // Follow links to the file they finally name; a loop ends in an error.
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(target.Path.c_str(), &st) != 0) {
            if (errno == ENOENT) return target;  // a new file (or a dangling link's target)
            throw Error("Cannot write file " + Quoted(path) + ": " + std::strerror(errno));
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!S_ISREG(st.st_mode))
                throw Error("Cannot write file " + Quoted(target.Path) + ": it is " + KindOf(st.st_mode));
            // Root may write anything; a file without any write permission is still taken as protected.
            if (::access(target.Path.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0) {
                // errno from the failed access() when there is one, otherwise EACCES for the case
                // where only the mode bits refused.
                const int err = ::access(target.Path.c_str(), W_OK) != 0 ? errno : EACCES;
                throw Error("Cannot write file " + Quoted(target.Path) + ": it is write-protected (" +
                            std::strerror(err) + ")");
            }
            target.Exists = true;
            target.Mode = st.st_mode & 07777;
            return target;
        }
        // Forty hops is taken as a loop and reported as ELOOP.
        if (hops >= 40) throw Error("Cannot write file " + Quoted(path) + ": " + std::strerror(ELOOP));
        std::error_code ec;
        const fs::path next = fs::read_symlink(target.Path, ec);
        if (ec) throw Error("Cannot write file " + Quoted(path) + ": " + ec.message());
        // A relative link is resolved against the folder holding the link, not against the working
        // directory.
        target.Path = next.is_absolute() ? next : target.Path.parent_path() / next;
    }
}

std::string SaveTemporaryName(const std::string& targetName, long pid) {
    return TempPrefix(targetName) + std::to_string(pid);
}

void RemoveStaleSaveTemporaries(const fs::path& target) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = TempPrefix(target.filename().string());
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // PID, optionally followed by "-N".
        long pid = 0;
        size_t i = prefix.size();
        // The cap keeps pid from overflowing on long digit runs; such a number cannot name a live
        // process.
        for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 100000000000L; ++i)
            pid = pid * 10 + (name[i] - '0');
        // Skip when no digit follows the prefix, or when the digits are followed by anything but
        // end of name or '-'.
        if (i == prefix.size() || (i < name.size() && name[i] != '-')) continue;
        const fs::path file = dir / name;
        struct stat st {};
        // Only regular files are removed, so a link or folder that happens to match the pattern is
        // left alone.
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ProcessGone(pid)) ::unlink(file.c_str());
    }
    ::closedir(d);
}

int CreateSaveTemporary(const TSaveTarget& target, fs::path& temp) {
    static std::atomic<unsigned> counter{0};
    RemoveStaleSaveTemporaries(target.Path);
    const fs::path dir = target.Path.has_parent_path() ? target.Path.parent_path() : fs::path(".");
    const std::string base = SaveTemporaryName(target.Path.filename().string(), static_cast<long>(::getpid()));
    int fd = -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Another save of this process may be writing the same name at once: "-N" then tells them apart.
        temp = dir / (attempt == 0 ? base : base + "-" + std::to_string(counter.fetch_add(1) % 100000));
        // O_EXCL with O_NOFOLLOW fails on any existing name, including a planted link, instead of
        // reusing it.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        // Only EEXIST tries another name; any other error ends the loop and is reported below.
        if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) {
        // errno is saved first because the calls that build the message may change it.
        const int err = errno;
        temp.clear();
        throw Error("Cannot write file " + Quoted(target.Path) + ": " + std::strerror(err));
    }
    // A replaced file keeps its permissions.
    if (target.Exists) ::fchmod(fd, target.Mode);
    return fd;
}

} // namespace ws
