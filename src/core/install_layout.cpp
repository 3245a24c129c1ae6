/*
 * Reports a packaged install when a marker file exists in the share folder derived from
 * programDir.
 */
#include "core/install_layout.h"

#include "core/data_root.h"

#include <system_error>

namespace ws {

bool IsPackagedInstallation(const std::filesystem::path& programDir) {
    const std::filesystem::path share = InstalledShareDirectory(programDir);
    std::error_code ec;
    return !share.empty() && std::filesystem::exists(share / "packaged", ec);
}

} // namespace ws
