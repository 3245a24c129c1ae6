/*
 * Keeps, restores and clears the second copy of a project's data file around an overwrite.
 * KeepOldData names the backup after the old project file's inode and fills it by hard link or
 * copy. RestoreOldData renames it back over the data file. RecoverInterruptedOverwrite scans the
 * project folder with FindBackups and settles each backup by comparing its inode with the project
 * file's.
 */
#include "project/overwrite_switch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "core/errors.h"
#include "core/file_lock.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// FindBackups splits a name at the last occurrence of this mark, so a data file name that itself
// contains it still parses.
constexpr const char* kOldMark = ".wavesifter-old.";

struct TBackup {
    fs::path Path;
    std::string DataName;
    unsigned long long Inode = 0;
};

std::vector<TBackup> FindBackups(const fs::path& dir) {
    std::vector<TBackup> found;
    std::error_code ec;
    // An error opening or stepping the directory ends the scan quietly with the backups found so
    // far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const size_t mark = name.rfind(kOldMark);
        // mark < 2 demands at least one data-name character between the leading dot and the mark;
        // ".x.dat.wavesifter-old.42" gives DataName "x.dat" and Inode 42.
        if (name.empty() || name[0] != '.' || mark == std::string::npos || mark < 2) continue;
        const std::string digits = name.substr(mark + std::strlen(kOldMark));
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        found.push_back({it->path(), name.substr(1, mark - 1), std::stoull(digits)});
    }
    return found;
}

} // namespace

fs::path KeepOldData(const fs::path& projectFile, const fs::path& dataFile) {
    struct stat st {};
    if (::stat(projectFile.c_str(), &st) != 0)
        throw Error("Cannot read \"" + projectFile.string() + "\": " + std::strerror(errno));
    const fs::path backup =
        dataFile.parent_path() / ("." + dataFile.filename().string() + kOldMark + std::to_string(st.st_ino));
    ::unlink(backup.c_str());
    // link fails, for example, across file systems or where hard links are not supported; the copy
    // then stands in.
    if (::link(dataFile.c_str(), backup.c_str()) != 0) {
        std::error_code ec;
        fs::copy_file(dataFile, backup, fs::copy_options::overwrite_existing, ec);
        if (ec) throw Error("Cannot keep the old data \"" + dataFile.string() + "\": " + ec.message());
    }
    return backup;
}

void RestoreOldData(const fs::path& backup, const fs::path& dataFile) {
    // rename replaces an existing data file in one step, so the name never points at nothing.
    if (::rename(backup.c_str(), dataFile.c_str()) != 0)
        throw Error("Cannot put back the old data \"" + dataFile.string() + "\": " + std::strerror(errno));
}

void RecoverInterruptedOverwrite(const fs::path& projectFile) {
    const fs::path dir = projectFile.parent_path();
    // The first scan, without the lock, keeps the common case cheap; the second scan, under the
    // lock, sees what another program may have changed meanwhile.
    if (FindBackups(dir).empty()) return;
    // The overwrite holds the lock beside the project folder while it switches; so does this.
    TFileLock lock(dir);
    struct stat st {};
    const bool projectThere = ::stat(projectFile.c_str(), &st) == 0;
    for (const TBackup& b : FindBackups(dir)) {
        // A matching inode means the old project file is still in place, so its old data goes
        // back. With a new project file, or none at all, the backup is deleted.
        if (projectThere && st.st_ino == b.Inode) RestoreOldData(b.Path, dir / b.DataName);
        else ::unlink(b.Path.c_str());
    }
}

} // namespace ws
