/*
 * Holds the current project with its open documents, and builds new single- and multi-file
 * projects on disk. Creating a project runs in a fixed order: check the input, settle the
 * overwrite question, create the parent folders, take the lock beside the project folder, check
 * again for a project made meanwhile, create the project folder, write the files, and commit the
 * Rollback objects. A throw before the commit lets their destructors remove new files and empty
 * folders. current_ changes only in SetCurrent (and the destructor), which also drives the hooks
 * and the view refresh.
 */
#include "project/project_manager.h"

#include <system_error>

#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/regional_settings.h"
#include "project/logger_group.h"
#include "project/overwrite_switch.h"
#include "project/project_paths.h"
#include "project/ui_bridge.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& p) {
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined counts as missing instead of
    // throwing.
    return fs::exists(p, ec);
}

// Undoes what a failed project creation left on disk: files it wrote that did not exist before and
// the folders it created, when empty.
class Rollback {
public:
    void CreatedFolder(const fs::path& p) { folders_.push_back(p); }
    void NewFile(const fs::path& p) { files_.push_back(p); }
    void Commit() { committed_ = true; }
    // Files go first, then folders deepest first. fs::remove leaves a folder that is not empty,
    // and the ignored error keeps it in place.
    ~Rollback() {
        if (committed_) return;
        std::error_code ec;
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) fs::remove(*it, ec);
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) fs::remove(*it, ec);  // only when empty
    }

private:
    std::vector<fs::path> folders_;
    std::vector<fs::path> files_;
    bool committed_ = false;
};

// Creates the folder and its missing parents, remembering each one it made.
void CreateFolder(const fs::path& dir, Rollback& rollback) {
    std::vector<fs::path> missing;
    // Walks up until an ancestor exists. For /r/Projects/SFP with only /r existing, missing
    // becomes [/r/Projects/SFP, /r/Projects].
    for (fs::path p = dir; !p.empty() && !Exists(p); p = p.parent_path()) {
        missing.push_back(p);
        // A root path is its own parent, which ends the walk there.
        if (p == p.parent_path()) break;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // is_directory also catches an existing plain file of that name, which create_directories
    // would not replace.
    if (ec || !fs::is_directory(dir, ec)) throw Error("Cannot create the project folder " + dir.string());
    // Folders are recorded only after creation succeeded, outermost first, so the rollback's
    // reverse walk removes the deepest first.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) rollback.CreatedFolder(*it);
}

} // namespace

TProjectManager::TProjectManager(const fs::path& dataRoot, IUserInterface* ui,
                                 IChannelDefinitionProvider* channelDefinitions)
    : dataRoot_(dataRoot), fileHandler_(channelDefinitions) {
    environment_.ProjectsDirectory = dataRoot / "Projects";
    environment_.UserInterface = ui;
    // environment_ points into this object's own fileHandler_, so projects built with it share
    // this manager's documents.
    environment_.FileHandler = &fileHandler_;
}

TProjectManager::~TProjectManager() {
    fileHandler_.Clear();
    current_.reset();
}

fs::path TProjectManager::SfpFileFor(const std::string& name) const {
    return ProjectsDirectory() / "SFP" / name / (name + ".SFP");
}

fs::path TProjectManager::MfpFileFor(const std::string& name) const {
    return ProjectsDirectory() / "MFP" / name / (name + ".MFP");
}

bool TProjectManager::SetCurrent(std::unique_ptr<TWavesifterProject> project, bool askAddToMfp) {
    auto* mfp = dynamic_cast<TMultiFileProject*>(current_.get());
    auto* sfp = dynamic_cast<TSingleFileProject*>(project.get());
    if (askAddToMfp && mfp != nullptr && sfp != nullptr &&
        AskYesNo(environment_.UserInterface, "Add to MFP", "Do you wish to add this file to the current MFP?", true)) {
        // project and sfp are the same object. Ownership moves to the multi-file project, so
        // nothing is freed twice, and the current project, member and chart windows stay as they
        // were.
        project.release();
        mfp->Push(std::unique_ptr<TSingleFileProject>(sfp));
        mfp->Save();
        if (environment_.RefreshProjectView) environment_.RefreshProjectView();
        return true;
    }
    // On a refusal the passed project is destroyed with its unique_ptr, and the current one
    // remains.
    if (Hooks.CloseAllChartWindows && !Hooks.CloseAllChartWindows()) return false;
    fileHandler_.Clear();
    current_ = std::move(project);
    // A new project always starts at member 0.
    currentMember_ = 0;
    // Only a project that has a file name enters the recent list.
    if (current_ && Hooks.AddRecentProject && !current_->FileName().empty()) Hooks.AddRecentProject(current_->FileName());
    if (Hooks.SetTitle) Hooks.SetTitle(Title());
    if (environment_.RefreshProjectView) environment_.RefreshProjectView();
    return true;
}

