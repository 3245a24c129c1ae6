// wavesifter-cli mooring-line PROJECT --logger NAME=POSITION... [--from T --to T] -o OUT.ODX [--json]:
// the mooring-line chart of a project's depth/tilt loggers.
#include <iostream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/data_root_request.h"
#include "app/mooring_line.h"
#include "cli/command.h"
#include "core/errors.h"
#include "events/event_text.h"

namespace ws::cli {

namespace {

// An empty from or to means no bound. An unset home lets DataRootForHomeOption choose the data
// root.
struct MooringLineOptions {
    std::string project, from, to, output;
    std::vector<std::string> loggers;
    std::optional<std::string> home;
    bool json = false;
};

// Turns empty text into no bound at all. Any other text must pass the ISO parser, and a failure
// throws an error that names the option it came from.
std::optional<double> TimeOf(const std::string& text, const char* option) {
    if (text.empty()) return std::nullopt;
    double t = 0;
    if (!TryParseIsoDateTime(text, t))
        throw Error(std::string(option) + ": '" + text + "' is not a date-time (YYYY-MM-DDTHH:MM:SS.mmm)");
    return t;
}

// Splits at the last '=', so a name may itself contain '='. For example, "A=B=3" gives the name
// "A=B" and position 3. An empty name or an empty position is refused before any number is parsed.
TMooringLoggerChoice Choice(const std::string& text) {
    const size_t eq = text.rfind('=');
    const std::string bad = "--logger: '" + text + "' is not NAME=POSITION with a whole-number position";
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) throw Error(bad);
    TMooringLoggerChoice c;
    c.Name = text.substr(0, eq);
    try {
        size_t used = 0;
        const std::string number = text.substr(eq + 1);
        // stoi throws invalid_argument or out_of_range, and both derive from logic_error, which
        // the catch below turns into the same message. The used count refuses trailing text, so
        // "3x" fails.
        c.Position = std::stoi(number, &used);
        if (used != number.size()) throw Error(bad);
    } catch (const std::logic_error&) {
        throw Error(bad);
    }
    return c;
}

void RunMooringLine(const MooringLineOptions& o) {
    TMooringLineRequest request;
    request.ProjectFile = o.project;
    request.DataRoot = DataRootForHomeOption(o.home);
    // The loggers go into the request in the order the --logger options were given.
    for (const auto& l : o.loggers) request.Loggers.push_back(Choice(l));
    request.From = TimeOf(o.from, "--from");
    request.To = TimeOf(o.to, "--to");
    request.Output = o.output;
    const TMooringLineResult r = CreateMooringLineChart(request);
    if (o.json) {
        nlohmann::json j;
        j["chart"] = r.Written.string();
        j["loggers"] = r.Loggers;
        j["signals"] = r.Signals;
        j["points"] = r.Points;
        j["names"] = r.Names;
        j["positions"] = r.Positions;
        // The replace handler swaps invalid UTF-8, for example in logger names, for a replacement
        // character instead of letting dump throw.
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << r.Loggers << " logger(s), " << r.Signals << " signal(s), " << r.Points
                  << " point(s) to " << r.Written.string() << "\n";
    }
    SetExitCode(0);
}

const bool mooring_line_registered = RegisterCommand(
    "mooring-line", "Mooring-line chart (ODX) of a project's depth/tilt loggers at their positions on the line",
    [](CLI::App& sub) {
        auto o = std::make_shared<MooringLineOptions>();
        sub.add_option("project", o->project, "Project (SFP or MFP)")->required();
        sub.add_option("--logger", o->loggers, "A recorder (its project's name) and its position: NAME=POSITION")
            ->required();
        sub.add_option("--from", o->from, "Filter by date: start, YYYY-MM-DDTHH:MM[:SS[.mmm]]");
        sub.add_option("--to", o->to, "Filter by date: end");
        sub.add_option("-o,--output", o->output, "Mooring-line chart to write (ODX)")->required();
        sub.add_option("--home", o->home, "Data root (default: WAVESIFTER_HOME, ...)");
        sub.add_flag("--json", o->json, "Print the result as JSON");
        sub.callback([o] { RunMooringLine(*o); });
    });

} // namespace

} // namespace ws::cli
