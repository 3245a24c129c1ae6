/*
 * Builds a JSON description of a single-file or multi-file project from ReadProjectInfo, and
 * prints that JSON as text. InfoProject collects the name, kind, times, members and external
 * references. It warns on standard error about each member that is missing or cannot be loaded and
 * also lists those members under missing. PrintProjectInfoText renders only the JSON, so it
 * depends on the keys InfoProject writes.
 */
#include "cli/info_project.h"

#include <iostream>

#include "app/data_root_request.h"
#include "app/project_info.h"
#include "core/date_time.h"

namespace ws::cli {

namespace fs = std::filesystem;

namespace {

// A time of 0 becomes JSON null, which the text printer shows as -.
nlohmann::json Time(TDateTime t) { return t == 0 ? nlohmann::json(nullptr) : nlohmann::json(FormatIsoMs(t)); }

} // namespace

// The call is qualified with ws:: because an unqualified call would name this same function and
// recurse.
bool IsProjectFile(const fs::path& path) { return ws::IsProjectFile(path); }

nlohmann::json InfoProject(const fs::path& path) {
    // Relative member paths of an MFP are below this installation's Projects folder; a project folder
    // from elsewhere is recognised by its own layout.
    fs::path projectsDirectory;
    // If no data root can be found, the exception is swallowed and projectsDirectory stays empty;
    // the project is still read.
    try {
        projectsDirectory = DataRootForCommand("") / "Projects";
    } catch (const std::exception&) {
    }
    const TProjectInfo project = ReadProjectInfo(path, projectsDirectory);

    nlohmann::json info;
    info["kind"] = project.MultiFile ? "MFP" : "SFP";
    info["name"] = project.Name;
    info["description"] = project.Description;
    info["created"] = Time(project.Created);
    info["lastSaved"] = Time(project.LastSaved);
    info["formatVersion"] = project.FormatVersion;
    nlohmann::json members = nlohmann::json::array();
    nlohmann::json missing = nlohmann::json::array();
    for (const TProjectMemberInfo& m : project.Members) {
        const std::string file = m.File.string();
        nlohmann::json j{{"file", file}, {"kind", m.Kind}, {"alias", m.Alias}, {"exists", m.Exists}};
        // Only members that are not projects carry signal information.
        if (!m.IsProject) j["signalInfo"] = m.SignalInfo;
        if (!m.Exists) {
            missing.push_back(file);
            // A member that is itself a project records its load error in the JSON; other missing
            // members get only a warning.
            if (m.IsProject) {
                j["error"] = m.Error;
                std::cerr << "Warning: project member cannot be loaded: " << file << ": " << m.Error << "\n";
            } else {
                std::cerr << "Warning: project member not found: " << file << "\n";
            }
        }
        members.push_back(std::move(j));
    }
    info["members"] = std::move(members);
    info["missing"] = std::move(missing);
    nlohmann::json external = nlohmann::json::array();
    for (const TProjectExternalInfo& e : project.External)
        external.push_back({{"path", e.Path.string()}, {"alias", e.Alias}});
    info["external"] = std::move(external);
    return info;
}

void PrintProjectInfoText(const nlohmann::json& info, std::ostream& out) {
    // Any value that is not a string, such as a null time, prints as -.
    auto text = [](const nlohmann::json& j) { return j.is_string() ? j.get<std::string>() : std::string("-"); };
    out << "Project:      " << text(info["name"]) << " (" << text(info["kind"]) << ")\n";
    out << "Created at:   " << text(info["created"]) << "\n";
    out << "Last saved:   " << text(info["lastSaved"]) << "\n";
    if (!text(info["description"]).empty() && info["description"].is_string())
        out << "Comments:     " << info["description"].get<std::string>() << "\n";
    out << "Files:\n";
    for (const auto& m : info["members"]) {
        out << "  " << text(m["file"]) << " - " << text(m["alias"]) << " [" << text(m["kind"]) << "]";
        // A member without an exists key counts as present.
        if (!m.value("exists", true)) out << " (missing)";
        out << "\n";
    }
    for (const auto& e : info["external"]) out << "  external: " << text(e["path"]) << " - " << text(e["alias"]) << "\n";
}

} // namespace ws::cli