void TProjectManager::ReportMissing(const TWavesifterProject& project) {
    std::vector<std::string> lines;
    // Missing members of a multi-file project are listed before the missing files.
    if (const auto* m = dynamic_cast<const TMultiFileProject*>(&project)) {
        lines = m->MissingMembers();
    }
    for (const auto& f : project.MissingFiles()) lines.push_back(f);
    if (lines.empty()) return;
    std::string text = "The project \"" + project.FileName().filename().string() + "\" names files that are missing "
                       "or cannot be loaded:";
    for (const auto& l : lines) text += "\n" + l;
    ShowWarning(environment_.UserInterface, "Missing project files", text);
}

bool TProjectManager::LoadProject(const fs::path& fileName) {
    const std::string ext = UpperExtension(fileName);
    std::unique_ptr<TWavesifterProject> project;
    if (ext == "SFP") project = std::make_unique<TSingleFileProject>(environment_);
    else if (ext == "MFP") project = std::make_unique<TMultiFileProject>(environment_);
    else throw Error("Invalid file type");
    // Load throws before anything changes, so a bad file leaves the current project as it was.
    project->Load(fileName);
    ReportMissing(*project);
    // A loaded project never asks to join the current multi-file project; it replaces it.
    return SetCurrent(std::move(project), false);
}

void TProjectManager::SetCurrentMember(int32_t index) {
    const auto* mfp = dynamic_cast<const TMultiFileProject*>(current_.get());
    // An index out of range, or any current project that is not multi-file, selects 0.
    currentMember_ = (mfp != nullptr && index >= 0 && index < mfp->MemberCount()) ? index : 0;
}

TSingleFileProject* TProjectManager::CurrentSfp() const { return Sfp(currentMember_); }

TSingleFileProject* TProjectManager::Sfp(int32_t index) const {
    // For a single-file project the index is ignored; without a project the result is null.
    if (auto* sfp = dynamic_cast<TSingleFileProject*>(current_.get())) return sfp;
    if (auto* mfp = dynamic_cast<TMultiFileProject*>(current_.get())) return mfp->Member(index);
    return nullptr;
}

std::string TProjectManager::Title() const {
    if (!current_) return {};
    // For a current file "/p/A.SFP" this gives "A.SFP (/p/A.SFP)".
    return current_->FileName().filename().string() + " (" + current_->FileName().string() + ")";
}

std::string TProjectManager::DefaultProjectName(const fs::path& dataFile) {
    const std::string name = dataFile.filename().string();
    // The name without its three-letter extension and dot.
    if (name.size() > 4 && name[name.size() - 4] == '.') return name.substr(0, name.size() - 4);
    return dataFile.stem().string();
}

bool TProjectManager::ConfirmOverwrite(const fs::path& projectFile, const std::optional<bool>& overwrite) {
    // No existing file means nothing needs an answer; a set Overwrite wins over asking; otherwise
    // the user is asked, with No as the default.
    if (!Exists(projectFile)) return true;
    if (overwrite.has_value()) return *overwrite;
    return AskYesNo(environment_.UserInterface, "Confirm", "Project already exists, overwrite?", false);
}

