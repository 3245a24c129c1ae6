#pragma once
// The update check: reads the version list of every update source from the server and tells which
// files are newer than the installed ones. Used by Help > Check for Updates, the check at start and
// `wavesifter-cli update-check`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/user_interface.h"
#include "services/https_client.h"

namespace ws {

struct TOfferedFile {
    std::string Source;                 // the update source's name
    std::string Name;
    TDateTime Date = 0;
    int64_t Size = 0;
    std::string Sha256;
    std::vector<std::string> Linked;    // files of the same source selected together with this one
    std::string Url;
    std::filesystem::path Target;
    bool Executable = false;
    // Shown but never installed: a packaged program, or a folder this user cannot write.
    std::string NotifyOnly;
};

struct TOfferedGroup {
    std::string Source;
    std::vector<TOfferedFile> Files;
};

struct TUpdateCheckRequest {
    std::string Server;                 // https:// address of the update server
    std::filesystem::path DataRoot;     // where the help folders are
    std::filesystem::path ProgramDir;   // where the program's files are
    std::string RunningVersion;         // "major.minor.release"
    THttpsOptions Transfer;             // CaFile and time-outs
    bool RestartNeeded = false;         // the program was replaced and not restarted yet: offer no program
    std::function<bool()> Cancelled;    // polled while lists are read
};

struct TUpdateCheckResult {
    bool Succeeded = false;
    bool Cancelled = false;
    UserMessage Failure;                 // why it did not succeed
    std::vector<TOfferedGroup> Groups;   // one per source, in source order
    std::optional<std::string> ListedVersion;
    bool Packaged = false;
    std::vector<std::string> Warnings;   // list lines left out, with their list's name
    int OfferedCount() const;
    int64_t OfferedBytes() const;
};

// A request for this program: its own folder and version, the server and the certificates to trust.
TUpdateCheckRequest UpdateCheckRequestFor(const std::string& server, const std::string& caFile,
                                          const std::filesystem::path& dataRoot);

TUpdateCheckResult RunUpdateCheck(const TUpdateCheckRequest& request);

} // namespace ws
