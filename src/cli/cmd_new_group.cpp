// wavesifter-cli new-group GRPFILE: a multi-file project from a logger group file.
#include <iostream>
#include <memory>
#include <optional>

#include "app/command_projects.h"
#include "app/data_root_request.h"
#include "app/new_group_project.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

struct NewGroupOptions {
    std::string groupFile;
    std::optional<std::string> home;  // given empty: an error
    bool overwrite = false;
};

void RunNewGroup(const NewGroupOptions& o) {
    // The data root is resolved first, so an empty --home fails before the group file is looked
    // at.
    const auto root = DataRootForHomeOption(o.home);
    TNewGroupProjectRequest request;
    request.GroupFile = o.groupFile;
    request.Overwrite = o.overwrite;
    // The request is checked before TCommandProjects is built on the root.
    CheckGroupProjectRequest(request);
    TCommandProjects projects(root);
    const TNewGroupProjectResult result = NewProjectFromGroup(projects.Manager(), request);
    // Skipped loggers are reported on stderr, so stdout carries only the project path.
    for (const auto& s : result.Skipped) std::cerr << "Warning: " << s << "\n";
    // A null project means no logger of the group produced one. This error follows the warnings,
    // so the user sees why each logger was skipped.
    if (!result.Project) throw Error("No logger of the group gave a project: " + o.groupFile);
    std::cout << result.Project->FileName().string() << "\n";
    std::cout.flush();
    SetExitCode(0);
}

const bool new_group_registered = RegisterCommand("new-group", "Create a multi-file project from a logger group file", [](CLI::App& sub) {
    auto opts = std::make_shared<NewGroupOptions>();
    sub.add_option("grpfile", opts->groupFile, "Logger group file (GRP)")->required();
    sub.add_option("--home", opts->home, "Data root (default: WAVESIFTER_HOME, ...)");
    sub.add_flag("--overwrite", opts->overwrite, "Replace single-file projects of the same names");
    sub.callback([opts] { RunNewGroup(*opts); });
});

} // namespace

} // namespace ws::cli
