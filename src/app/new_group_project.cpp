/*
 * Checks that the group file exists, then has the project manager build the multi-file project
 * from it, and passes on the project and the list of skipped loggers.
 */
#include "app/new_group_project.h"

#include <system_error>

#include "core/errors.h"
#include "project/project_manager.h"

namespace ws {

void CheckGroupProjectRequest(const TNewGroupProjectRequest& request) {
    std::error_code ec;
    // With the error_code overload an unreadable path gives false instead of throwing; a directory
    // and a missing file both give "File not found".
    if (!std::filesystem::is_regular_file(request.GroupFile, ec))
        throw Error("File not found: " + request.GroupFile.string());
}

TNewGroupProjectResult NewProjectFromGroup(TProjectManager& projects, const TNewGroupProjectRequest& request) {
    CheckGroupProjectRequest(request);
    TGroupProjectResult made = projects.NewMfpFromGroup(request.GroupFile, request.Overwrite);
    TNewGroupProjectResult result;
    result.Project = std::move(made.Project);
    result.Skipped = std::move(made.Skipped);
    return result;
}

} // namespace ws
