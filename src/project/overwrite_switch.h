#pragma once
// Replacing a single-file project by a new one of the same name takes two renames: the data copy,
// then the project file. Between them the old project file would point at the new data. So before the
// first rename the old data is kept under a second name, ".DATA.wavesifter-old.INODE", INODE being the
// old project file's inode number. After the second rename it is removed. When a fault stopped the
// switch in between, the next load finds the backup beside a project file that still has that inode
// (the old project) and puts the old data back; beside a new project file it only removes the backup.
#include <filesystem>

namespace ws {

// Called between the two renames when set; tests make it fail there.
inline void (*OverwriteFaultHook)() = nullptr;

// Keeps the old data file under the backup name (a hard link, or a copy where links are not possible)
// and returns that name. ws::Error when it cannot be kept.
std::filesystem::path KeepOldData(const std::filesystem::path& projectFile, const std::filesystem::path& dataFile);
// Puts the kept data back under its name (after a failed switch).
void RestoreOldData(const std::filesystem::path& backup, const std::filesystem::path& dataFile);
// Completes or undoes a switch a fault interrupted (see above); nothing to do in the common case.
void RecoverInterruptedOverwrite(const std::filesystem::path& projectFile);

} // namespace ws
