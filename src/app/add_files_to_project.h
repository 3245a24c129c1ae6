#pragma once
// Copies chart files into a single-file project: each is read, saved in the project's folder (with its
// .SCT appearance file) and listed; then the project is saved.
#include <filesystem>
#include <string>
#include <vector>

namespace ws {

class TSingleFileProject;
class tFileHandler;

struct TAddFilesRequest {
    std::vector<std::filesystem::path> Files;  // names that do not exist are passed over
};

struct TAddFileFailure {
    std::filesystem::path File;
    std::string Reason;
};

struct TAddFilesResult {
    std::vector<std::filesystem::path> Added;  // the copies in the project's folder
    std::vector<TAddFileFailure> Failed;       // in the order of the request; the others were still added
    std::string ProjectSaveError;              // why the project file could not be written, or empty
};

// The copies go to the file handler unless it holds them already. A file that fails is reported in the
// result, after the rest was done. When the project file cannot be written, the reason is reported and
// the copies (and appearance files) this call made are removed again, so nothing is added.
TAddFilesResult AddFilesToProject(TSingleFileProject& project, tFileHandler& handler, const TAddFilesRequest& request);

} // namespace ws
