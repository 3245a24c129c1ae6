#pragma once
// What a project file (.SFP, .MFP) holds: its fields and its members, read without windows.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/date_time.h"

namespace ws {

struct TProjectMemberInfo {
    std::filesystem::path File;
    std::string Kind;        // the container's kind when the file is a readable chart, else by extension;
                             // "SFP" for the members of a multi-file project
    std::string Alias;       // for a multi-file project's member: the member's name
    bool IsProject = false;  // a multi-file project's member (it has no signal information)
    std::string SignalInfo;
    bool Exists = true;
    std::string Error;       // why a multi-file project's member cannot be loaded
};

struct TProjectExternalInfo {
    std::filesystem::path Path;
    std::string Alias;
};

struct TProjectInfo {
    bool MultiFile = false;
    std::string Name;
    std::string Description;  // the comments
    TDateTime Created = 0, LastSaved = 0;  // 0: not known
    int32_t FormatVersion = 1;
    std::vector<TProjectMemberInfo> Members;  // a multi-file project's projects first, then the files
    std::vector<TProjectExternalInfo> External;
};

// True for a name ending in ".SFP" or ".MFP" (any letter case).
bool IsProjectFile(const std::filesystem::path& path);

// Relative member paths of a multi-file project are below projectsDirectory (the data root's Projects
// folder; empty: unknown) or beside the project's own folder layout. ws::Error for a project file that
// cannot be read; missing members are listed with Exists false.
TProjectInfo ReadProjectInfo(const std::filesystem::path& path, const std::filesystem::path& projectsDirectory);

} // namespace ws
