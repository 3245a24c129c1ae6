#include "cli/info_project.h"

#include <iostream>
#include <memory>
#include <system_error>

#include "app/data_root_request.h"
#include "app/headless_user_interface.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "files/binary.h"
#include "files/binary_dat.h"
#include "project/multi_file_project.h"
#include "project/project_paths.h"
#include "project/single_file_project.h"

namespace ws::cli {

namespace fs = std::filesystem;

namespace {

// The kind a member file holds: its container's kind when it is a readable chart file.
std::string MemberKind(const fs::path& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && HasBinaryChartOpening(path)) {
        try {
            return KindCodeWord(tBinary::Load(path, LoadSummary)->KindCode() & 0x7F);
        } catch (const std::exception&) {
        }
    }
    return KindCodeWord(KindOf(path));
}

nlohmann::json Time(TDateTime t) { return t == 0 ? nlohmann::json(nullptr) : nlohmann::json(FormatIsoMs(t)); }

} // namespace

bool IsProjectFile(const fs::path& path) {
    const std::string ext = UpperExtension(path);
    return ext == "SFP" || ext == "MFP";
}

nlohmann::json InfoProject(const fs::path& path) {
    THeadlessUserInterface ui;
    TProjectEnvironment env;
    env.UserInterface = &ui;
    // Relative member paths of an MFP are below this installation's Projects folder; a project folder
    // from elsewhere is recognised by its own layout.
    try {
        env.ProjectsDirectory = DataRootForCommand("") / "Projects";
    } catch (const std::exception&) {
    }

    std::unique_ptr<TWavesifterProject> project;
    const bool mfp = UpperExtension(path) == "MFP";
    if (mfp) project = std::make_unique<TMultiFileProject>(env);
    else project = std::make_unique<TSingleFileProject>(env);
    project->Load(path);

    nlohmann::json info;
    info["kind"] = mfp ? "MFP" : "SFP";
    info["name"] = project->Name;
    info["description"] = project->Comments;
    info["created"] = Time(project->Created);
    info["lastSaved"] = Time(project->LastSaved);
    info["formatVersion"] = project->FormatVersion;
    nlohmann::json members = nlohmann::json::array();
    nlohmann::json missing = nlohmann::json::array();
    if (mfp) {
        const auto& m = static_cast<const TMultiFileProject&>(*project);
        for (int32_t i = 0; i < m.MemberCount(); ++i) {
            const TSingleFileProject* member = m.Member(i);
            const bool ok = m.MemberError(i).empty();
            nlohmann::json j{{"file", member->FileName().string()}, {"kind", "SFP"}, {"alias", member->Name},
                             {"exists", ok}};
            if (!ok) {
                j["error"] = m.MemberError(i);
                missing.push_back(member->FileName().string());
                std::cerr << "Warning: project member cannot be loaded: " << member->FileName().string() << ": "
                          << m.MemberError(i) << "\n";
            }
            members.push_back(std::move(j));
        }
    }
    for (int32_t i = 0; i < project->FileCount(); ++i) {
        const fs::path file = project->FilePath(i);
        std::error_code ec;
        const bool exists = fs::is_regular_file(file, ec);
        members.push_back({{"file", file.string()}, {"kind", MemberKind(file)}, {"alias", project->GetAlias(i)},
                           {"signalInfo", project->SignalInfo(i)}, {"exists", exists}});
        if (!exists) {
            missing.push_back(file.string());
            std::cerr << "Warning: project member not found: " << file.string() << "\n";
        }
    }
    info["members"] = std::move(members);
    info["missing"] = std::move(missing);
    nlohmann::json external = nlohmann::json::array();
    for (int32_t i = 0; i < project->ExternalCount(); ++i)
        external.push_back({{"path", project->GetExternalPath(i).string()}, {"alias", project->GetExternalAlias(i)}});
    info["external"] = std::move(external);
    return info;
}

void PrintProjectInfoText(const nlohmann::json& info, std::ostream& out) {
    auto text = [](const nlohmann::json& j) { return j.is_string() ? j.get<std::string>() : std::string("-"); };
    out << "Project:      " << text(info["name"]) << " (" << text(info["kind"]) << ")\n";
    out << "Created at:   " << text(info["created"]) << "\n";
    out << "Last saved:   " << text(info["lastSaved"]) << "\n";
    if (!text(info["description"]).empty() && info["description"].is_string())
        out << "Comments:     " << info["description"].get<std::string>() << "\n";
    out << "Files:\n";
    for (const auto& m : info["members"]) {
        out << "  " << text(m["file"]) << " - " << text(m["alias"]) << " [" << text(m["kind"]) << "]";
        if (!m.value("exists", true)) out << " (missing)";
        out << "\n";
    }
    for (const auto& e : info["external"]) out << "  external: " << text(e["path"]) << " - " << text(e["alias"]) << "\n";
}

} // namespace ws::cli
