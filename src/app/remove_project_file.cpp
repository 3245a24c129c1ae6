#include "app/remove_project_file.h"

#include "core/errors.h"
#include "project/file_handler.h"
#include "project/wavesifter_project.h"

namespace ws {

void RemoveProjectFile(TWavesifterProject& project, tFileHandler& handler, const TRemoveProjectFileRequest& request) {
    if (request.Index < 0 || request.Index >= project.FileCount()) throw ERangeError();
    handler.Close(project.FilePath(request.Index));
    project.RemoveFile(request.Index, request.DeleteFiles);
    project.Save();
}

} // namespace ws
