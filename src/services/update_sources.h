#pragma once
// The update sources, in the order they are checked: the program and the three help folders. Each
// has its version list on the server and a folder of its files there (docs/update-lists.md).
#include <filesystem>
#include <string>
#include <vector>

namespace ws {

enum class UpdateSourceKind { Application, Help };

struct TUpdateSource {
    std::string Name;          // "Application", "Help", "Tutorials", "Case studies"
    std::string ListName;      // the version list's name below the server address
    std::string ServerFolder;  // folder of the source's files below the server address
    UpdateSourceKind Kind = UpdateSourceKind::Help;
    std::string HelpFolder;    // below the data root, for help sources
};

const std::vector<TUpdateSource>& UpdateSources();

// The program's own files that the application source may offer.
constexpr const char* ChangeLogName = "ChangeLog";
bool IsProgramFileName(const std::string& name);  // "wavesifter", "wavesifter-cli"

// Where a file of a source is installed: program files in the program folder, the change log as
// ChangeLog.txt in the data root, help documents under their name in the source's help folder.
std::filesystem::path UpdateTarget(const TUpdateSource& source, const std::string& name,
                                   const std::filesystem::path& dataRoot, const std::filesystem::path& programDir);

} // namespace ws
