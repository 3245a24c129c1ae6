#pragma once
// The projects below a command's data root, worked on without windows.
#include <filesystem>
#include <memory>

#include "app/headless_user_interface.h"
#include "project/project_manager.h"

namespace ws {

// Lays out the data root's folders and opens the user's unit catalogue (written when missing) (so a new project's signals get
// the user's units, as in the workbench); questions are answered with their defaults.
class TCommandProjects {
public:
    explicit TCommandProjects(const std::filesystem::path& dataRoot);
    TProjectManager& Manager() { return *manager_; }

private:
    THeadlessUserInterface ui_;
    std::unique_ptr<TProjectManager> manager_;
};

} // namespace ws
