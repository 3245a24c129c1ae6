// wavesifter-cli events CHART --signal I (--levels ... | --template NAME | --slope ... | --manual) -o OUT.ESX:
// event detection on one signal of a DAT logger file or a signal chart, written as an event chart.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/data_root_request.h"
#include "app/event_detection.h"
#include "app/headless_user_interface.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

// The parsed options of the events command; most fields are passed straight into
// TEventDetectionRequest.
struct EventsOptions {
    std::string chart;
    int signal = 0;
    std::string levels;
    std::string templateName;
    // 0 here; the value is passed unchanged, so the detection decides what 0 means.
    int autoLevels = 0;
    bool slope = false, ambient = false, manual = false;
    int minPoints = 2;
    // Kept as text and passed unchanged, so an absent value reaches the detection as an empty
    // string.
    std::string minAmplitude;
    bool percent = false;
    int cut = 0;
    std::string cutUnit = "Days";
    std::string saveTemplate;
    std::string templateDescription;
    bool overwriteTemplate = false;
    std::optional<std::string> home;  // given empty: an error
    std::string output;
    bool json = false;
};

// One kind flag at most; none: ambient detection from a level table.
std::optional<TEventDetectionKind> KindOf(const EventsOptions& o) {
    // The bools are summed as ints, so any two or three kind flags together throw.
    if (int(o.slope) + int(o.ambient) + int(o.manual) > 1) throw Error("Choose one of --slope, --ambient and --manual");
    if (o.manual) return TEventDetectionKind::Manual;
    if (o.slope) return TEventDetectionKind::Behavioral;
    if (o.ambient) return TEventDetectionKind::Ambient;
    // std::nullopt leaves the choice of detection to the request's level options.
    return std::nullopt;
}

// KindOf can throw here, before any chart or settings file is read.
TEventDetectionRequest RequestOf(const EventsOptions& o) {
    TEventDetectionRequest r;
    r.Chart = o.chart;
    r.Signal = o.signal;
    r.Kind = KindOf(o);
    r.Levels = o.levels;
    r.TemplateName = o.templateName;
    r.AutoLevels = o.autoLevels;
    r.MinPoints = o.minPoints;
    r.MinAmplitude = o.minAmplitude;
    r.Percent = o.percent;
    r.Cut = o.cut;
    r.CutUnit = o.cutUnit;
    r.SaveTemplate = o.saveTemplate;
    r.TemplateDescription = o.templateDescription;
    r.OverwriteTemplate = o.overwriteTemplate;
    // The optional is passed on as it is, so DataRootForHomeOption can tell an absent --home from
    // an empty one.
    r.DataRoot = DataRootForHomeOption(o.home);
    r.Output = o.output;
    return r;
}

void RunEvents(const EventsOptions& o) {
    // The headless interface lives on the stack for the whole detection and is passed by
    // reference.
    THeadlessUserInterface ui;
    const TEventDetectionResult result = RunEventDetection(RequestOf(o), ui);
    if (o.json) {
        nlohmann::json j;
        // The written path comes from the result, not from -o.
        j["file"] = result.Written.string();
        j["types"] = result.Types;
        j["events"] = result.Events;
        j["levels"] = result.Levels;
        // Invalid UTF-8 in the path is replaced instead of making dump throw.
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << result.Events << " event(s) of " << result.Types << " type(s) to "
                  << result.Written.string() << "\n";
    }
    SetExitCode(0);
}

const bool events_registered = RegisterCommand("events", "Detect the events of one signal and write an event chart (ESX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<EventsOptions>();
    sub.add_option("chart", o->chart, "DAT logger file or SDX signal chart")->required();
    sub.add_option("--signal", o->signal, "Signal index (0 = first)");
    sub.add_option("--levels", o->levels, "Level table \"L0:U0,L1:U1,...\" (ambient detection unless --slope)");
    sub.add_option("--template", o->templateName, "Level template stored in the settings file");
    sub.add_option("--auto-levels", o->autoLevels, "Even division of the value range into N levels (default 5)");
    sub.add_flag("--slope", o->slope, "\"Behavioral\": runs of rising and falling values");
    sub.add_flag("--ambient", o->ambient, "\"Ambient\": stretches within one level");
    sub.add_flag("--manual", o->manual, "\"Manual\": no detection, the signal and no event types");
    // The range in this help text is not checked here; the value goes into the request as it is.
    sub.add_option("--min-points", o->minPoints, "Slope runs: minimum number of points (2 to 1000, default 2)");
    sub.add_option("--min-amplitude", o->minAmplitude, "Slope runs: minimum amplitude (default 2, or 5 with --percent)");
    sub.add_flag("--percent", o->percent, "Slope runs: the minimum amplitude is percent of the value range");
    sub.add_option("--cut", o->cut, "Ambient: end an event at a time gap longer than N units (0 = no cutting)");
    sub.add_option("--cut-unit", o->cutUnit, "Seconds, Minutes, Hours or Days (default Days)");
    sub.add_option("--save-template", o->saveTemplate, "Store the level table as a level template of this name");
    sub.add_option("--template-description", o->templateDescription, "Description of the stored template");
    sub.add_flag("--overwrite-template", o->overwriteTemplate, "Replace a stored template of the same name");
    // Only the optional form tells an absent --home apart from --home "".
    sub.add_option("--home", o->home, "Data root holding settings/wavesifter.ini");
    sub.add_option("-o,--output", o->output, "Event chart to write (ESX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunEvents(*o); });
});

} // namespace

} // namespace ws::cli
