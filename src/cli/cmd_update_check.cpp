// wavesifter-cli update-check: which files the update server offers, with sizes and versions.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/data_root_request.h"
#include "app/update_check.h"
#include "cli/command.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/user_interface.h"
#include "services/byte_size_text.h"

namespace ws::cli {

namespace {

// Runs the update-check subcommand. It builds a check request from the server address, the
// optional CA file and the data root, and runs the check with cancellation tied to the process
// stop request. It then prints the offered files grouped by source, either as JSON or as text
// lines followed by a file count and total size. Warnings about left-out entries go to standard
// error in both modes. A failed check is thrown as an Error, so no listing is printed then.
struct UpdateCheckOptions {
    std::string server;
    std::string caFile;
    std::optional<std::string> home;
    bool json = false;
};

// Each size appears twice: as the raw byte count and as FormatByteCount's text with B appended.
nlohmann::json FileJson(const TOfferedFile& f) {
    nlohmann::json j = {{"name", f.Name},
                        {"size", f.Size},
                        {"sizeText", FormatByteCount(double(f.Size)) + "B"},
                        {"date", FormatIsoMs(f.Date)},
                        {"sha256", f.Sha256},
                        {"target", f.Target.string()},
                        {"linked", f.Linked}};
    // The notifyOnly key is written only when the file has that text, so its absence means the
    // field was empty.
    if (!f.NotifyOnly.empty()) j["notifyOnly"] = f.NotifyOnly;
    return j;
}

void RunUpdateCheckCommand(const UpdateCheckOptions& o) {
    TUpdateCheckRequest request = UpdateCheckRequestFor(o.server, o.caFile, DataRootForHomeOption(o.home));
    // The check calls this to learn whether a stop was requested, which lets an interrupt end it
    // early.
    request.Cancelled = [] { return StopRequested(); };
    const TUpdateCheckResult r = RunUpdateCheck(request);
    // Warnings are printed before the success test, so they appear even when the check fails.
    for (const std::string& w : r.Warnings) std::cerr << "Left out: " << w << "\n";
    if (!r.Succeeded) throw Error(r.Failure.Caption + ": " + r.Failure.Text);
    if (o.json) {
        nlohmann::json groups = nlohmann::json::array();
        for (const TOfferedGroup& g : r.Groups) {
            nlohmann::json files = nlohmann::json::array();
            for (const TOfferedFile& f : g.Files) files.push_back(FileJson(f));
            groups.push_back({{"source", g.Source}, {"files", files}});
        }
        nlohmann::json out = {{"runningVersion", request.RunningVersion},
                              {"listedVersion", r.ListedVersion ? nlohmann::json(*r.ListedVersion) : nlohmann::json()},
                              {"packaged", r.Packaged},
                              {"offered", r.OfferedCount()},
                              {"totalSize", r.OfferedBytes()},
                              {"groups", groups},
                              {"warnings", r.Warnings}};
        std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else if (r.OfferedCount() == 0) {
        std::cout << "No updates available\n";
    } else {
        // One line per offered file: source, name, size, and why it is only reported when it is.
        for (const TOfferedGroup& g : r.Groups)
            for (const TOfferedFile& f : g.Files)
                std::cout << g.Source << "\t" << f.Name << "\t" << FormatByteCount(double(f.Size)) << "B"
                          << (f.NotifyOnly.empty() ? "" : "\t" + f.NotifyOnly) << "\n";
        std::cout << "Files: " << r.OfferedCount() << "\tTotal Size: " << FormatByteCount(double(r.OfferedBytes()))
                  << "B\n";
    }
    std::cout.flush();
    SetExitCode(0);
}

const bool update_check_registered = RegisterCommand(
    "update-check", "Ask an update server which newer program and help files it offers", [](CLI::App& sub) {
        auto o = std::make_shared<UpdateCheckOptions>();
        sub.add_option("--server", o->server, "https:// address of the update server")->required();
        sub.add_option("--ca-file", o->caFile, "PEM certificates to trust instead of the system's");
        sub.add_option("--home", o->home, "Data root (default: WAVESIFTER_HOME, ...)");
        sub.add_flag("--json", o->json, "Print what would be offered as JSON");
        sub.callback([o] { RunUpdateCheckCommand(*o); });
    });

} // namespace

} // namespace ws::cli
