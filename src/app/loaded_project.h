#pragma once
// A project read from its file for one command-line run, with the file handler and the question
// answerer it needs while it lives.
#include <filesystem>
#include <memory>

#include "app/headless_user_interface.h"
#include "project/file_handler.h"
#include "project/project_environment.h"
#include "project/wavesifter_project.h"

namespace ws {

struct TLoadedProject {
    tFileHandler handler;
    THeadlessUserInterface ui;
    TProjectEnvironment env;
    std::unique_ptr<TWavesifterProject> project;

    // ws::Error "Invalid project: ..." for a file that is no SFP or MFP, and the project's own errors.
    explicit TLoadedProject(const std::filesystem::path& file);
};

} // namespace ws
