#pragma once
// How the program was installed.
#include <filesystem>

namespace ws {

// True when the program in programDir belongs to a system package: the package installs the marker
// <programDir>/../share/wavesifter/packaged. The package manager then owns the program's files, and
// the update check only tells about a newer version.
bool IsPackagedInstallation(const std::filesystem::path& programDir);

} // namespace ws
