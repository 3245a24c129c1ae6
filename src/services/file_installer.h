#pragma once
// Installs a received file in place: the bytes go to a temporary file in the target's own folder,
// which is flushed to disk and renamed over the target, so the target is either the old or the new
// file, and a running program keeps the file it opened. The previous file stays as "<name>.old".
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/date_time.h"
#include "services/sha256.h"

namespace ws {

// True when this user may create files in the folder.
bool IsWritableFolder(const std::filesystem::path& folder);

// A file's modification time as a day number (UTC), and the reverse.
TDateTime FileDayNumber(const std::filesystem::path& file);
void SetFileDayNumber(const std::filesystem::path& file, TDateTime date);

class TPendingInstall {
public:
    // Creates the temporary file ".<name>.XXXXXX.part" in the folder of target. ws::Error naming the
    // folder when it cannot be written.
    explicit TPendingInstall(std::filesystem::path target);
    // Removes the temporary file unless it was committed.
    ~TPendingInstall();
    TPendingInstall(const TPendingInstall&) = delete;
    TPendingInstall& operator=(const TPendingInstall&) = delete;

    // Appends bytes; false when the disk refused them.
    bool Write(const char* data, size_t size);
    int64_t Size() const { return size_; }
    // SHA-256 of everything written (lower-case hex); call once, when the transfer ended.
    std::string Sha256() { return sha_.HexDigest(); }

    // Flushes the file, gives it the date and the mode (0755 for a program, else 0644), links the
    // current target to "<name>.old" (replacing an older one) and renames the temporary file over the
    // target. ws::Error names the file and the reason; the target is then unchanged.
    void Commit(TDateTime date, bool executable);
    // Removes the temporary file now.
    void Discard();

    const std::filesystem::path& TemporaryFile() const { return temp_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    int64_t size_ = 0;
    TSha256 sha_;
    bool done_ = false;
};

} // namespace ws
