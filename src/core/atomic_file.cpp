/*
 * Writes files through a temporary in the same folder that is synced and then renamed over the
 * target, and reads whole files into memory up to a size cap. Both functions work on raw POSIX
 * descriptors and retry reads and writes cut short by EINTR. Every failure becomes a ws::Error
 * that names the file and gives the system's reason text.
 */
#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/errors.h"
#include "core/save_target.h"

namespace ws {

namespace {

std::string Reason(int err) { return std::generic_category().message(err); }

} // namespace

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    // Links are followed, and anything but a writable regular file is refused (core/save_target.h).
    const TSaveTarget resolved = ResolveSaveTarget(path);
    const std::string target = resolved.Path.string();
    std::filesystem::path tmp;
    // CreateSaveTemporary opens the temporary and reports its path through tmp. From here on,
    // every failure path must close fd and unlink tmp so that no stray temporary is left in the
    // folder.
    const int fd = CreateSaveTemporary(resolved, tmp);

    // The lambda always throws, so the write loop never runs past a failed write.
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw Error("Cannot write file \"" + target + "\": " + Reason(err));
    };

    const char* p = bytes.data();
    size_t left = bytes.size();
    // write may accept fewer bytes than asked, so the loop advances p and shrinks left by what was
    // taken until nothing remains. An empty bytes view writes nothing and still replaces the
    // target with an empty file.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The sync comes before the rename, so the new name is not put in place before its data has
    // been flushed.
    if (::fsync(fd) != 0) fail(errno);
    // close gets its own path rather than fail, because fail would close the descriptor a second
    // time.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw Error("Cannot write file \"" + target + "\": " + Reason(err));
    }
    if (::rename(tmp.c_str(), resolved.Path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw Error("Cannot write file \"" + target + "\": " + Reason(err));
    }
    // Make the rename itself durable.
    const std::filesystem::path dir =
        resolved.Path.has_parent_path() ? resolved.Path.parent_path() : std::filesystem::path(".");
    // A folder that cannot be opened is passed over without an error, because the file has already
    // been replaced by this point.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

std::string ReadFileBytes(const std::filesystem::path& path, size_t maxBytes) {
    const std::string name = path.string();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) throw Error("File \"" + name + "\" does not exist");
    if (std::filesystem::is_directory(status)) throw Error("Cannot read file \"" + name + "\": it is a folder");

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Error("Cannot read file \"" + name + "\": " + Reason(errno));
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw Error("Cannot read file \"" + name + "\": " + Reason(err));
        }
        if (n == 0) break;
        // The check runs before appending, so data never grows past maxBytes. A file of exactly
        // maxBytes is accepted.
        if (data.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            throw Error("Cannot read file \"" + name + "\": it is too large");
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

} // namespace ws
