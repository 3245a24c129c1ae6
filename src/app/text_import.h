#pragma once
// New single-file project from a delimited text file: the file is read into a logger DAT file that
// becomes the project's data, as a new project from a logger file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/import_data_reader.h"
#include "project/single_file_project.h"

namespace ws {

class TProjectManager;
class tSignalDefinitionManager;

struct TTextImportRequest {
    std::filesystem::path SourceFile;
    std::string Name;  // the project's name (required)
    TImportSettings Settings;
    std::vector<TImportChannel> Channels;  // one per value column
    std::optional<bool> Overwrite;         // an existing project of the name: replace, keep, or (none) ask
    std::function<bool(int64_t, int64_t)> Progress;  // bytes read, file size; false cancels
};

struct TTextImportResult {
    std::unique_ptr<TSingleFileProject> Project;  // none when an existing project was kept
    std::filesystem::path ProjectFile;
    TImportSummary Summary;  // rows, values per channel, warnings for texts that are not numbers
};

// The project's description for an imported file.
std::string ImportDescription(const std::filesystem::path& source);
// Where the imported data will lie: the project's folder and the source's name with ".DAT".
std::filesystem::path ImportTargetDataFile(const TProjectManager& projects, const std::string& name,
                                           const std::filesystem::path& source);

// The first unit of the catalogue with exactly that name; nullptr when there is none.
SignalUnitPtr ImportUnitByName(const tSignalDefinitionManager& catalogue, const std::string& name);

// Reads the whole source first; only then is a project of the name replaced. ws::Error "Invalid project
// name: ...", "File not found: ...", a refusal when the data file would replace the source, or the
// reader's message naming the file and line; nothing is left on disk then.
TTextImportResult ImportTextFile(TProjectManager& projects, const TTextImportRequest& request);

} // namespace ws
