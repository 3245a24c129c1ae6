#include "project/save_into_project.h"

#include <limits>
#include <system_error>

#include "core/errors.h"
#include "files/file_kind.h"
#include "project/file_handler.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace fs = std::filesystem;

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

TWavesifterResultData* SaveIntoProject(ResultDataPtr&& document, const std::string& description, bool* projectSaved,
                                       std::string* projectError) {
    if (projectSaved) *projectSaved = false;
    if (!document) throw Error("No document given");
    TWavesifterProject* project = document->Project();
    if (project == nullptr) throw Error("The document belongs to no saved project");
    SaveIntoProjectFolder(*document, description);
    TWavesifterResultData* kept = document.get();
    if (tFileHandler* handler = project->Environment().FileHandler; handler && !handler->Find(kept->FileName()))
        handler->Adopt(std::move(document));
    try {
        project->Save();
        if (projectSaved) *projectSaved = true;
    } catch (const Error& e) {
        if (projectError) *projectError = e.what();
    }
    return kept;
}

} // namespace ws