std::unique_ptr<TSingleFileProject> TProjectManager::NewSfp(const TNewSfpRequest& request) {
    // Both checks run before anything is read or written.
    if (!IsLoggerFile(request.DataFile)) throw Error("Invalid file type");
    std::error_code ec;
    if (!fs::is_regular_file(request.DataFile, ec)) throw Error("File not found: " + request.DataFile.string());
    const std::string name = request.Name.empty() ? DefaultProjectName(request.DataFile) : request.Name;
    if (!IsValidProjectName(name)) throw Error("Invalid project name: \"" + name + "\"");
    const fs::path projectFile = SfpFileFor(name);
    const bool existed = Exists(projectFile);
    // A null result means the overwrite was declined.
    if (!ConfirmOverwrite(projectFile, request.Overwrite)) return nullptr;

    // Read the data file before anything is written, so a bad file leaves the disk as it was.
    ResultDataPtr document = OpenDocument(request.DataFile, LoadFull, AllFileKinds, fileHandler_.ChannelDefinitions());
    // A file with a header but not one readable data line would make a project with an empty chart.
    if (const auto* signal = dynamic_cast<const TSignalDocument*>(document.get())) {
        bool anyPoint = false;
        for (int32_t i = 0; i < signal->ArrayCount() && !anyPoint; ++i) anyPoint = signal->PointCount(i) > 0;
        if (!anyPoint) {
            std::string text = "No data found in " + request.DataFile.string();
            if (!document->ImportWarnings().empty()) text += ": " + document->ImportWarnings().front();
            throw Error(text);
        }
    }
    // Import warnings are shown, but creation goes on.
    if (!document->ImportWarnings().empty()) {
        std::string text = request.DataFile.filename().string() + ":";
        for (const auto& w : document->ImportWarnings()) text += "\n" + w;
        ShowWarning(environment_.UserInterface, "Import", text);
    }

    const fs::path dir = projectFile.parent_path();
    Rollback parents;
    // The lock lives beside the project folder, so that folder's parent must exist before the lock
    // is taken.
    CreateFolder(dir.parent_path(), parents);
    // Creating or replacing a project holds the lock beside its folder: of two programs making one
    // project, the second sees the first one's project here and needs the permission to replace it.
    TFileLock creating(dir);
    // Another program made the project after the first check. ConfirmOverwrite returned true
    // without asking, so only an explicit Overwrite of true replaces it. The lock is released
    // before parents removes what it created.
    if (Exists(projectFile) && !existed && !request.Overwrite.value_or(false))
        return nullptr;
    Rollback rollback;  // undone while the lock is still held
    CreateFolder(dir, rollback);
    auto project = std::make_unique<TSingleFileProject>(environment_);
    project->SetFileName(projectFile);

    // The project keeps its own copy of the data, in the binary form. Replacing a project switches the
    // copy and the project file together (project/overwrite_switch.h).
    const fs::path copy = dir / request.DataFile.filename();
    fs::path backup;
    // A new copy is removed again on failure. An existing copy is kept aside only when its project
    // file exists; without a project file it is overwritten with no backup.
    if (!Exists(copy)) rollback.NewFile(copy);
    else if (Exists(projectFile)) backup = KeepOldData(projectFile, copy);
    try {
        // Any open document at the copy's path is closed, so the save writes the new data and no
        // document holds the old one.
        fileHandler_.Close(copy);  // a stale document of an overwritten project
        document->SetFileName(copy);
        document->Save();
        // The hook fires after the data copy is replaced and before the project file is, the state
        // that recovery handles.
        if (OverwriteFaultHook) OverwriteFaultHook();

        project->Name = name;
        project->Comments = request.Description;
        project->Created = Now();
        project->AddData(*document);
        // The project holds what AddData took, so the document is detached before it is dropped.
        document->SetProject(nullptr);  // the document goes; the project reopens it from disk
        // An existing project file is replaced in place, so it is not in the rollback.
        if (!Exists(projectFile)) rollback.NewFile(projectFile);
        project->Save();
    } catch (...) {
        // The old data goes back before the rethrow; the rollback destructors then remove the new
        // files and folders.
        if (!backup.empty()) {
            try {
                RestoreOldData(backup, copy);
            } catch (const std::exception&) {
                // The backup stays; the next load of the old project puts it back.
            }
        }
        throw;
    }
    // The backup is removed only after both files are written; a failure to remove it is ignored.
    if (!backup.empty()) fs::remove(backup, ec);
    rollback.Commit();
    parents.Commit();
    return project;
}

std::unique_ptr<TSingleFileProject> TProjectManager::NewSfpFromFile(const fs::path& fileName,
                                                                    std::optional<bool> overwrite) {
    // A file that is no logger data kind yields null instead of NewSfp's error.
    if (!IsLoggerFile(fileName)) return nullptr;
    TNewSfpRequest request;
    request.DataFile = fileName;
    request.Overwrite = overwrite;
    return NewSfp(request);
}

std::unique_ptr<TMultiFileProject> TProjectManager::NewMfp(const TNewMfpRequest& request) {
    if (!IsValidProjectName(request.Name)) throw Error("Invalid project name: \"" + request.Name + "\"");
    if (request.Members.empty()) throw Error("A multi-file project needs at least one single-file project");
    const fs::path projectFile = MfpFileFor(request.Name);
    const bool existed = Exists(projectFile);
    if (!ConfirmOverwrite(projectFile, request.Overwrite)) return nullptr;
    Rollback parents;
    CreateFolder(projectFile.parent_path().parent_path(), parents);
    TFileLock creating(projectFile.parent_path());  // as in NewSfp
    // The same re-check under the lock as in NewSfp.
    if (Exists(projectFile) && !existed && !request.Overwrite.value_or(false)) return nullptr;
    Rollback rollback;
    CreateFolder(projectFile.parent_path(), rollback);
    auto project = std::make_unique<TMultiFileProject>(environment_);
    project->SetFileName(projectFile);
    project->Name = request.Name;
    project->Comments = request.Description;
    project->Created = Now();
    for (const auto& m : request.Members) {
        // Only paths with an SFP extension become members; any others are skipped silently.
        if (UpperExtension(m) == "SFP") project->AddMember(m);
    }
    if (!Exists(projectFile)) rollback.NewFile(projectFile);
    project->Save();
    rollback.Commit();
    parents.Commit();
    return project;
}

