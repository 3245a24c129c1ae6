#pragma once
// Help documents the program ships inside itself and writes as PDF into the data root's Help folder
// when they are missing there, so Help > Release Notes always has something to open.
#include <QString>

#include <filesystem>

namespace ws::ui {

// Writes the release notes as a PDF at path (atomically) unless a file is there already. False with
// the reason in error when it cannot be written.
bool EnsureReleaseNotesPdf(const std::filesystem::path& path, QString* error = nullptr);

} // namespace ws::ui
