#pragma once
// What a name from an update server must look like before it names a file on this computer.
#include <string>
#include <string_view>

namespace ws {

// Why the name cannot be a plain file name; empty when it can. Refused: empty, more than 255 bytes,
// "/" or "\", control characters, a leading "." or "-" (so also "." and "..").
std::string UpdateFileNameProblem(std::string_view name);
// The same, and a help document must end in ".pdf" (any letter case).
std::string HelpFileNameProblem(std::string_view name);

} // namespace ws
