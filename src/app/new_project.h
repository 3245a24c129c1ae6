#pragma once
// New single-file project from a logger data file.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "project/single_file_project.h"

namespace ws {

class TProjectManager;

struct TNewProjectRequest {
    std::filesystem::path DataFile;  // a logger data file (IsLoggerFile)
    std::string Name;                // empty: the data file's name without its extension
    std::string Description;
    std::optional<bool> Overwrite;   // an existing project of the name: replace, keep, or (none) ask
};

struct TNewProjectResult {
    std::unique_ptr<TSingleFileProject> Project;  // none when an existing project was kept
    std::filesystem::path ProjectFile;            // where the project is, or the kept one
};

// Copies the data file into the project's folder and writes the project file below the manager's data
// root. ws::Error "Invalid file type", "File not found: ...", "Invalid project name: ..." or the data
// file's reading error; nothing is left on disk then.
TNewProjectResult NewProjectFromLoggerFile(TProjectManager& projects, const TNewProjectRequest& request);

} // namespace ws
