#pragma once
// The data root holds everything the program keeps (settings, projects, scratch tables, help, pattern
// templates). The program never changes its working directory: every relative name is resolved here.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ws {

constexpr const char* ProgramName = "wavesifter";

struct DataRootSources {
    std::optional<std::filesystem::path> HomeArgument;  // value of --home
    std::optional<std::filesystem::path> HomeEnvironment;  // WAVESIFTER_HOME
    std::filesystem::path ExecutableDirectory;          // empty when unknown
    std::optional<std::filesystem::path> XdgDataHome;   // XDG_DATA_HOME
    std::optional<std::filesystem::path> UserHome;      // HOME
};

// --home DIR (or --home=DIR), else WAVESIFTER_HOME, else the executable's folder when writable and not
// an installation's (see InstalledShareDirectory), else $XDG_DATA_HOME/Wavesifter, else
// ~/.local/share/Wavesifter. Empty values count as absent. Relative
// results are made absolute against the current directory once, here.
std::filesystem::path ResolveDataRoot(const DataRootSources& sources);
// The same with the sources read from the arguments and the environment.
std::filesystem::path ResolveDataRoot(int argc, const char* const* argv);

// The value of --home DIR / --home=DIR, when given. ws::Error when --home has no value.
std::optional<std::filesystem::path> FindHomeArgument(int argc, const char* const* argv);
// Folder of the running executable (from /proc/self/exe); empty when it cannot be found.
std::filesystem::path ExecutableDirectory();
bool IsWritableDirectory(const std::filesystem::path& dir);
// The read-only files an installation ships beside the program (the manual, the release notes): the
// folder <programDir>/../share/wavesifter when it exists, else empty (a build folder). Neither it nor
// the program's folder is ever a data root.
std::filesystem::path InstalledShareDirectory(const std::filesystem::path& programDir);

// Creates Projects/SFP, Projects/MFP, settings, db, Help and PatternTemplates below the root.
// ws::Error naming the folder when one cannot be created.
void CreateDataLayout(const std::filesystem::path& root);
std::vector<std::filesystem::path> DataLayoutFolders(const std::filesystem::path& root);

std::filesystem::path SettingsFilePath(const std::filesystem::path& root);  // settings/wavesifter.ini
std::filesystem::path UnitsFilePath(const std::filesystem::path& root);     // settings/units.ini
// A relative name of the Parts ("db/x.db", "Projects\\SFP") below the root; absolute names stay.
// Backslashes are taken as folder separators.
std::filesystem::path ResolveInDataRoot(const std::filesystem::path& root, const std::string& name);

} // namespace ws
