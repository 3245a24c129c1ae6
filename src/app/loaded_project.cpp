/*
 * Chooses the project class by the file's upper-cased extension, MFP or SFP, and then loads the
 * file. Before that, it points the environment at this struct's own file handler and headless
 * interface. Any other extension throws before anything is read.
 */
#include "app/loaded_project.h"

#include <string>

#include "core/errors.h"
#include "project/multi_file_project.h"
#include "project/project_paths.h"
#include "project/single_file_project.h"

namespace ws {

TLoadedProject::TLoadedProject(const std::filesystem::path& file) {
    env.FileHandler = &handler;
    env.UserInterface = &ui;
    const std::string ext = UpperExtension(file);
    if (ext == "MFP") project = std::make_unique<TMultiFileProject>(env);
    else if (ext == "SFP") project = std::make_unique<TSingleFileProject>(env);
    else throw Error("Invalid project: " + file.string() + " is no project file (SFP or MFP)");
    project->Load(file);
}

} // namespace ws
