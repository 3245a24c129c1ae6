#include "app/add_files_to_project.h"

#include <system_error>

#include "charts/document_factory.h"
#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "project/file_handler.h"
#include "project/single_file_project.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

fs::path AddOne(TSingleFileProject& project, tFileHandler& handler, const fs::path& source) {
    std::error_code ec;
    ResultDataPtr document = OpenDocument(source, LoadFull, AllFileKinds, nullptr);
    const fs::path target = project.ProjectDirectory() / source.filename();
    if (fs::exists(target, ec) && !fs::equivalent(source, target, ec))
        throw Error("A file of that name is in the project folder already");
    document->SetProject(&project);
    document->SetFileName(target);
    document->Save();
    project.AddData(*document);
    // The appearance file goes along; nothing that exists is overwritten.
    const fs::path sct = fs::path(source.string() + ".SCT");
    const fs::path sctTarget = fs::path(target.string() + ".SCT");
    if (fs::exists(sct, ec) && !fs::exists(sctTarget, ec)) fs::copy_file(sct, sctTarget, ec);
    if (!handler.Find(target)) handler.Adopt(std::move(document));
    return target;
}

} // namespace

TAddFilesResult AddFilesToProject(TSingleFileProject& project, tFileHandler& handler, const TAddFilesRequest& request) {
    TAddFilesResult result;
    for (const fs::path& source : request.Files) {
        std::error_code ec;
        if (!fs::exists(source, ec)) continue;
        try {
            result.Added.push_back(AddOne(project, handler, source));
        } catch (const std::exception& e) {
            result.Failed.push_back({source, e.what()});
        }
    }
    try {
        project.Save();
    } catch (const std::exception& e) {
        result.ProjectSaveError = e.what();
    }
    return result;
}

} // namespace ws
