// wavesifter-cli multi-event ESX ESX... -o OUT.MEX: the "Multiple Events" operation without its dialog.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/headless_user_interface.h"
#include "app/multi_event.h"
#include "cli/command.h"

namespace ws::cli {

namespace {

struct MultiEventOptions {
    std::vector<std::string> charts;
    std::string output;
    bool json = false;
};

// Copies the chart paths into the request and runs the operation without a dialog. The result
// counts are printed either as JSON or as one summary line.
void RunMultiEventCommand(const MultiEventOptions& o) {
    TMultiEventRequest request;
    request.Charts.assign(o.charts.begin(), o.charts.end());
    request.Output = o.output;
    // The headless interface is passed in the place where the desktop operation would use its
    // dialog.
    THeadlessUserInterface ui;
    const TMultiEventResult result = RunMultiEvent(request, ui);
    if (o.json) {
        nlohmann::json j;
        j["file"] = result.Written.string();
        j["signals"] = result.Signals;
        j["types"] = result.Types;
        j["events"] = result.Events;
        // The replace handler keeps dump from throwing if a written path holds invalid UTF-8.
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << result.Events << " event(s) of " << result.Types << " type(s) from " << result.Signals
                  << " signal(s) to " << result.Written.string() << "\n";
    }
    SetExitCode(0);
}

const bool multi_event_registered = RegisterCommand("multi-event", "Combine event charts into a multi-event chart (MEX)", [](CLI::App& sub) {
    auto o = std::make_shared<MultiEventOptions>();
    sub.add_option("charts", o->charts, "Event charts (ESX), at least two")->required();
    sub.add_option("-o,--output", o->output, "Multi-event chart to write (MEX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunMultiEventCommand(*o); });
});

} // namespace

} // namespace ws::cli
