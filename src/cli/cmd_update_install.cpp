// wavesifter-cli update-install: downloads files the update server offers and installs them in place.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/data_root_request.h"
#include "app/update_check.h"
#include "app/update_install.h"
#include "cli/cli_user_interface.h"
#include "cli/command.h"
#include "core/errors.h"
#include "core/user_interface.h"

namespace ws::cli {

namespace {

// Runs the update-install subcommand in three steps. The update check finds what the server
// offers, Choose narrows that to every file or to the named ones, and RunUpdateInstall downloads
// and installs the chosen files. There is no user to ask, so each failed file is printed and
// skipped. The exit code is 0 when nothing was chosen or the install completed, the cancelled code
// for a cancelled install, and 1 for any other outcome. Problems found before the install are
// thrown as errors.
struct UpdateInstallOptions {
    std::string server;
    std::string caFile;
    std::optional<std::string> home;
    bool all = false;
    std::vector<std::string> files;
};

// The offered files the options name; a named file that is not offered, or only reported, is an error.
std::vector<TOfferedFile> Choose(const TUpdateCheckResult& r, const UpdateInstallOptions& o) {
    // Files stay in the server's group and file order. With --all, notify-only files are announced
    // on standard error with the listed version and skipped; naming one with --file throws.
    std::vector<TOfferedFile> chosen;
    for (const TOfferedGroup& g : r.Groups)
        for (const TOfferedFile& f : g.Files) {
            const bool named = std::find(o.files.begin(), o.files.end(), f.Name) != o.files.end();
            if (!o.all && !named) continue;
            if (!f.NotifyOnly.empty()) {
                if (named) throw Error(f.Name + " is not installed here: " + f.NotifyOnly);
                std::cerr << f.Name << " " << r.ListedVersion.value_or("") << " is available: " << f.NotifyOnly << "\n";
                continue;
            }
            chosen.push_back(f);
        }
    // Every name must match a chosen file. For example, --file a.exe throws here when a.exe is not
    // offered, even if other names matched.
    for (const std::string& name : o.files)
        if (std::none_of(chosen.begin(), chosen.end(), [&](const TOfferedFile& f) { return f.Name == name; }))
            throw Error(name + " is not offered by the update server (it is not listed there, or not newer than "
                               "the installed file)");
    return chosen;
}

void RunUpdateInstallCommand(const UpdateInstallOptions& o) {
    // The test is true only when both --all and --file were given, or neither. With --all and no
    // files it compares true to false and passes.
    if (o.all == !o.files.empty()) throw Error("Give either --all or one --file NAME or more");
    TUpdateCheckRequest check = UpdateCheckRequestFor(o.server, o.caFile, DataRootForHomeOption(o.home));
    check.Cancelled = [] { return StopRequested(); };
    const TUpdateCheckResult offered = RunUpdateCheck(check);
    for (const std::string& w : offered.Warnings) std::cerr << "Left out: " << w << "\n";
    // A cancelled check is reported and returns before its success flag is examined.
    if (offered.Cancelled) {
        ReportCancelled();
        return;
    }
    if (!offered.Succeeded) throw Error(offered.Failure.Caption + ": " + offered.Failure.Text);
    TUpdateInstallRequest request;
    request.Files = Choose(offered, o);
    if (request.Files.empty()) {
        std::cout << "No updates available\n";
        SetExitCode(0);
        return;
    }
    // The downloads use the transfer settings the check request was built with.
    request.Transfer = check.Transfer;
    request.Cancelled = [] { return StopRequested(); };
    // Nobody to ask: a failed file is reported and skipped, the others are still installed.
    request.OnFailure = [](const UserMessage& m) {
        std::cerr << m.Caption << ": " << m.Text << "\n";
        return DialogButton::Ignore;
    };
    const TUpdateInstallResult done = RunUpdateInstall(request);
    // Only files listed in Installed are printed, in request order, by their target path.
    for (const TOfferedFile& f : request.Files)
        if (std::find(done.Installed.begin(), done.Installed.end(), f.Name) != done.Installed.end())
            std::cout << "Installed " << f.Target.string() << "\n";
    const UserMessage m = done.Message();
    if (done.Outcome == UpdateOutcome::Complete) {
        std::cout << m.Caption << ": " << m.Text << "\n";
        std::cout.flush();
        SetExitCode(0);
        return;
    }
    // Standard output is flushed before the final message goes to standard error, so the Installed
    // lines come first when both streams share a terminal.
    std::cout.flush();
    std::cerr << m.Caption << ": " << m.Text << "\n";
    SetExitCode(done.Outcome == UpdateOutcome::Cancelled ? ExitCancelled : 1);
}

const bool update_install_registered = RegisterCommand(
    "update-install", "Download files an update server offers and install them in place", [](CLI::App& sub) {
        auto o = std::make_shared<UpdateInstallOptions>();
        sub.add_option("--server", o->server, "https:// address of the update server")->required();
        sub.add_option("--ca-file", o->caFile, "PEM certificates to trust instead of the system's");
        sub.add_flag("--all", o->all, "Install every offered file");
        sub.add_option("--file", o->files, "Install this offered file (repeatable)");
        sub.add_option("--home", o->home, "Data root (default: WAVESIFTER_HOME, ...)");
        sub.callback([o] { RunUpdateInstallCommand(*o); });
    });

} // namespace

} // namespace ws::cli
