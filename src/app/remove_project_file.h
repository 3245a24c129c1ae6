#pragma once
// Takes a chart file out of a project: its document is closed, the entry removed and the project saved,
// then (when asked) the file and its companions deleted.
#include <cstdint>

namespace ws {

class TWavesifterProject;
class tFileHandler;

struct TRemoveProjectFileRequest {
    int32_t Index = 0;        // the project's file entry
    bool DeleteFiles = true;  // also delete the file from the disk
};

// Windows that show the document close before. ws::ERangeError outside the entries; ws::Error when the
// project cannot be written (nothing changed then) or when a file could not be deleted (naming each with
// the system's reason; the entry is gone from the project).
void RemoveProjectFile(TWavesifterProject& project, tFileHandler& handler, const TRemoveProjectFileRequest& request);

} // namespace ws
