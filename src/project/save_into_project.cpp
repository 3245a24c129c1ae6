/*
 * Saves a new chart document into the folder of its project. It picks the first free numbered name
 * beside the project file, writes the document, lists it in the project, saves the project and
 * hands the document to the file handler. SaveIntoProject runs these steps under the project
 * file's lock. When the project file cannot be written, it removes the chart and gives the
 * document back its old name and description.
 */
#include "project/save_into_project.h"

#include <limits>
#include <system_error>

#include "core/errors.h"
#include "core/file_lock.h"
#include "files/file_kind.h"
#include "project/file_handler.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace fs = std::filesystem;

// The stem keeps the project file's folder, so every candidate lies beside the project file:
// project "/p/A.sfp" with prefix "Chart" tries "/p/A_Chart1.<kind word>", then "/p/A_Chart2.<kind
// word>" and so on. A candidate whose existence check fails with an error counts as taken and is
// skipped.
fs::path NewFileNameInProject(const TWavesifterResultData& document) {
    const TWavesifterProject* project = document.Project();
    if (project == nullptr || project->FileName().empty()) throw Error("The document belongs to no saved project");
    fs::path stem = project->FileName();
    stem.replace_extension();
    const std::string base = stem.string() + "_" + document.NamePrefix();
    const std::string ext = "." + KindCodeWord(document.Kind());
    for (int n = 1; n < std::numeric_limits<int>::max(); ++n) {
        fs::path candidate = base + std::to_string(n) + ext;
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !ec) return candidate;
    }
    throw Error("No free file name in the project folder");
}

// Name and description are restored only when Save throws. The project entry is added only after
// the file has been written.
void SaveIntoProjectFolder(TWavesifterResultData& document, const std::string& description) {
    const fs::path name = NewFileNameInProject(document);
    const fs::path oldName = document.FileName();
    const std::string oldDescription = document.Description();
    document.SetFileName(name);
    document.SetDescription(description);
    try {
        document.Save();
    } catch (...) {
        document.SetFileName(oldName);
        document.SetDescription(oldDescription);
        throw;
    }
    document.Project()->AddData(document);
}

// Only the last entry whose name equals the chart's file name is removed, without deleting files.
// The chart file itself is then removed, and errors are ignored.
void ForgetUnlistedChart(TWavesifterProject& project, const fs::path& chart) {
    std::error_code ec;
    for (int32_t i = project.FileCount() - 1; i >= 0; --i)
        if (project.File(i) == chart.filename().string()) {
            project.RemoveFile(i, false);
            break;
        }
    fs::remove(chart, ec);
}

TWavesifterResultData* SaveIntoProject(ResultDataPtr&& document, const std::string& description, bool* projectSaved,
                                       std::string* projectError) {
    // It is reset first, so any early throw leaves it false.
    if (projectSaved) *projectSaved = false;
    if (!document) throw Error("No document given");
    TWavesifterProject* project = document->Project();
    if (project == nullptr) throw Error("The document belongs to no saved project");
    // The free name is chosen, the chart written and the project saved under the project's lock, so two
    // programs saving into one project neither pick the same name nor lose each other's entry.
    TFileLock lock(project->FileName());
    // These are captured before SaveIntoProjectFolder changes them, so a failed project save can
    // restore them.
    const fs::path oldName = document->FileName();
    const std::string oldDescription = document->Description();
    SaveIntoProjectFolder(*document, description);
    try {
        project->Save();
    } catch (const std::exception& e) {
        // A chart the project does not list would block the next try of the same name: it goes again.
        const fs::path written = document->FileName();
        ForgetUnlistedChart(*project, written);
        document->SetFileName(oldName);
        document->SetDescription(oldDescription);
        // The text is copied before the rethrow; only std::exception is caught, so other exception
        // types pass on without cleanup.
        if (projectError) *projectError = e.what();
        throw;
    }
    if (projectSaved) *projectSaved = true;
    // The raw pointer is taken before document may be moved out to the handler.
    TWavesifterResultData* kept = document.get();
    // Without a handler, or when it already has this file name, the document stays in the caller's
    // pointer.
    if (tFileHandler* handler = project->Environment().FileHandler; handler && !handler->Find(kept->FileName()))
        handler->Adopt(std::move(document));
    return kept;
}

} // namespace ws
