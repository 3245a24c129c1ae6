#pragma once
// New multi-file project from a logger group file: one single-file project per logger.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/multi_file_project.h"

namespace ws {

class TProjectManager;

struct TNewGroupProjectRequest {
    std::filesystem::path GroupFile;  // a logger group file (.GRP)
    std::optional<bool> Overwrite;    // existing single-file projects: replace, keep, or (none) ask
};

struct TNewGroupProjectResult {
    std::unique_ptr<TMultiFileProject> Project;  // none when no logger gave a project
    std::vector<std::string> Skipped;            // one readable line per logger left out
};

// ws::Error "File not found: ..." when the group file is missing. Call it before laying out a data root
// so a mistyped name changes nothing on disk.
void CheckGroupProjectRequest(const TNewGroupProjectRequest& request);

// The group's project below the manager's data root (CheckGroupProjectRequest first).
TNewGroupProjectResult NewProjectFromGroup(TProjectManager& projects, const TNewGroupProjectRequest& request);

} // namespace ws
