// wavesifter-cli multi-pattern PSX PSX... --project SFP -o OUT.MPX: a multi-pattern chart from saved
// pattern charts.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/multi_pattern.h"
#include "cli/command.h"

namespace ws::cli {

namespace {

// The project is optional and stays an empty string when --project is not given.
struct MultiPatternOptions {
    std::vector<std::string> charts;
    std::string project;
    std::string output;
    bool json = false;
};

// Copies the pattern charts, the optional project and the output into the request. It then prints
// the written file and the signal, type and occurrence counts, as JSON or as one line.
void RunMultiPatternCommand(const MultiPatternOptions& o) {
    TMultiPatternRequest request;
    request.Charts.assign(o.charts.begin(), o.charts.end());
    request.ProjectFile = o.project;
    request.Output = o.output;
    const TMultiPatternResult result = RunMultiPattern(request);
    if (o.json) {
        nlohmann::json j;
        j["file"] = result.Written.string();
        j["signals"] = result.Signals;
        j["types"] = result.Types;
        j["patterns"] = result.Patterns;
        // The replace handler keeps dump from throwing on a path that is not valid UTF-8.
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << result.Patterns << " occurrence(s) of " << result.Types << " pattern type(s) from "
                  << result.Signals << " signal(s) to " << result.Written.string() << "\n";
    }
    SetExitCode(0);
}

const bool multi_pattern_registered = RegisterCommand("multi-pattern", "Combine pattern charts into a multi-pattern chart (MPX)", [](CLI::App& sub) {
    auto o = std::make_shared<MultiPatternOptions>();
    sub.add_option("charts", o->charts, "Pattern charts (PSX), at least two")->required();
    sub.add_option("--project", o->project, "The project (SFP or MFP) the chart belongs to");
    sub.add_option("-o,--output", o->output, "Multi-pattern chart to write (MPX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunMultiPatternCommand(*o); });
});

} // namespace

} // namespace ws::cli
