/*
 * Copies chart files into a single-file project. AddOne handles one source: it reads the source in
 * full, saves it in the project's folder under the same file name, lists it in the project, copies
 * its .SCT file when the target has none, and gives the document to the file handler.
 * AddFilesToProject runs AddOne for each requested file while holding the project's file lock and
 * collects a failure per file instead of stopping. It then saves the project, and if that save
 * fails it takes back everything the loop added.
 */
#include "app/add_files_to_project.h"

#include <optional>
#include <system_error>

#include "charts/document_factory.h"
#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "project/file_handler.h"
#include "project/save_into_project.h"
#include "project/single_file_project.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

fs::path AddOne(TSingleFileProject& project, tFileHandler& handler, const fs::path& source,
               std::vector<fs::path>& sideFiles) {
    std::error_code ec;
    ResultDataPtr document = OpenDocument(source, LoadFull, AllFileKinds, nullptr);
    const fs::path target = project.ProjectDirectory() / source.filename();
    // A file of that name that is the source itself, for example a file already in the project
    // folder, does not count as a clash.
    if (fs::exists(target, ec) && !fs::equivalent(source, target, ec))
        throw Error("A file of that name is in the project folder already");
    // The project and the new name are set before Save, so the copy is written into the project
    // folder and not over the source.
    document->SetProject(&project);
    document->SetFileName(target);
    document->Save();
    project.AddData(*document);
    // The appearance file goes along; nothing that exists is overwritten.
    const fs::path sct = fs::path(source.string() + ".SCT");
    const fs::path sctTarget = fs::path(target.string() + ".SCT");
    // The side file is recorded only when copy_file reports success, so the later cleanup never
    // removes an .SCT file that was already there.
    if (fs::exists(sct, ec) && !fs::exists(sctTarget, ec) && fs::copy_file(sct, sctTarget, ec)) sideFiles.push_back(sctTarget);
    // A document the handler already holds for this path stays; the fresh one is dropped.
    if (!handler.Find(target)) handler.Adopt(std::move(document));
    return target;
}

} // namespace

TAddFilesResult AddFilesToProject(TSingleFileProject& project, tFileHandler& handler, const TAddFilesRequest& request) {
    TAddFilesResult result;
    // Names are checked, copies written and listed under the project's lock (as SaveIntoProject does).
    std::optional<TFileLock> lock;
    // A project with no file name yet has nothing to lock, so the loop runs unlocked.
    if (!project.FileName().empty()) lock.emplace(project.FileName());
    std::vector<fs::path> sideFiles;
    for (const fs::path& source : request.Files) {
        std::error_code ec;
        // Missing names are skipped without an entry in Failed.
        if (!fs::exists(source, ec)) continue;
        try {
            result.Added.push_back(AddOne(project, handler, source, sideFiles));
        } catch (const std::exception& e) {
            // The error text of one file is kept and the loop goes on with the next file.
            result.Failed.push_back({source, e.what()});
        }
    }
    try {
        project.Save();
    } catch (const std::exception& e) {
        result.ProjectSaveError = e.what();
        // Copies the project does not list would block the next try of the same files: they go again.
        for (const fs::path& added : result.Added) {
            handler.Close(added);
            ForgetUnlistedChart(project, added);
        }
        std::error_code ec;
        for (const fs::path& side : sideFiles) fs::remove(side, ec);
        result.Added.clear();
    }
    return result;
}

} // namespace ws
