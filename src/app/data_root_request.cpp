/*
 * Gathers the possible data root sources and hands the choice to ResolveDataRoot.
 */
#include "app/data_root_request.h"

#include <cstdlib>

#include "core/data_root.h"
#include "core/errors.h"

namespace ws {

std::filesystem::path DataRootForCommand(const std::string& home) {
    DataRootSources s;
    // An empty home means no --home was given, so the other sources decide.
    if (!home.empty()) s.HomeArgument = home;
    // An environment variable that is set but empty counts as unset, the same as for XDG_DATA_HOME
    // and HOME below.
    if (const char* env = std::getenv("WAVESIFTER_HOME"); env && *env) s.HomeEnvironment = env;
    s.ExecutableDirectory = ExecutableDirectory();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) s.XdgDataHome = xdg;
    if (const char* h = std::getenv("HOME"); h && *h) s.UserHome = h;
    return ResolveDataRoot(s);
}

std::filesystem::path DataRootForHomeOption(const std::optional<std::string>& home) {
    // The workbench's own reading of --home says the same.
    if (home && home->empty()) throw Error("The option --home needs a folder");
    return DataRootForCommand(home.value_or(std::string()));
}

} // namespace ws
