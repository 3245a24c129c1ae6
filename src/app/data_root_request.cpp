#include "app/data_root_request.h"

#include <cstdlib>

#include "core/data_root.h"

namespace ws {

std::filesystem::path DataRootForCommand(const std::string& home) {
    DataRootSources s;
    if (!home.empty()) s.HomeArgument = home;
    if (const char* env = std::getenv("WAVESIFTER_HOME"); env && *env) s.HomeEnvironment = env;
    s.ExecutableDirectory = ExecutableDirectory();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) s.XdgDataHome = xdg;
    if (const char* userHome = std::getenv("HOME"); userHome && *userHome) s.UserHome = userHome;
    return ResolveDataRoot(s);
}

} // namespace ws
