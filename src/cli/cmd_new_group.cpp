// wavesifter-cli new-group GRPFILE: a multi-file project from a logger group file.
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

struct NewGroupOptions {
    std::string groupFile;
    std::string home;
    bool overwrite = false;
};

void RunNewGroup(const NewGroupOptions& o) {
    std::vector<const char*> argv{"wavesifter-cli"};
    if (!o.home.empty()) {
        argv.push_back("--home");
        argv.push_back(o.home.c_str());
    }
    const auto root = ResolveDataRoot(static_cast<int>(argv.size()), argv.data());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.groupFile, ec)) throw Error("File not found: " + o.groupFile);
    CreateDataLayout(root);
    if (std::filesystem::is_regular_file(UnitsFilePath(root), ec)) SignalDefinitionManager().LoadFile(UnitsFilePath(root));
    THeadlessUserInterface ui;
    TProjectManager manager(root, &ui);
    TGroupProjectResult result =
        manager.NewMfpFromGroup(o.groupFile, o.overwrite ? std::optional<bool>(true) : std::optional<bool>(false));
    for (const auto& s : result.Skipped) std::cerr << "Warning: " << s << "\n";
    if (!result.Project) throw Error("No logger of the group gave a project: " + o.groupFile);
    std::cout << result.Project->FileName().string() << "\n";
    std::cout.flush();
    SetExitCode(0);
}

const bool reg = RegisterCommand("new-group", "Create a multi-file project from a logger group file", [](CLI::App& sub) {
    auto opts = std::make_shared<NewGroupOptions>();
    sub.add_option("grpfile", opts->groupFile, "Logger group file (GRP)")->required();
    sub.add_option("--home", opts->home, "Data root (default: WAVESIFTER_HOME, ...)");
    sub.add_flag("--overwrite", opts->overwrite, "Replace single-file projects of the same names");
    sub.callback([opts] { RunNewGroup(*opts); });
});

} // namespace

} // namespace ws::cli
