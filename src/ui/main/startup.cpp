/*
 * Helpers for starting the workbench and opening files. They prepare the data root by deleting
 * leftover .db tables, build the window caption, and open documents and folders through a
 * replaceable URL opener. They also list files matching a wildcard and collapse the help PDFs into
 * one entry per first word. The file system is accessed through std::error_code overloads, so
 * failures show up as empty results or a reported message rather than as exceptions.
 */
#include "ui/main/startup.h"

#include <QDesktopServices>
#include <QRegularExpression>

#include <algorithm>
#include <system_error>

#include "core/data_root.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "core/user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace fs = std::filesystem;

namespace {
// While set, this opener replaces QDesktopServices::openUrl for every OpenUrl call.
UrlOpener g_opener;

// The whole name must match, ignoring case, so the mask "*.pdf" also matches "GUIDE.PDF".
bool WildcardMatch(const std::string& name, const std::string& mask) {
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(Q(mask)),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(Q(name)).hasMatch();
}

void Report(IUserInterface* ui, const std::string& text) {
    if (ui) ui->ShowMessage({"Open document", text, MessageType::Error});
}
} // namespace

// A missing folder or an iteration error gives a shorter list. Only regular files whose extension
// equals ".db" under SameText are removed, and the removed paths are returned sorted.
std::vector<fs::path> RemoveScratchTables(const fs::path& dbFolder) {
    std::vector<fs::path> removed;
    std::error_code ec;
    if (!fs::is_directory(dbFolder, ec)) return removed;
    for (fs::directory_iterator it(dbFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        if (!SameText(p.extension().string(), ".db")) continue;
        if (fs::remove(p, fe)) removed.push_back(p);
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

std::vector<fs::path> PrepareDataRoot(const fs::path& root) {
    // The data layout is created first, so the db folder exists before it is emptied.
    CreateDataLayout(root);
    return RemoveScratchTables(root / "db");
}

std::string MainWindowCaption(const std::string& title) {
    std::string caption = "Wavesifter v" + GetProgramVersion();
    // The title "Lab" gives "Wavesifter v" plus the version, then " - Lab". An empty title leaves
    // only the program and version.
    if (!title.empty()) caption += " - " + title;
    return caption;
}

void SetUrlOpener(UrlOpener opener) { g_opener = std::move(opener); }

bool OpenUrl(const QUrl& url) { return g_opener ? g_opener(url) : QDesktopServices::openUrl(url); }

bool ShowInFolder(const fs::path& path) {
    std::error_code ec;
    // A file, or a path that does not exist, is shown through its parent folder.
    const fs::path folder = fs::is_directory(path, ec) ? path : path.parent_path();
    return OpenUrl(QUrl::fromLocalFile(QPath(folder)));
}

bool ShellOpenDocument(const fs::path& path, IUserInterface* ui) {
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    const fs::path folder = path.parent_path();
    // A path with no parent part counts as a missing folder, which gives the "path not found"
    // text.
    const bool folderExists = !folder.empty() && fs::is_directory(folder, ec);
    std::string error;
    if (!exists) error = folderExists ? "The specified file was not found." : "The specified path was not found.";
    else if (OpenUrl(QUrl::fromLocalFile(QPath(path)))) return true;
    else error = "The document could not be opened: no application was found for it, or it failed to start.";
    Report(ui, error + "\n" + path.string());
    // Offer the file where it lies.
    if (exists) ShowInFolder(path);
    else if (folderExists) OpenUrl(QUrl::fromLocalFile(QPath(folder)));
    return false;
}

std::vector<std::string> ListFiles(const fs::path& directory, const std::string& mask) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (it->is_directory(fe)) continue;
        const std::string name = it->path().filename().string();
        if (WildcardMatch(name, mask)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<THelpEntry> HelpDocumentList(const fs::path& directory) {
    std::vector<THelpEntry> entries;
    const std::vector<std::string> names = ListFiles(directory, "*.pdf");
    auto firstWord = [](const std::string& n) { return n.substr(0, n.find(' ')); };
    auto modified = [&](const std::string& n) {
        std::error_code ec;
        return fs::last_write_time(directory / n, ec);
    };
    // Sorted names keep each first-word group adjacent. From "Guide (old).pdf" and a newer "Guide
    // (new).pdf", only the newer becomes an entry. Its caption is "Guide ", cut before '(' with
    // the space kept. "Intro.pdf" becomes "Intro".
    for (size_t i = 0; i < names.size();) {
        // A run of names with the same first word: the newest wins, the first one on a tie.
        size_t best = i, j = i + 1;
        const std::string word = firstWord(names[i]);
        for (; j < names.size() && firstWord(names[j]) == word; ++j)
            if (modified(names[j]) > modified(names[best])) best = j;
        const std::string& name = names[best];
        THelpEntry e;
        const size_t paren = name.find('(');
        e.Caption = paren != std::string::npos ? name.substr(0, paren) : name.substr(0, name.size() - 4);
        e.Hint = name;
        e.Pdf = directory / name;
        // The video is the chosen PDF's name with its last four characters replaced by ".avi". It
        // is set only when that file exists.
        const fs::path video = directory / (name.substr(0, name.size() - 4) + ".avi");
        std::error_code ec;
        if (fs::exists(video, ec)) e.Video = video;
        entries.push_back(std::move(e));
        i = j;
    }
    return entries;
}

} // namespace ws::ui
