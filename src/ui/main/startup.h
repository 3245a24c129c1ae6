#pragma once
// Start-up and the shared operations of the application core: the data root's layout and the clean-up
// of stale scratch tables, the program version, opening documents with their application, and the
// help document lists of the Help menu.
#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/program_version.h"

namespace ws {
class IUserInterface;
}

namespace ws::ui {

// Creates the data root's folders and deletes every *.db file (any letter case) in db/. Returns the
// scratch tables deleted. ws::Error when a folder cannot be created. Call it only once this process
// holds the data root (after the single-instance check).
std::vector<std::filesystem::path> PrepareDataRoot(const std::filesystem::path& root);
// Deletes the *.db files of a folder; files that cannot be deleted stay.
std::vector<std::filesystem::path> RemoveScratchTables(const std::filesystem::path& dbFolder);

// "major.minor.release" (core/program_version.h).
using ws::GetProgramVersion;
// "Wavesifter v<version>", with " - <title>" when a title is given.
std::string MainWindowCaption(const std::string& title);

// How documents, folders and web pages are opened: QDesktopServices::openUrl by default. Tests and
// scripted runs replace it. The path always travels as a URL, never inside a command line.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);
bool OpenUrl(const QUrl& url);

// Opens a file with its associated application. Every failure is reported through ui (a missing file,
// a missing folder, no application, a failed start); then the containing folder is shown when the
// file exists, or the folder itself when only that exists. True when the document was opened.
bool ShellOpenDocument(const std::filesystem::path& path, IUserInterface* ui);
// Shows the folder that holds the path in the file manager.
bool ShowInFolder(const std::filesystem::path& path);

// Names (without folder) of the files in a folder that match a mask ("*.pdf"; '*' and '?', letter case
// ignored), sorted; folders are not listed.
std::vector<std::string> ListFiles(const std::filesystem::path& directory, const std::string& mask);

// One entry of the "Tutorials" or "Case Studies" list.
struct THelpEntry {
    std::string Caption;             // the name up to its first "(", or without ".pdf"
    std::string Hint;                // the file name
    std::filesystem::path Pdf;
    std::filesystem::path Video;     // the ".avi" of the same name, empty when there is none
};
// The PDFs of a help folder in name order; consecutive files whose names start with the same word keep
// only the newest (the first of them on a tie).
std::vector<THelpEntry> HelpDocumentList(const std::filesystem::path& directory);

} // namespace ws::ui
