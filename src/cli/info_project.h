#pragma once
// `info` for project files (.SFP, .MFP): the project's fields and its members.
#include <filesystem>
#include <ostream>

#include <nlohmann/json.hpp>

namespace ws::cli {

// True for a name ending in ".SFP" or ".MFP" (any letter case).
bool IsProjectFile(const std::filesystem::path& path);

// {"kind": "SFP"|"MFP", "name", "description" (the comments), "created", "lastSaved", "formatVersion",
//  "members": [{"file", "kind", "alias", "exists"} ...], "missing": [...], "external": [{"path", "alias"}]}
// For an SFP the members are its data and chart files ("kind" from the file's contents when it is
// readable, else from its extension), for an MFP its single-file projects ("kind": "SFP", "alias": the
// member's name). Missing members are listed on stderr and in "missing"; ws::Error for a project
// file that cannot be read.
nlohmann::json InfoProject(const std::filesystem::path& path);

// Readable form of InfoProject's object.
void PrintProjectInfoText(const nlohmann::json& info, std::ostream& out);

} // namespace ws::cli
