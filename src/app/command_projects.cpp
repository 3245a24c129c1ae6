/*
 * Sets up a data root's folders and unit catalogue before the project manager opens it.
 */
#include "app/command_projects.h"

#include "app/unit_catalogue.h"
#include "core/data_root.h"

namespace ws {

TCommandProjects::TCommandProjects(const std::filesystem::path& dataRoot) {
    CreateDataLayout(dataRoot);
    OpenUnitCatalogue(dataRoot);
    manager_ = std::make_unique<TProjectManager>(dataRoot, &ui_);
}

} // namespace ws
