#include "app/command_projects.h"

#include <system_error>

#include "core/data_root.h"
#include "model/signal_definition_manager.h"

namespace ws {

TCommandProjects::TCommandProjects(const std::filesystem::path& dataRoot) {
    CreateDataLayout(dataRoot);
    const auto units = UnitsFilePath(dataRoot);
    std::error_code ec;
    if (std::filesystem::is_regular_file(units, ec)) SignalDefinitionManager().LoadFile(units);
    manager_ = std::make_unique<TProjectManager>(dataRoot, &ui_);
}

} // namespace ws
