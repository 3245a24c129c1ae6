#pragma once
// The project manager decides which project is open and creates projects: single-file projects from
// logger data files, multi-file projects from a list of them or from a logger group file. It is an
// ordinary object: the program makes one with its data root and user-interface bridge, tests make
// their own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "project/file_handler.h"
#include "project/multi_file_project.h"
#include "project/project_environment.h"
#include "project/single_file_project.h"

namespace ws {

class IUserInterface;
class IChannelDefinitionProvider;

// What the main window does when the project changes; each hook may be left empty.
struct TProjectManagerHooks {
    // Asks every chart window to close; false when one refused (the project then stays).
    std::function<bool()> CloseAllChartWindows;
    // The main window's title: "<file> (<full path>)", empty without a project.
    std::function<void(const std::string&)> SetTitle;
    // Puts the project file first in the recent projects list.
    std::function<void(const std::filesystem::path&)> AddRecentProject;
};

struct TNewSfpRequest {
    std::filesystem::path DataFile;  // a logger data file (DAT, HAT ... DAB by extension)
    std::string Name;                // empty: the data file's name without its extension
    std::string Description;
    // Set: the answer to "Project already exists, overwrite?"; unset: the user is asked (default No).
    std::optional<bool> Overwrite;
};

struct TNewMfpRequest {
    std::string Name;
    std::string Description;
    std::vector<std::filesystem::path> Members;  // single-file project files
    std::optional<bool> Overwrite;
};

// A multi-file project built from a logger group, and what was left out on the way.
struct TGroupProjectResult {
    std::unique_ptr<TMultiFileProject> Project;  // none when no logger's data file gave a project
    std::vector<std::string> Skipped;            // one readable line per logger left out
};

class TProjectManager {
public:
    TProjectManager(const std::filesystem::path& dataRoot, IUserInterface* ui,
                    IChannelDefinitionProvider* channelDefinitions = nullptr);
    ~TProjectManager();
    TProjectManager(const TProjectManager&) = delete;
    TProjectManager& operator=(const TProjectManager&) = delete;

    TProjectManagerHooks Hooks;

    TProjectEnvironment& Environment() { return environment_; }
    tFileHandler& FileHandler() { return fileHandler_; }
    IUserInterface* UserInterface() const { return environment_.UserInterface; }
    const std::filesystem::path& DataRoot() const { return dataRoot_; }
    std::filesystem::path ProjectsDirectory() const { return environment_.ProjectsDirectory; }
    // <Projects>/SFP/<name>/<name>.SFP and <Projects>/MFP/<name>/<name>.MFP
    std::filesystem::path SfpFileFor(const std::string& name) const;
    std::filesystem::path MfpFileFor(const std::string& name) const;

    // --- The current project ---
    // With askAddToMfp, a single-file project while a multi-file project is current: "Do you wish to add
    // this file to the current MFP?"; Yes makes it a member (the MFP is saved and stays current). Else
    // the chart windows are closed (false when one refuses: nothing changes), the documents are
    // dropped and the project becomes current.
    bool SetCurrent(std::unique_ptr<TWavesifterProject> project, bool askAddToMfp);
    // Loads an .SFP or .MFP file ("Invalid file type" otherwise) and makes it current. Load errors are
    // thrown (nothing changes); false when the chart windows could not be closed. Missing members or
    // files are reported through the bridge as a warning.
    bool LoadProject(const std::filesystem::path& fileName);
    TWavesifterProject* Current() const { return current_.get(); }
    int32_t CurrentMember() const { return currentMember_; }
    void SetCurrentMember(int32_t index);
    // The current single-file project, or the current member of the current multi-file project.
    TSingleFileProject* CurrentSfp() const;
    // The current single-file project, or member i of the current multi-file project.
    TSingleFileProject* Sfp(int32_t index) const;
    std::string Title() const;

    // --- New projects (the dialogs' work once the user pressed OK) ---
    // The single-file project of a logger data file, saved; its data file is copied into the project
    // folder in the binary form. None when the user declined to overwrite an existing project. Errors
    // are thrown; what was created on the way is removed again.
    std::unique_ptr<TSingleFileProject> NewSfp(const TNewSfpRequest& request);
    // As NewSfp with every choice at its default; only logger data kinds are accepted.
    std::unique_ptr<TSingleFileProject> NewSfpFromFile(const std::filesystem::path& fileName,
                                                       std::optional<bool> overwrite = std::nullopt);
    std::unique_ptr<TMultiFileProject> NewMfp(const TNewMfpRequest& request);
    // The multi-file project <Projects>/MFP/<group>/<group>.MFP with a single-file project for every
    // logger whose data file exists; saved when it has a member. "Invalid or corrupt data file!" for a
    // damaged group file.
    TGroupProjectResult NewMfpFromGroup(const std::filesystem::path& groupFile,
                                        std::optional<bool> overwrite = std::nullopt);
    // Builds the project of a logger group and makes it current (without the MFP question).
    bool OpenLoggerGroup(const std::filesystem::path& groupFile);

    // Removes member i of the current multi-file project after the confirmation (its files stay):
    // "Cannot remove the only project" for the last member. False when the user said No.
    bool RemoveMember(int32_t index);

    // The lines of the project information list: "file - alias", or for a multi-file project
    // "member file - member name".
    static std::vector<std::string> ProjectFileLines(const TWavesifterProject& project);
    // Proposed project name for a data file: its name without the extension.
    static std::string DefaultProjectName(const std::filesystem::path& dataFile);

private:
    bool ConfirmOverwrite(const std::filesystem::path& projectFile, const std::optional<bool>& overwrite);
    void ReportMissing(const TWavesifterProject& project);

    std::filesystem::path dataRoot_;
    tFileHandler fileHandler_;
    TProjectEnvironment environment_;
    std::unique_ptr<TWavesifterProject> current_;
    int32_t currentMember_ = 0;
};

} // namespace ws
