#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "core/errors.h"

namespace ws {

namespace {

std::string Reason(int err) { return std::generic_category().message(err); }

std::filesystem::path TempNameFor(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = path;
    tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
    return tmp;
}

} // namespace

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    const std::string target = path.string();
    if (path.empty()) throw Error("Cannot write a file without a name");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw Error("Cannot write file \"" + target + "\": it is a folder");

    const std::filesystem::path tmp = TempNameFor(path);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw Error("Cannot write file \"" + target + "\": " + Reason(errno));

    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw Error("Cannot write file \"" + target + "\": " + Reason(err));
    };
    // Keep the permissions of the file being replaced.
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);

    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw Error("Cannot write file \"" + target + "\": " + Reason(err));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw Error("Cannot write file \"" + target + "\": " + Reason(err));
    }
    // Make the rename itself durable.
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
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
