// wavesifter-cli geolocate CHART ...: twilights from the chart's light signal, the track from R (KML),
// the LIG light file, and optionally the behaviour and day/night charts.
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/geolocation.h"
#include "cli/command.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "core/user_interface.h"
#include "events/event_text.h"
#include "field/geolocation_charts.h"

namespace ws::cli {

namespace {

// An empty string here means "not given" for the times, the limits and the output paths. The
// numeric defaults match the help texts: UTC +00:00, 15 equinox days, 60 and 120 minutes, and a
// sun elevation of -3.
struct GeolocateOptions {
    std::string chart;
    std::string from, to;
    std::string utc = "+00:00";
    int equinox = 15;
    double combine = 60, remove = 120, sunElevation = -3;
    std::string water, land, flight;
    std::string rscript;
    bool noR = false;
    std::string twilights, kml, lig, behaviourChart, dayChart;
    double timeout = 0;
    bool overwrite = false;
    bool json = false;
};

// Converts ISO date-time text through TryParseIsoDateTime. A failure raises an Error that names
// both the option and the rejected text.
TDateTime ParseTime(const std::string& text, const char* option) {
    double t = 0;
    if (!TryParseIsoDateTime(text, t))
        throw Error(std::string(option) + ": '" + text + "' is not a date-time (YYYY-MM-DDTHH:MM:SS.mmm)");
    return t;
}

// "LIGHT,LOW,HIGH".
void ParseLimits(const std::string& text, const char* option, TBehaviourLimits& limits) {
    // An empty option leaves the request's own limits in place.
    if (text.empty()) return;
    double v[3];
    size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        // The first two parts end at the next comma and the third runs to the end of the text. For
        // example, "100,5" fails at k = 1 because no second comma follows, and "100,5,10,3" makes
        // the third part "10,3".
        const size_t end = k < 2 ? text.find(',', start) : text.size();
        if (end == std::string::npos) throw Error(std::string(option) + " expects LIGHT,LOW,HIGH");
        const std::string part = text.substr(start, end - start);
        size_t used = 0;
        try {
            // std::stod throws when the part has no number at all or the value is out of range.
            // The catch turns both cases into used = 0 so they reach the same error below.
            v[k] = std::stod(part, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // The check refuses trailing text: in "10,3" only "10" is read, so used is 2 against a
        // size of 4. It also refuses infinities and NaN.
        if (used == 0 || used != part.size() || !std::isfinite(v[k]))
            throw Error(std::string(option) + ": '" + part + "' is not a number");
        start = end + 1;
    }
    // The limits are assigned only after all three numbers have parsed, so a bad option leaves
    // request.Water, Land or Flight untouched.
    limits = {v[0], v[1], v[2]};
}

void RunGeolocate(const GeolocateOptions& o) {
    TGeolocationRequest request;
    request.Chart = o.chart;
    // --from and --to are set only when given. Otherwise the request keeps its own Deployment and
    // Capture, which the help describes as the light signal's first and last times.
    if (!o.from.empty()) request.Deployment = ParseTime(o.from, "--from");
    if (!o.to.empty()) request.Capture = ParseTime(o.to, "--to");
    request.Utc = o.utc;
    request.EquinoxDays = o.equinox;
    request.CombineMinutes = o.combine;
    request.RemoveMinutes = o.remove;
    request.SunElevation = o.sunElevation;
    ParseLimits(o.water, "--water", request.Water);
    ParseLimits(o.land, "--land", request.Land);
    ParseLimits(o.flight, "--flight", request.Flight);
    request.RunR = !o.noR;
    request.Rscript = o.rscript;
    request.TimeoutSeconds = o.timeout;
    request.Kml = o.kml;
    request.Lig = o.lig;
    request.OverwriteLight = o.overwrite;
    request.Twilights = o.twilights;
    request.BehaviourChart = o.behaviourChart;
    request.DayChart = o.dayChart;
    // Ctrl-C ends R's whole process group through the runner's cancel flag.
    static std::atomic<bool> cancel{false};
    // A watcher thread checks StopRequested every 50 ms and raises the shared flag. Because the
    // watcher is a local object, its destructor sets done and joins the thread once
    // RunBirdGeolocation returns or throws.
    struct StopWatcher {
        std::atomic<bool>& flag;
        std::thread thread;
        std::atomic<bool> done{false};
        explicit StopWatcher(std::atomic<bool>& f) : flag(f), thread([this] {
            while (!done) {
                // The loop only ever sets the flag and never clears it.
                if (StopRequested()) flag = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }) {}
        ~StopWatcher() {
            done = true;
            thread.join();
        }
    } watcher(cancel);
    request.Cancel = &cancel;
    // This runs while the watcher is alive, so a stop request made during the R step reaches the
    // runner through request.Cancel.
    const TGeolocationResult result = RunBirdGeolocation(request);
    if (o.json) {
        nlohmann::json j;
        j["lightSamples"] = result.LightSamples;
        j["threshold"] = result.Threshold;
        j["days"] = result.Twilights.Count();
        nlohmann::json events;
        // Four behaviour types are reported, and BehaviourTypeNames gives the JSON key for each
        // index from 0 to 3.
        for (int t = 0; t < 4; ++t) events[BehaviourTypeNames[t]] = result.Events[t];
        j["events"] = events;
        // Paths are written as strings, so an output that was not produced appears as "".
        j["kml"] = result.Kml.string();
        j["lig"] = result.Lig.string();
        j["twilights"] = result.TwilightsCsv.string();
        j["behaviourChart"] = result.BehaviourChart.string();
        j["dayChart"] = result.DayChart.string();
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << result.Twilights.Count() << " day(s) from " << result.LightSamples << " light sample(s)\n";
        if (!result.Kml.empty()) std::cout << "Wrote track " << result.Kml.string() << "\n";
        // The light file is printed without an emptiness check, unlike the track, twilights and
        // chart paths around it.
        std::cout << "Wrote light file " << result.Lig.string() << "\n";
        if (!result.TwilightsCsv.empty()) std::cout << "Wrote twilights " << result.TwilightsCsv.string() << "\n";
        if (!result.BehaviourChart.empty()) std::cout << "Wrote behaviour chart " << result.BehaviourChart.string() << "\n";
        if (!result.DayChart.empty()) std::cout << "Wrote day chart " << result.DayChart.string() << "\n";
    }
    SetExitCode(0);
}

// Registers the subcommand the same way as the other commands: the options live in a shared_ptr
// that the callback captures.
const bool geolocate_registered = RegisterCommand("geolocate", "Twilights, track (KML via R), LIG light file and bird behaviour from a light chart",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<GeolocateOptions>();
    sub.add_option("chart", o->chart, "Chart with a temperature and a light (Lux or FootCandle) signal")->required();
    sub.add_option("--from", o->from, "Deployment, YYYY-MM-DDTHH:MM[:SS] (default: the light signal's first time)");
    sub.add_option("--to", o->to, "Capture (default: the light signal's last time)");
    sub.add_option("--utc", o->utc, "UTC offset of the recorded times, e.g. +05:30 (default +00:00)");
    sub.add_option("--equinox", o->equinox, "Days either side of the equinoxes left out (0-365, default 15)");
    sub.add_option("--combine", o->combine, "Join days whose night is shorter, minutes (0-1440, default 60)");
    sub.add_option("--remove", o->remove, "Drop days not longer, minutes (0-1440, default 120)");
    sub.add_option("--sun-elevation", o->sunElevation, "Sun elevation angle for R, degrees (default -3)");
    sub.add_option("--water", o->water, "Bird on water: LIGHT,LOW,HIGH (default 100,5,10; light below)");
    sub.add_option("--land", o->land, "Bird on land: LIGHT,LOW,HIGH (default 100,20,25; light below)");
    sub.add_option("--flight", o->flight, "Bird in flight: LIGHT,LOW,HIGH (default 100,10,20; light above)");
    sub.add_option("--rscript", o->rscript, "Absolute path of Rscript (default: Rscript on PATH)");
    sub.add_flag("--no-r", o->noR, "Everything but R (no KML)");
    sub.add_option("--twilights", o->twilights, "CSV of the kept days: sunrise,sunset in UTC");
    sub.add_option("--kml", o->kml, "Track to write (default: the chart's name + .KML beside it)");
    sub.add_option("--lig", o->lig, "Light file to write (default: the chart's name + .LIG beside it)");
    sub.add_flag("--overwrite", o->overwrite, "Replace an existing light file");
    sub.add_option("--behaviour-chart", o->behaviourChart, "Bird behaviour multi-event chart to write (MEX)");
    sub.add_option("--day-chart", o->dayChart, "Day/night overlay chart to write (ODX)");
    sub.add_option("--timeout", o->timeout, "Stop R after this many seconds (default: no limit)");
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunGeolocate(*o); });
});

} // namespace

} // namespace ws::cli
