// wavesifter-cli new-project DATFILE: a single-file project below the data root, from a logger file.
#include <iostream>
#include <memory>
#include <optional>

#include "app/command_projects.h"
#include "app/data_root_request.h"
#include "app/new_project.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

struct NewProjectOptions {
    std::string dataFile;
    std::string name;
    std::string description;
    std::optional<std::string> home;  // given empty: an error
    bool overwrite = false;
};

// Builds the project manager on the resolved data root and asks it for a project from the logger
// file. It prints only the new project's path.
void RunNewProject(const NewProjectOptions& o) {
    // An empty --home fails here, before the data file is touched.
    TCommandProjects projects(DataRootForHomeOption(o.home));
    TNewProjectRequest request;
    request.DataFile = o.dataFile;
    request.Name = o.name;
    request.Description = o.description;
    // Without --overwrite an existing project is kept (the question's default answer is No).
    request.Overwrite = o.overwrite;
    const TNewProjectResult result = NewProjectFromLoggerFile(projects.Manager(), request);
    // A null project is reported as an existing project that was kept. The message names the
    // project file and points to --overwrite.
    if (!result.Project) throw Error("Project already exists: " + result.ProjectFile.string() + " (use --overwrite)");
    std::cout << result.ProjectFile.string() << "\n";
    // Flushes the path so that a script reading stdout sees it before the exit code is set.
    std::cout.flush();
    SetExitCode(0);
}

const bool new_project_registered = RegisterCommand("new-project", "Create a single-file project from a logger data file", [](CLI::App& sub) {
    auto opts = std::make_shared<NewProjectOptions>();
    sub.add_option("datfile", opts->dataFile, "Logger data file (DAT)")->required();
    sub.add_option("--name", opts->name, "Project name (default: the file's name without extension)");
    sub.add_option("--description", opts->description, "Project description");
    sub.add_option("--home", opts->home, "Data root (default: WAVESIFTER_HOME, ...)");
    sub.add_flag("--overwrite", opts->overwrite, "Replace a project of the same name");
    sub.callback([opts] { RunNewProject(*opts); });
});

} // namespace

} // namespace ws::cli
