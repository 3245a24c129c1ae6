#pragma once
// Takes a chart file out of a project: its document is closed, the entry removed (and the file deleted
// when asked) and the project saved.
#include <cstdint>

namespace ws {

class TWavesifterProject;
class tFileHandler;

struct TRemoveProjectFileRequest {
    int32_t Index = 0;        // the project's file entry
    bool DeleteFiles = true;  // also delete the file from the disk
};

// Windows that show the document close before. ws::ERangeError outside the entries, ws::Error when the
// project cannot be written.
void RemoveProjectFile(TWavesifterProject& project, tFileHandler& handler, const TRemoveProjectFileRequest& request);

} // namespace ws
