/*
 * Chooses the folder in which the program keeps its data and maps names into it. ResolveDataRoot
 * takes the first usable source in a fixed order: argument, environment, executable folder, XDG,
 * home, then a relative fallback. Its argc/argv overload gathers those sources from the command
 * line, /proc and the environment. CreateDataLayout then makes the standard subfolders below the
 * chosen root, and the *Path helpers build names inside it.
 */
#include "core/data_root.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "core/errors.h"

namespace ws {

namespace {

std::optional<std::filesystem::path> EnvPath(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to the empty string counts as unset.
    if (!v || !*v) return std::nullopt;
    return std::filesystem::path(v);
}

bool Given(const std::optional<std::filesystem::path>& p) { return p && !p->empty(); }

std::filesystem::path Absolute(const std::filesystem::path& p) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(p, ec);
    // When absolute fails, the path is kept as given. Either way it is normalised, so "a/./b/.."
    // becomes "a/".
    return (ec ? p : abs).lexically_normal();
}

} // namespace

std::optional<std::filesystem::path> FindHomeArgument(int argc, const char* const* argv) {
    std::optional<std::filesystem::path> result;
    // The whole list is scanned, so the last --home given wins; argv[0] is skipped.
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) continue;
        const std::string_view a = argv[i];
        if (a == "--home") {
            if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) throw Error("The option --home needs a folder");
            result = std::filesystem::path(argv[++i]);
        } else if (a.substr(0, 7) == "--home=") {
            if (a.size() == 7) throw Error("The option --home needs a folder");
            result = std::filesystem::path(std::string(a.substr(7)));
        }
    }
    return result;
}

std::filesystem::path ExecutableDirectory() {
    std::error_code ec;
    // This relies on the Linux /proc/self/exe link. Any error, such as there being no /proc, gives
    // an empty path, which ResolveDataRoot treats as unknown.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

bool IsWritableDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) return false;
    // Write and search permission together are what creating files inside the folder takes.
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path InstalledShareDirectory(const std::filesystem::path& programDir) {
    if (programDir.empty()) return {};
    const std::filesystem::path share = (programDir / ".." / "share" / ProgramName).lexically_normal();
    std::error_code ec;
    return std::filesystem::is_directory(share, ec) ? share : std::filesystem::path();
}

std::filesystem::path ResolveDataRoot(const DataRootSources& s) {
    if (Given(s.HomeArgument)) return Absolute(*s.HomeArgument);
    if (Given(s.HomeEnvironment)) return Absolute(*s.HomeEnvironment);
    // An installed program's folder (bin/ beside share/wavesifter) holds programs only, even where it is
    // writable (root, a prefix in the user's home).
    if (IsWritableDirectory(s.ExecutableDirectory) && InstalledShareDirectory(s.ExecutableDirectory).empty())
        return Absolute(s.ExecutableDirectory);
    if (Given(s.XdgDataHome)) return Absolute(*s.XdgDataHome / "Wavesifter");
    if (Given(s.UserHome)) return Absolute(*s.UserHome / ".local" / "share" / "Wavesifter");
    // This last resort is relative to the current folder and is made absolute there.
    return Absolute(std::filesystem::path(".local") / "share" / "Wavesifter");
}

std::filesystem::path ResolveDataRoot(int argc, const char* const* argv) {
    DataRootSources s;
    s.HomeArgument = FindHomeArgument(argc, argv);
    s.HomeEnvironment = EnvPath("WAVESIFTER_HOME");
    s.ExecutableDirectory = ExecutableDirectory();
    s.XdgDataHome = EnvPath("XDG_DATA_HOME");
    s.UserHome = EnvPath("HOME");
    return ResolveDataRoot(s);
}

std::vector<std::filesystem::path> DataLayoutFolders(const std::filesystem::path& root) {
    return {root / "Projects" / "SFP", root / "Projects" / "MFP", root / "settings",
            root / "db",               root / "Help",             root / "PatternTemplates"};
}

void CreateDataLayout(const std::filesystem::path& root) {
    for (const auto& dir : DataLayoutFolders(root)) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // The is_directory check backs up ec, so the loop goes on only once the folder really
        // exists.
        if (ec || !std::filesystem::is_directory(dir))
            throw Error("Cannot create the folder \"" + dir.string() + "\"" + (ec ? ": " + ec.message() : ""));
    }
}

std::filesystem::path SettingsFilePath(const std::filesystem::path& root) {
    return root / "settings" / (std::string(ProgramName) + ".ini");
}

std::filesystem::path UnitsFilePath(const std::filesystem::path& root) { return root / "settings" / "units.ini"; }

std::filesystem::path ResolveInDataRoot(const std::filesystem::path& root, const std::string& name) {
    std::string n = name;
    for (char& c : n)
        if (c == '\\') c = '/';
    std::filesystem::path p(n);
    // Absolute names bypass the root. After the backslash swap, "db\\x.db" becomes root/db/x.db.
    if (p.is_absolute()) return p;
    return root / p;
}

} // namespace ws
