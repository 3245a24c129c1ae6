#pragma once
// Everything a folder holds, to tell that a failed run changed nothing: each file's path below the
// folder with its bytes (a symbolic link as "-> target"), folders as empty entries.
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace wstest {

using DirSnapshot = std::map<std::string, std::string>;

// Names in `skip` (relative to the folder, such as the captured output streams) are left out.
inline DirSnapshot SnapshotOf(const std::filesystem::path& dir, const std::set<std::string>& skip = {}) {
    namespace fs = std::filesystem;
    DirSnapshot out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), dir).string();
        if (skip.count(name)) continue;
        if (it->is_symlink()) out[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory()) out[name + "/"] = "";
        else out[name] = ReadAll(it->path());
    }
    return out;
}

// The entries that differ between two snapshots, for a readable failure.
inline std::string SnapshotDifference(const DirSnapshot& before, const DirSnapshot& after) {
    std::string diff;
    for (const auto& [name, bytes] : after) {
        const auto it = before.find(name);
        if (it == before.end()) diff += "+ " + name + "\n";
        else if (it->second != bytes) diff += "~ " + name + "\n";
    }
    for (const auto& [name, bytes] : before)
        if (!after.count(name)) diff += "- " + name + "\n";
    return diff;
}

} // namespace wstest