TGroupProjectResult TProjectManager::NewMfpFromGroup(const fs::path& groupFile, std::optional<bool> overwrite) {
    TGroupProjectResult result;
    TLoggerGroup group;
    // A damaged group file throws here, before anything is created.
    group.LoadGroup(groupFile);
    const std::string name = group.Name();
    if (!IsValidProjectName(name)) throw Error("Invalid project name: \"" + name + "\"");
    auto project = std::make_unique<TMultiFileProject>(environment_);
    project->SetFileName(MfpFileFor(name));
    project->Name = name;
    project->Created = Now();
    for (int32_t i = 0; i < group.Count(); ++i) {
        const fs::path dataFile = group.LoggerDataFile(i);
        if (!Exists(dataFile)) {
            result.Skipped.push_back("Logger data file not found: " + dataFile.string());
            continue;
        }
        // Each logger stands alone: an error becomes a Skipped line and the loop goes on.
        // Single-file projects made for earlier loggers stay on disk even when the multi-file
        // project is not saved.
        try {
            std::unique_ptr<TSingleFileProject> sfp = NewSfpFromFile(dataFile, overwrite);
            if (sfp) {
                project->Push(std::move(sfp));
            } else {
                result.Skipped.push_back("Project already exists, not overwritten: " +
                                         SfpFileFor(DefaultProjectName(dataFile)).string());
            }
        } catch (const std::exception& e) {
            result.Skipped.push_back(dataFile.string() + ": " + e.what());
        }
    }
    // With no member nothing is saved, and Project stays empty.
    if (project->MemberCount() == 0) return result;
    Rollback rollback;
    // The rollback covers only this project's folder and file, not the member projects made above.
    CreateFolder(project->ProjectDirectory(), rollback);
    if (!Exists(project->FileName())) rollback.NewFile(project->FileName());
    project->Save();
    rollback.Commit();
    result.Project = std::move(project);
    return result;
}

bool TProjectManager::OpenLoggerGroup(const fs::path& groupFile) {
    // With the default overwrite, the user is asked about each single-file project that already
    // exists.
    TGroupProjectResult result = NewMfpFromGroup(groupFile);
    if (!result.Skipped.empty()) {
        std::string text = "Loggers left out of the project:";
        for (const auto& s : result.Skipped) text += "\n" + s;
        ShowWarning(environment_.UserInterface, "Logger group", text);
    }
    // The skipped loggers are reported even when no project came of the group.
    if (!result.Project) return false;
    return SetCurrent(std::move(result.Project), false);
}

bool TProjectManager::RemoveMember(int32_t index) {
    auto* mfp = dynamic_cast<TMultiFileProject*>(current_.get());
    // The range is checked before the question is asked.
    if (mfp == nullptr || index < 0 || index >= mfp->MemberCount()) throw ERangeError();
    if (mfp->MemberCount() == 1) throw Error("Cannot remove the only project");
    const std::string file = mfp->Member(index)->FileName().filename().string();
    if (!AskYesNo(environment_.UserInterface, "Remove SFP from Multi Project",
                  "Are you sure you want to remove SFP Project " + file + " from the project?", true))
        return false;
    mfp->RemoveMember(index);
    mfp->Save();
    // A current member that now lies past the end falls back to 0.
    if (currentMember_ >= mfp->MemberCount()) currentMember_ = 0;
    if (environment_.RefreshProjectView) environment_.RefreshProjectView();
    return true;
}

std::vector<std::string> TProjectManager::ProjectFileLines(const TWavesifterProject& project) {
    std::vector<std::string> lines;
    if (const auto* mfp = dynamic_cast<const TMultiFileProject*>(&project)) {
        for (int32_t i = 0; i < mfp->MemberCount(); ++i) {
            const TSingleFileProject* m = mfp->Member(i);
            lines.push_back(m->FileName().filename().string() + " - " + m->Name);
        }
        return lines;
    }
    // Single-file projects list each data file with its alias from GetAlias.
    for (int32_t i = 0; i < project.FileCount(); ++i) lines.push_back(project.File(i) + " - " + project.GetAlias(i));
    return lines;
}

} // namespace ws
