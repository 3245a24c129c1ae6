// src/app/data_root_request.h
#pragma once
#include <filesystem>
#include <string>
namespace ws {
// The data root for a command: --home when given (non-empty), else the usual sources (core/data_root.h).
std::filesystem::path DataRootForCommand(const std::string& home);
}
