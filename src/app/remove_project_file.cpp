#include "app/remove_project_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "project/file_handler.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace fs = std::filesystem;

void RemoveProjectFile(TWavesifterProject& project, tFileHandler& handler, const TRemoveProjectFileRequest& request) {
    if (request.Index < 0 || request.Index >= project.FileCount()) throw ERangeError();
    const fs::path chart = project.FilePath(request.Index);
    handler.Close(chart);
    // The project is saved before any file goes: a failed save leaves the project and its files as they
    // were (the project read back from its file), and a file is never deleted while still listed.
    project.RemoveFile(request.Index, false);
    try {
        project.Save();
    } catch (const std::exception&) {
        try {
            project.Load(project.FileName());
        } catch (const std::exception&) {
        }
        throw;
    }
    if (!request.DeleteFiles) return;
    std::string failures;
    for (const fs::path& file : {chart, fs::path(chart.string() + ".BIN"), fs::path(chart.string() + ".SCT")}) {
        if (::remove(file.c_str()) == 0 || errno == ENOENT) continue;
        failures += "\n" + file.string() + ": " + std::strerror(errno);
    }
    if (!failures.empty())
        throw Error("The chart was taken out of the project, but these files could not be deleted:" + failures +
                    "\nDelete them by hand or free their folder's permissions.");
}

} // namespace ws
