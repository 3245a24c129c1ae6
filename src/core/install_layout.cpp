#include "core/install_layout.h"

#include <system_error>

namespace ws {

bool IsPackagedInstallation(const std::filesystem::path& programDir) {
    std::error_code ec;
    return std::filesystem::exists(programDir / ".." / "share" / "wavesifter" / "packaged", ec);
}

} // namespace ws
