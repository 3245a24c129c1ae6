#pragma once
// Where a save by rename may land. Both atomic writers (core/atomic_file and files/binary_stream) ask
// here first, so neither replaces what is not an ordinary file of ours: a link is followed and its final
// target replaced, a folder, FIFO, device or socket is refused, a write-protected file is refused.
// Temporary files are named ".NAME.wavesifter-tmp.PID" beside the target, so the ones a killed process
// left can be recognised and removed by the next save of the same name.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace ws {

struct TSaveTarget {
    std::filesystem::path Path;  // the file the rename replaces: the final target of any links
    bool Exists = false;
    mode_t Mode = 0;             // permissions of the existing file, for the replacement
};

// Resolves links and checks the target; ws::Error naming the path and the reason when it must not be
// replaced. A missing target is fine (its folder is checked by creating the temporary file).
TSaveTarget ResolveSaveTarget(const std::filesystem::path& path);

// Creates the temporary file for target exclusively (O_EXCL, mode 0666 less umask, or mode when the
// target exists) and returns its descriptor; temp receives its name. Stale temporaries of the same name
// left by processes that are gone are removed first. ws::Error naming the target and the reason.
int CreateSaveTemporary(const TSaveTarget& target, std::filesystem::path& temp);

// ".NAME.wavesifter-tmp.PID" with NAME shortened so the whole name stays within 255 bytes.
std::string SaveTemporaryName(const std::string& targetName, long pid);

// Removes ".NAME.wavesifter-tmp.PID*" files beside target whose process is gone.
void RemoveStaleSaveTemporaries(const std::filesystem::path& target);

} // namespace ws
