/*
 * Installs offered files in the order given. Every target folder is checked, or created, before
 * any download; then each file is downloaded into a TPendingInstall, compared with its listed size
 * and SHA-256, and committed. For a failed file the OnFailure callback chooses retry, skip or
 * stop. Cancellation, a pending install that cannot be started, or a commit error ends the run.
 * Files not installed go to Skipped, and Message turns the outcome into the text shown.
 */
#include "app/update_install.h"

#include <memory>
#include <system_error>

#include "core/errors.h"
#include "services/file_installer.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// Joins with ", "; an empty vector gives an empty text.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

// Every target folder exists (help folders are created) and can be written, and no file is one to be
// told about only: checked before anything is downloaded, so a refusal changes nothing.
std::string PrepareTargets(const std::vector<TOfferedFile>& files) {
    // Returns the first problem as text; an empty result means every target is ready.
    for (const TOfferedFile& f : files) {
        if (!f.NotifyOnly.empty()) return f.Name + " is not installed here: " + f.NotifyOnly;
        const fs::path folder = f.Target.parent_path();
        std::error_code ec;
        if (!fs::exists(folder, ec)) {
            // Created only below a folder this user may write.
            fs::path existing = folder;
            // Walks up to the nearest existing ancestor, stopping at a root (a path equal to its
            // parent) or a path with no parent. For example, for /data/help/en/x with only /data
            // present, it stops at /data.
            while (existing.has_parent_path() && existing != existing.parent_path() && !fs::exists(existing, ec))
                existing = existing.parent_path();
            if (!IsWritableFolder(existing))
                return "The folder " + existing.string() + " cannot be written, so " + f.Name + " is not installed";
            // Creates every missing level at once, such as both /data/help and /data/help/en.
            fs::create_directories(folder, ec);
            if (ec) return "The folder " + folder.string() + " cannot be created: " + ec.message();
        }
        // Checked again for folders that already existed and for newly created ones.
        if (!IsWritableFolder(folder))
            return "The folder " + folder.string() + " cannot be written, so " + f.Name + " is not installed";
    }
    return {};
}

// A size mismatch is reported first; the hash is blamed only when the sizes agree. For example,
// 900 received of 1000 listed gives "The server sent 900 of the 1000 bytes of …". The URL follows
// on its own line.
UserMessage IntegrityMessage(const TOfferedFile& f, int64_t received) {
    std::string text = received != f.Size ? "The server sent " + std::to_string(received) + " of the " +
                                                std::to_string(f.Size) + " bytes of " + f.Name
                                          : "The bytes of " + f.Name + " do not match their SHA-256 in the version list";
    return {"Invalid data", text + "\n" + f.Url, MessageType::Error};
}

} // namespace

// Cancelled tells whether anything was installed before the cancel; Failed falls through to the
// error text.
UserMessage TUpdateInstallResult::Message() const {
    switch (Outcome) {
    case UpdateOutcome::Complete:
        return {"Update complete", "Selected files have been updated", MessageType::Information};
    case UpdateOutcome::Incomplete:
        return {"Update incomplete", "Not all files were updated\nNot installed: " + JoinNames(Skipped),
                MessageType::Warning};
    case UpdateOutcome::Cancelled:
        return {"Update cancelled",
                Installed.empty() ? "The update was cancelled; no file was changed"
                                  : "The update was cancelled; installed before: " + JoinNames(Installed) +
                                        "; not installed: " + JoinNames(Skipped),
                MessageType::Warning};
    case UpdateOutcome::Failed: break;
    }
    return {"Update error", "An error occured\n" + Error, MessageType::Error};
}

// Outcome starts as Complete and changes only on a problem; Ignore marks it Incomplete but carries
// on with the next file.
TUpdateInstallResult RunUpdateInstall(const TUpdateInstallRequest& r) {
    TUpdateInstallResult result;
    // Adds file i and every file after it to Skipped.
    auto skipFrom = [&](size_t i) {
        for (; i < r.Files.size(); ++i) result.Skipped.push_back(r.Files[i].Name);
    };
    result.Error = PrepareTargets(r.Files);
    // On a preparation failure nothing is downloaded and every file is skipped.
    if (!result.Error.empty()) {
        result.Outcome = UpdateOutcome::Failed;
        skipFrom(0);
        return result;
    }
    auto cancelled = [&] { return r.Cancelled && r.Cancelled(); };
    for (size_t i = 0; i < r.Files.size(); ++i) {
        const TOfferedFile& f = r.Files[i];
        // FileNumber is 1-based, and Total is the listed size.
        TInstallProgress progress{int(i + 1), int(r.Files.size()), f.Source, f.Name, true, 0, f.Size};
        // Repeats the same file on Retry; each attempt begins with a cancel check and a new
        // pending install.
        for (;;) {
            if (cancelled()) {
                result.Outcome = UpdateOutcome::Cancelled;
                skipFrom(i);
                return result;
            }
            if (r.Progress) r.Progress(progress);
            std::unique_ptr<TPendingInstall> pending;
            try {
                pending = std::make_unique<TPendingInstall>(f.Target);
            } catch (const std::exception& e) {
                result.Outcome = UpdateOutcome::Failed;
                result.Error = e.what();
                skipFrom(i);
                return result;
            }
            // The listed size is passed as the transfer's limit, and each chunk is handed to
            // pending->Write.
            const TTransferResult t = HttpsGet(
                f.Url, r.Transfer, f.Size, [&](const char* d, size_t n) { return pending->Write(d, n); },
                [&](int64_t received, int64_t) {
                    // Progress is reported only once bytes have arrived, so Connecting stays true
                    // until the first byte.
                    if (received > 0 && r.Progress) {
                        progress.Connecting = false;
                        progress.Received = received;
                        r.Progress(progress);
                    }
                    return !cancelled();
                });
            // Also checks cancellation after the transfer, so a cancel arriving after the last
            // byte still discards the file instead of committing it.
            if (t.Error == TransferError::Cancelled || cancelled()) {
                pending->Discard();
                result.Outcome = UpdateOutcome::Cancelled;
                skipFrom(i);
                return result;
            }
            UserMessage failure;
            if (!t.Ok()) failure = TransferMessage(t, f.Url);
            else if (pending->Size() != f.Size || pending->Sha256() != f.Sha256) failure = IntegrityMessage(f, pending->Size());
            else {
                try {
                    // The file is committed with the listed date and the executable flag.
                    pending->Commit(f.Date, f.Executable);
                } catch (const std::exception& e) {
                    result.Outcome = UpdateOutcome::Failed;
                    result.Error = e.what();
                    skipFrom(i);
                    return result;
                }
                result.Installed.push_back(f.Name);
                break;
            }
            // The data of a failed attempt is discarded before the user is asked.
            pending->Discard();
            // Without a callback the answer is Abort.
            const DialogButton answer = r.OnFailure ? r.OnFailure(failure) : DialogButton::Abort;
            if (answer == DialogButton::Retry) continue;
            if (answer == DialogButton::Ignore) {
                result.Skipped.push_back(f.Name);
                result.Outcome = UpdateOutcome::Incomplete;
                break;
            }
            // Abort, or any answer other than Retry or Ignore, skips this file and all files after
            // it.
            result.Outcome = UpdateOutcome::Incomplete;
            skipFrom(i);
            return result;
        }
    }
    return result;
}

} // namespace ws
