#pragma once
// Saves never leave a half-written file behind.
#include <filesystem>
#include <string>
#include <string_view>

namespace ws {

// Writes the bytes to a temporary file in the same folder, flushes it to disk and renames it over
// path. On failure the previous file is untouched and ws::Error names the file and the reason.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file. ws::Error when it is missing, a folder, unreadable or larger than maxBytes.
std::string ReadFileBytes(const std::filesystem::path& path, size_t maxBytes = size_t(1) << 30);

} // namespace ws
