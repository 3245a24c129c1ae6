/*
 * Installs a file by writing it to a hidden temporary in the target's folder and renaming it over
 * the target. TPendingInstall creates the temporary, and Write appends bytes while keeping a
 * running SHA-256 and size. Commit sets the mode and date, keeps the previous file as .old and
 * renames. Discard, which the destructor also runs, removes the temporary unless Commit finished.
 * Two helpers convert between modification times and TDateTime day numbers.
 */
#include "services/file_installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "core/errors.h"

namespace ws {

namespace fs = std::filesystem;

namespace {
constexpr double UnixEpochDay = 25569.0;  // 1970-01-01 as a day number

// Reads errno, so callers take it before any other call can change it, as Commit does before
// Discard.
std::string Reason() { return std::strerror(errno); }

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

bool IsWritableFolder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Returns 0 when the file cannot be stat'ed; nanoseconds are kept as a fraction of a day.
TDateTime FileDayNumber(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return 0;
    return UnixEpochDay + (double(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9) / SecsPerDay;
}

void SetFileDayNumber(const fs::path& file, TDateTime date) {
    const double seconds = (date - UnixEpochDay) * SecsPerDay;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    // floor keeps tv_nsec non-negative: -0.5 seconds gives tv_sec -1 and tv_nsec 500000000.
    times[1].tv_sec = time_t(std::floor(seconds));
    times[1].tv_nsec = long((seconds - std::floor(seconds)) * 1e9);
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

TPendingInstall::TPendingInstall(fs::path target) : target_(std::move(target)) {
    const fs::path folder = target_.parent_path();
    if (!IsWritableFolder(folder))
        throw Error("The folder " + folder.string() + " cannot be written, so " + target_.filename().string() +
                    " is not installed");
    std::string tmpl = (folder / ("." + target_.filename().string() + ".XXXXXX.part")).string();
    // The 5 is the length of the ".part" suffix, so mkostemps replaces the six X before it.
    fd_ = ::mkostemps(tmpl.data(), 5, O_CLOEXEC);
    if (fd_ < 0) throw Error("Cannot create a temporary file in " + folder.string() + ": " + Reason());
    // temp_ is set only once the file exists, so Discard never unlinks a name that was not
    // created.
    temp_ = tmpl;
}

TPendingInstall::~TPendingInstall() { Discard(); }

bool TPendingInstall::Write(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        sha_.Update(data, size_t(n));
        size_ += n;
        data += n;
        size -= size_t(n);
    }
    return true;
}

void TPendingInstall::Discard() {
    if (done_) return;
    done_ = true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void TPendingInstall::Commit(TDateTime date, bool executable) {
    const std::string name = target_.filename().string();
    if (::fchmod(fd_, executable ? 0755 : 0644) != 0 || ::fsync(fd_) != 0) {
        const std::string why = Reason();
        Discard();
        throw Error("Cannot write " + temp_.string() + ": " + why);
    }
    ::close(fd_);
    fd_ = -1;
    // The date is set after the last write and the close, so no later write moves it.
    SetFileDayNumber(temp_, date);
    std::error_code ec;
    if (fs::exists(target_, ec)) {
        // The previous file stays as .old; a hard link keeps the target in place until the rename.
        const fs::path old = target_.string() + ".old";
        fs::remove(old, ec);
        // When a hard link cannot be made, the target is copied instead; failures of either are
        // ignored.
        if (::link(target_.c_str(), old.c_str()) != 0) fs::copy_file(target_, old, ec);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const std::string why = Reason();
        Discard();
        throw Error("Cannot replace " + target_.string() + ": " + why);
    }
    // done_ keeps the destructor's Discard from acting after a successful commit.
    done_ = true;
    SyncFolder(target_.parent_path());
}

} // namespace ws
