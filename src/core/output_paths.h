#pragma once
// The files a command is about to write are checked before any work starts: no output may be the same
// file as one of its inputs or as another output (writing it would destroy the source, or one output
// would overwrite the other), and each must be writable where it stands.
#include <filesystem>
#include <vector>

namespace ws {

// True when both names lead to the same file: the same device and inode when both exist, else the
// same absolute path after "." and ".." are removed and every existing symbolic link is followed.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// ws::Error naming both files when an output is the same file as an input or as another output.
// Empty names are skipped.
void CheckOutputsDistinct(const std::vector<std::filesystem::path>& inputs,
                          const std::vector<std::filesystem::path>& outputs);

enum class TOutputFolder {
    MustExist,     // the writer expects the folder to be there
    MayBeCreated,  // the writer creates missing folders (the settings file)
};

// ws::Error "Cannot write file "NAME": reason" when the file cannot be written where it stands: the
// name is a folder or too long, its folder is missing (unless it may be created) or is no folder, or
// the folder may not be written by this user.
void CheckOutputWritable(const std::filesystem::path& output, TOutputFolder folder = TOutputFolder::MustExist);

// Both checks for every output (empty names are skipped).
void CheckOutputs(const std::vector<std::filesystem::path>& inputs, const std::vector<std::filesystem::path>& outputs);

} // namespace ws
