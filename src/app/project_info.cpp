/*
 * Reads a single-file or multi-file project without windows, through a headless user interface,
 * and copies its fields and members into a TProjectInfo. The extension decides which project class
 * loads the file, and errors from Load propagate to the caller. A multi-file project's member
 * projects are listed first, then the project's files with kinds found by MemberKind, then its
 * external paths with their aliases.
 */
#include "app/project_info.h"

#include <memory>
#include <system_error>

#include "app/headless_user_interface.h"
#include "files/binary.h"
#include "files/binary_dat.h"
#include "project/multi_file_project.h"
#include "project/project_paths.h"
#include "project/single_file_project.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// The kind a member file holds: its container's kind when it is a readable chart file.
std::string MemberKind(const fs::path& path) {
    // Errors from the file check go into ec and are not thrown, so a missing file falls through to
    // the kind by extension.
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && HasBinaryChartOpening(path)) {
        try {
            // Only the summary is loaded, and the kind code is masked with 0x7F before it is
            // named; any exception from a broken file falls back to the extension.
            return KindCodeWord(tBinary::Load(path, LoadSummary)->KindCode() & 0x7F);
        } catch (const std::exception&) {
        }
    }
    return KindCodeWord(KindOf(path));
}

} // namespace

bool IsProjectFile(const fs::path& path) {
    const std::string ext = UpperExtension(path);
    return ext == "SFP" || ext == "MFP";
}

TProjectInfo ReadProjectInfo(const fs::path& path, const fs::path& projectsDirectory) {
    // ui and env are locals that outlive project, which holds a pointer to the interface through
    // env.
    THeadlessUserInterface ui;
    TProjectEnvironment env;
    env.UserInterface = &ui;
    env.ProjectsDirectory = projectsDirectory;

    std::unique_ptr<TWavesifterProject> project;
    // Any name not ending in MFP is loaded as a single-file project.
    const bool mfp = UpperExtension(path) == "MFP";
    if (mfp) project = std::make_unique<TMultiFileProject>(env);
    else project = std::make_unique<TSingleFileProject>(env);
    project->Load(path);

    TProjectInfo info;
    info.MultiFile = mfp;
    info.Name = project->Name;
    info.Description = project->Comments;
    info.Created = project->Created;
    info.LastSaved = project->LastSaved;
    info.FormatVersion = project->FormatVersion;
    if (mfp) {
        // The static_cast holds because mfp chose TMultiFileProject above.
        const auto& m = static_cast<const TMultiFileProject&>(*project);
        for (int32_t i = 0; i < m.MemberCount(); ++i) {
            const TSingleFileProject* member = m.Member(i);
            TProjectMemberInfo j;
            j.File = member->FileName();
            j.Kind = "SFP";
            j.Alias = member->Name;
            j.IsProject = true;
            j.Error = m.MemberError(i);
            // Here Exists means that the member loaded without error, not a check of its file.
            j.Exists = j.Error.empty();
            info.Members.push_back(std::move(j));
        }
    }
    for (int32_t i = 0; i < project->FileCount(); ++i) {
        TProjectMemberInfo j;
        j.File = project->FilePath(i);
        std::error_code ec;
        // A missing file is still listed and still gets a kind by extension.
        j.Exists = fs::is_regular_file(j.File, ec);
        j.Kind = MemberKind(j.File);
        j.Alias = project->GetAlias(i);
        j.SignalInfo = project->SignalInfo(i);
        info.Members.push_back(std::move(j));
    }
    for (int32_t i = 0; i < project->ExternalCount(); ++i)
        info.External.push_back({project->GetExternalPath(i), project->GetExternalAlias(i)});
    return info;
}

} // namespace ws
