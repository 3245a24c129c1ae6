/*
 * Imports a delimited text file as a new single-file project. ImportTextFile checks the name and
 * the source, and checks that the project's data file would not be the source itself. It then
 * converts the text into a logger DAT file inside a scratch folder and makes the project from that
 * file as a logger-file import would. The scratch folder is removed when ImportTextFile returns or
 * throws.
 */
#include "app/text_import.h"

#include <random>
#include <system_error>

#include "app/new_project.h"
#include "core/errors.h"
#include "core/user_interface.h"
#include "model/signal_definition_manager.h"
#include "model/signal_unit_group.h"
#include "project/project_manager.h"
#include "project/project_paths.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// A folder of its own for the converted file, removed with it when the import is done.
class ScratchFolder {
public:
    // Tries up to 100 random names under the system temporary directory; create_directory returns
    // false when the name is taken, so a clash just moves to the next attempt, and failure of all
    // of them throws.
    ScratchFolder() {
        std::random_device rd;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path p = fs::temp_directory_path() / ("wavesifter-import-" + std::to_string(rd()));
            std::error_code ec;
            if (fs::create_directory(p, ec)) {
                path_ = p;
                return;
            }
        }
        throw Error("Cannot create a temporary folder in " + fs::temp_directory_path().string());
    }
    // Removal errors go into the error code, so the destructor does not throw them while an import
    // error is unwinding.
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Not copyable, so a folder has exactly one owner that removes it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Keeps the source's file name and replaces its extension; example: data.csv gives data.DAT, and a
// name with no extension gets .DAT appended.
fs::path DatName(const fs::path& source) {
    fs::path name = source.filename();
    name.replace_extension(".DAT");
    return name;
}

} // namespace

// Searches every group in order and every unit of each; the first exact, case-sensitive name match
// wins.
SignalUnitPtr ImportUnitByName(const tSignalDefinitionManager& catalogue, const std::string& name) {
    for (int32_t g = 0; g < catalogue.GetGroupCount(); ++g) {
        const SignalUnitGroupPtr group = catalogue.GetGroup(g);
        for (int32_t u = 0; u < group->GetUnitCount(); ++u)
            if (group->GetUnit(u)->GetName() == name) return group->GetUnit(u);
    }
    return nullptr;
}

std::string ImportDescription(const fs::path& source) { return "Imported data from: " + source.string(); }

// The project's folder is the parent of the SFP file that the manager names for this project.
fs::path ImportTargetDataFile(const TProjectManager& projects, const std::string& name, const fs::path& source) {
    return projects.SfpFileFor(name).parent_path() / DatName(source);
}

TTextImportResult ImportTextFile(TProjectManager& projects, const TTextImportRequest& request) {
    if (!IsValidProjectName(request.Name)) throw Error("Invalid project name: \"" + request.Name + "\"");
    std::error_code ec;
    if (!fs::is_regular_file(request.SourceFile, ec)) throw Error("File not found: " + request.SourceFile.string());
    const fs::path target = ImportTargetDataFile(projects, request.Name, request.SourceFile);
    // equivalent is asked only when the target exists; it also catches the same file reached
    // through another path.
    if (fs::exists(target, ec) && fs::equivalent(target, request.SourceFile, ec))
        throw Error("Cannot import " + request.SourceFile.string() +
                    ": the project's data file would replace the file being imported");

    const TImportDataReader reader(request.Settings, request.Channels);
    // Declared before the conversion, so the folder and the DAT file in it outlive
    // NewProjectFromLoggerFile and go when this function ends.
    ScratchFolder scratch;
    const fs::path dat = scratch.Path() / DatName(request.SourceFile);
    TTextImportResult result;
    // The reading moves the progress window of an operation and stops when the user cancels.
    const auto progress = [&request](int64_t done, int64_t total) {
        ReportProgress(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0);
        // CheckStop throws when the user has cancelled, which ends the conversion; otherwise the
        // caller's callback may still cancel by returning false.
        CheckStop("Import");
        return !request.Progress || request.Progress(done, total);
    };
    // The whole source is converted before any project is touched, so a bad line leaves an
    // existing project of that name alone.
    result.Summary = reader.Convert(request.SourceFile, dat, progress);

    TNewProjectRequest project;
    project.DataFile = dat;
    project.Name = request.Name;
    project.Description = ImportDescription(request.SourceFile);
    project.Overwrite = request.Overwrite;
    // Overwrite passes through unchanged: with none, the project creation decides.
    TNewProjectResult made = NewProjectFromLoggerFile(projects, project);
    result.Project = std::move(made.Project);
    result.ProjectFile = made.ProjectFile;
    return result;
}

} // namespace ws
