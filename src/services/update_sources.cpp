/*
 * Holds the fixed table of update sources and works out the install path of each file a source
 * offers.
 */
#include "services/update_sources.h"

namespace ws {

const std::vector<TUpdateSource>& UpdateSources() {
    // Built once, on the first call; every later call returns a reference to the same vector.
    static const std::vector<TUpdateSource> sources = {
        {"Application", "Wavesifter_app.txt", "program", UpdateSourceKind::Application, ""},
        {"Help", "Wavesifter_hlp.txt", "help", UpdateSourceKind::Help, "Help"},
        {"Tutorials", "Wavesifter tutorial_hlp.txt", "tutorials", UpdateSourceKind::Help, "Help/Tutorials"},
        {"Case studies", "Wavesifter cases_hlp.txt", "cases", UpdateSourceKind::Help, "Help/Cases"},
    };
    return sources;
}

bool IsProgramFileName(const std::string& name) { return name == "wavesifter" || name == "wavesifter-cli"; }

std::filesystem::path UpdateTarget(const TUpdateSource& source, const std::string& name,
                                   const std::filesystem::path& dataRoot, const std::filesystem::path& programDir) {
    // Help sources ignore the file name's meaning, so even a help file named ChangeLog goes to the
    // help folder.
    if (source.Kind == UpdateSourceKind::Help) return dataRoot / source.HelpFolder / name;
    if (name == ChangeLogName) return dataRoot / "ChangeLog.txt";
    // Any other application name lands in the program folder; this function does not check it with
    // IsProgramFileName.
    return programDir / name;
}

} // namespace ws
