#pragma once
// The running program's version, as the update check and the windows show it.
#include <string>

namespace ws {

// "major.minor.release", from the build.
std::string GetProgramVersion();

} // namespace ws
