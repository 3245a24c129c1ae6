#pragma once
#include <filesystem>
#include <optional>
#include <string>
namespace ws {
// The data root for a command: --home when given (non-empty), else the usual sources (core/data_root.h).
std::filesystem::path DataRootForCommand(const std::string& home);
// The same for an option that may be absent: a --home given with an empty value is a ws::Error, not
// the usual sources.
std::filesystem::path DataRootForHomeOption(const std::optional<std::string>& home);
}
