// wavesifter-cli new-project DATFILE: a single-file project below the data root, from a logger file.
#include <iostream>
#include <memory>
#include <optional>

#include "app/headless_user_interface.h"
#include "cli/command.h"
#include "core/data_root.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "project/project_manager.h"

namespace ws::cli {

namespace {

struct NewProjectOptions {
    std::string dataFile;
    std::string name;
    std::string description;
    std::string home;
    bool overwrite = false;
};

std::filesystem::path DataRootFor(const std::string& home) {
    std::vector<const char*> argv{"wavesifter-cli"};
    if (!home.empty()) {
        argv.push_back("--home");
        argv.push_back(home.c_str());
    }
    return ResolveDataRoot(static_cast<int>(argv.size()), argv.data());
}

// The catalogue the workbench would use, so the project's signals get the user's units.
void LoadUnits(const std::filesystem::path& root) {
    const auto units = UnitsFilePath(root);
    std::error_code ec;
    if (std::filesystem::is_regular_file(units, ec)) SignalDefinitionManager().LoadFile(units);
}

void RunNewProject(const NewProjectOptions& o) {
    const auto root = DataRootFor(o.home);
    CreateDataLayout(root);
    LoadUnits(root);
    THeadlessUserInterface ui;
    TProjectManager manager(root, &ui);
    TNewSfpRequest request;
    request.DataFile = o.dataFile;
    request.Name = o.name;
    request.Description = o.description;
    // Without --overwrite an existing project is kept (the question's default answer is No).
    request.Overwrite = o.overwrite ? std::optional<bool>(true) : std::optional<bool>(false);
    auto project = manager.NewSfp(request);
    if (!project)
        throw Error("Project already exists: " +
                    manager.SfpFileFor(o.name.empty() ? TProjectManager::DefaultProjectName(o.dataFile) : o.name).string() +
                    " (use --overwrite)");
    std::cout << project->FileName().string() << "\n";
    std::cout.flush();
    SetExitCode(0);
}

const bool reg = RegisterCommand("new-project", "Create a single-file project from a logger data file", [](CLI::App& sub) {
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
