#pragma once
// Downloads the chosen files of an update check and installs each one in place, only after a complete
// transfer whose size and SHA-256 match the version list. Used by the workbench's "Select files to
// download" and `wavesifter-cli update-install`. Runs on the caller's thread (a worker in the
// workbench); everything it reports goes through the callbacks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/update_check.h"
#include "core/user_interface.h"
#include "services/https_client.h"

namespace ws {

struct TInstallProgress {
    int FileNumber = 0;        // 1-based
    int FileCount = 0;
    std::string Source;
    std::string Name;
    bool Connecting = true;    // no byte of this file yet
    int64_t Received = 0;
    int64_t Total = 0;         // the listed size
};

struct TUpdateInstallRequest {
    std::vector<TOfferedFile> Files;
    THttpsOptions Transfer;
    // Asked for a file that failed: Abort (stop; the rest is not installed), Retry or Ignore (skip it).
    // Without it the answer is Abort.
    std::function<DialogButton(const UserMessage&)> OnFailure;
    std::function<bool()> Cancelled;  // polled during transfers
    std::function<void(const TInstallProgress&)> Progress;
};

enum class UpdateOutcome { Complete, Incomplete, Cancelled, Failed };

struct TUpdateInstallResult {
    UpdateOutcome Outcome = UpdateOutcome::Complete;
    std::vector<std::string> Installed;  // in order
    std::vector<std::string> Skipped;    // not installed, failed or after an Abort
    std::string Error;                   // for Failed
    // "Update complete", "Update incomplete", "Update cancelled" or "Update error".
    UserMessage Message() const;
};

TUpdateInstallResult RunUpdateInstall(const TUpdateInstallRequest& request);

} // namespace ws
