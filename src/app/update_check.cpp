/*
 * Runs the update check: for each update source in turn it downloads that source's version list
 * over HTTPS into memory, parses it as a help list or an application list, and turns the entries
 * into offered files with a download URL and a local target. Help files are offered when missing
 * here or listed with a later date; program files only when the listed version is later than the
 * running one, with a notify-only reason when the program cannot be replaced here. A cancelled or
 * failed transfer ends the check with no groups, while parse problems and foreign names only add
 * warnings.
 */
#include "app/update_check.h"

#include <system_error>

#include "core/data_root.h"
#include "core/install_layout.h"
#include "core/program_version.h"
#include "services/file_installer.h"
#include "services/update_list.h"
#include "services/update_sources.h"

namespace ws {

namespace fs = std::filesystem;

// Sums every file of every group, so notify-only files are counted too.
int TUpdateCheckResult::OfferedCount() const {
    int n = 0;
    for (const TOfferedGroup& g : Groups) n += int(g.Files.size());
    return n;
}

// Adds the listed sizes, not sizes measured on disk, again including notify-only files.
int64_t TUpdateCheckResult::OfferedBytes() const {
    int64_t n = 0;
    for (const TOfferedGroup& g : Groups)
        for (const TOfferedFile& f : g.Files) n += f.Size;
    return n;
}

namespace {

TOfferedFile Offer(const TUpdateSource& source, const TListedFile& listed, const TUpdateCheckRequest& r) {
    TOfferedFile f;
    f.Source = source.Name;
    f.Name = listed.Name;
    f.Date = listed.Date;
    f.Size = listed.Size;
    f.Sha256 = listed.Sha256;
    // The URL is the server, then the source's server folder, then the listed name, each joined by
    // JoinUrl.
    f.Url = JoinUrl(JoinUrl(r.Server, source.ServerFolder), listed.Name);
    f.Target = UpdateTarget(source, listed.Name, r.DataRoot, r.ProgramDir);
    return f;
}

// Help documents missing here, or listed with a later date than the local file's.
void OfferHelp(const TUpdateSource& source, const TUpdateList& list, const TUpdateCheckRequest& r, TOfferedGroup& group) {
    for (const TListedFile& listed : list.Files) {
        TOfferedFile f = Offer(source, listed, r);
        // The error_code overload keeps an unreadable target from throwing; it then counts as
        // missing and the file is offered.
        std::error_code ec;
        // An equal date counts as up to date, so only a listed date strictly later than the local
        // file's offers it again.
        if (fs::exists(f.Target, ec) && listed.Date <= FileDayNumber(f.Target)) continue;
        group.Files.push_back(std::move(f));
    }
}

void OfferProgram(const TUpdateSource& source, const TUpdateList& list, const TUpdateCheckRequest& r,
                  TUpdateCheckResult& result, TOfferedGroup& group) {
    const std::optional<TVersionNumber> running = ParseVersionNumber(r.RunningVersion);
    // Nothing is offered when the list has no version, the running version does not parse, a
    // restart is pending, or the listed version is not strictly greater; an equal version offers
    // nothing.
    if (!list.Version || !running || r.RestartNeeded || !(*list.Version > *running)) return;
    std::vector<std::string> programNames;
    for (const TListedFile& listed : list.Files) {
        // Names that are neither program files nor the change log become warnings and are left
        // out; the change log is kept but never marked executable.
        if (!IsProgramFileName(listed.Name) && listed.Name != ChangeLogName) {
            result.Warnings.push_back(source.ListName + ": \"" + listed.Name + "\" is not one of the program's files");
            continue;
        }
        TOfferedFile f = Offer(source, listed, r);
        if (IsProgramFileName(listed.Name)) {
            f.Executable = true;
            programNames.push_back(listed.Name);
            // A packaged installation takes precedence over the folder check, so its reason is the
            // one shown even when the folder is writable.
            if (result.Packaged)
                f.NotifyOnly = "The program was installed by the system's package manager: update the package";
            else if (!IsWritableFolder(r.ProgramDir))
                f.NotifyOnly = "The program's folder " + r.ProgramDir.string() + " cannot be written";
        }
        group.Files.push_back(std::move(f));
    }
    // A program file brings the other program files and the change log along.
    for (TOfferedFile& f : group.Files) {
        // Each installable program file links every other installable file of the group, the
        // change log included. For example, with A and B as program files and the change log, A
        // links B and the log, B links A and the log, and the log links nothing.
        if (!f.Executable || !f.NotifyOnly.empty()) continue;
        for (const TOfferedFile& other : group.Files)
            if (other.Name != f.Name && other.NotifyOnly.empty()) f.Linked.push_back(other.Name);
    }
}

} // namespace

// Only the CA file is set in Transfer; the other transfer options, RestartNeeded and Cancelled
// keep their defaults for the caller to change.
TUpdateCheckRequest UpdateCheckRequestFor(const std::string& server, const std::string& caFile, const fs::path& dataRoot) {
    TUpdateCheckRequest r;
    r.Server = server;
    r.Transfer.CaFile = caFile;
    r.DataRoot = dataRoot;
    r.ProgramDir = ExecutableDirectory();
    r.RunningVersion = GetProgramVersion();
    return r;
}

TUpdateCheckResult RunUpdateCheck(const TUpdateCheckRequest& r) {
    TUpdateCheckResult result;
    // Set before the URL check, so even a refused request reports whether the program is packaged.
    result.Packaged = IsPackagedInstallation(r.ProgramDir);
    // A non-https server is refused before any network access.
    if (!IsHttpsUrl(r.Server)) {
        result.Failure = {"Invalid URL", "The update server must be an https:// address: \"" + r.Server + "\"",
                          MessageType::Error};
        return result;
    }
    for (const TUpdateSource& source : UpdateSources()) {
        const std::string url = JoinUrl(r.Server, source.ListName);
        std::string bytes;
        // Each list is capped at MaxUpdateListBytes; the sink appends every chunk and always asks
        // to continue.
        const TTransferResult t = HttpsGet(
            url, r.Transfer, int64_t(MaxUpdateListBytes),
            [&](const char* d, size_t n) {
                bytes.append(d, n);
                return true;
            },
            [&](int64_t, int64_t) { return !(r.Cancelled && r.Cancelled()); });
        // Groups of earlier sources are dropped, so a cancelled check never offers a partial set.
        if (t.Error == TransferError::Cancelled) {
            result.Cancelled = true;
            result.Failure = {"Update cancelled", "The update check was cancelled", MessageType::Warning};
            result.Groups.clear();
            return result;
        }
        // A failed list also drops earlier groups; the message names the URL of the list that
        // failed.
        if (!t.Ok()) {
            result.Failure = TransferMessage(t, url);
            result.Groups.clear();
            return result;
        }
        TOfferedGroup group;
        group.Source = source.Name;
        // The parser follows the source kind; its problems become warnings prefixed with the
        // list's name.
        const TUpdateList list = source.Kind == UpdateSourceKind::Help ? ParseHelpList(bytes) : ParseApplicationList(bytes);
        for (const std::string& p : list.Problems) result.Warnings.push_back(source.ListName + ", " + p);
        if (source.Kind == UpdateSourceKind::Help) {
            OfferHelp(source, list, r, group);
        } else {
            // ListedVersion is filled even when OfferProgram then offers nothing, for example for
            // an equal version.
            if (list.Version) result.ListedVersion = list.Version->Text();
            OfferProgram(source, list, r, result, group);
        }
        result.Groups.push_back(std::move(group));
    }
    // Reached only after every source's list was read; Warnings may still hold entries.
    result.Succeeded = true;
    return result;
}

} // namespace ws
