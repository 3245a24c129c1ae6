#pragma once
// A new alias for a project's chart file entry.
#include <cstdint>
#include <string>

namespace ws {

class TWavesifterProject;

struct TChangeAliasRequest {
    int32_t Index = 0;  // the project's file entry
    std::string Alias;
    bool SaveChart = true;  // also write the alias into the chart file (not while its window has changes)
};

// False when the alias is the entry's already (nothing is written); else the project is saved.
// ws::Error when a file cannot be written.
bool ChangeAlias(TWavesifterProject& project, const TChangeAliasRequest& request);

} // namespace ws
