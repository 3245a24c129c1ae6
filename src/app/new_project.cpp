/*
 * Copies the request into the manager's single-file request, creates the project and reports where
 * its file is.
 */
#include "app/new_project.h"

#include "project/project_manager.h"

namespace ws {

TNewProjectResult NewProjectFromLoggerFile(TProjectManager& projects, const TNewProjectRequest& request) {
    TNewSfpRequest sfp;
    sfp.DataFile = request.DataFile;
    sfp.Name = request.Name;
    sfp.Description = request.Description;
    sfp.Overwrite = request.Overwrite;
    TNewProjectResult result;
    result.Project = projects.NewSfp(sfp);
    // When an existing project was kept, no project object comes back, so the path is rebuilt from
    // the given name, or from the data file's default name when none was given.
    result.ProjectFile = result.Project ? result.Project->FileName()
                                        : projects.SfpFileFor(request.Name.empty()
                                                                  ? TProjectManager::DefaultProjectName(request.DataFile)
                                                                  : request.Name);
    return result;
}

} // namespace ws
