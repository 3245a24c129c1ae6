// wavesifter-cli overlay PROJECT [--alias] (--list | --select FILE[:SIGNAL]... --remap none|annual|annual-weeks|
// shift|daily|daily-fixed|weekly|burst [--burst-count B] [--interpolate]) -o OUT.ODX [--json]:
// "Create Overlay Chart" — signals of a project over one time axis.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/data_root_request.h"
#include "app/overlay_chart.h"
#include "charts/overlay_chart_data.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

// The remap defaults to "none" and the burst count to 1. An unset home leaves the data root to
// DataRootForHomeOption.
struct OverlayOptions {
    std::string project, remap = "none", output;
    std::vector<std::string> select;
    int burstCount = 1;
    bool list = false, interpolate = false, json = false, alias = false;
    std::optional<std::string> home;
};

// Splits off a signal number only when everything after the last colon is digits. So "a.dat:3"
// gives file "a.dat" and channel 3, "C:\x.dat" stays a whole file name, and "a.dat:" keeps the
// colon in the file name. Without a suffix the channel keeps the default of TOverlaySelection.
TOverlaySelection SelectionOf(const std::string& text) {
    TOverlaySelection s;
    const size_t colon = text.rfind(':');
    std::string file = text;
    if (colon != std::string::npos && colon + 1 < text.size() &&
        text.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        file = text.substr(0, colon);
        try {
            // Digits alone can still overflow int. For example, "a.dat:99999999999" makes stoi
            // throw out_of_range, which is caught below.
            s.Channel = std::stoi(text.substr(colon + 1));
        } catch (const std::exception&) {
            throw Error("--select: '" + text + "' has no usable signal number");
        }
    }
    // ":3" would leave an empty file name.
    if (file.empty()) throw Error("--select: '" + text + "' names no file");
    s.File = file;
    return s;
}

// Maps each --remap word to a remap mode. annual-weeks and daily-fixed reuse the Annual and Daily
// modes and also set their flag through the comma operator. An unknown word throws with the full
// list of accepted words.
void SetRemap(const std::string& name, TOverlayRemapOptions& r) {
    if (name == "none") r.Remap = TOverlayRemap::None;
    else if (name == "annual") r.Remap = TOverlayRemap::Annual;
    else if (name == "annual-weeks") r.Remap = TOverlayRemap::Annual, r.AnnualWeeks = true;
    else if (name == "shift") r.Remap = TOverlayRemap::Shift;
    else if (name == "daily") r.Remap = TOverlayRemap::Daily;
    else if (name == "daily-fixed") r.Remap = TOverlayRemap::Daily, r.FixOnePointPeriod = true;
    else if (name == "weekly") r.Remap = TOverlayRemap::Weekly;
    else if (name == "burst") r.Remap = TOverlayRemap::Burst;
    else throw Error("--remap: '" + name + "' is none of none, annual, annual-weeks, shift, daily, daily-fixed, weekly, burst");
}

void RunOverlay(const OverlayOptions& o) {
    TOverlayChartRequest request;
    request.Project = o.project;
    request.DataRoot = DataRootForHomeOption(o.home);
    request.ListOnly = o.list;
    request.UseAlias = o.alias;
    // This check runs before any selection is parsed. A run with neither listing nor selecting
    // fails without reading anything.
    if (!o.list && o.select.empty()) throw Error("Give --list or at least one --select FILE[:SIGNAL]");
    for (const std::string& s : o.select) request.Select.push_back(SelectionOf(s));
    SetRemap(o.remap, request.Options.Remap);
    // The burst count is copied as given, even below 1.
    request.Options.Remap.BurstCount = o.burstCount;
    request.Options.Interpolate = o.interpolate;
    request.Output = o.output;
    const TOverlayChartResult r = CreateOverlayChart(request);
    if (o.json) {
        // ordered_json keeps the keys in insertion order, so each candidate prints its fields as
        // listed.
        nlohmann::ordered_json out;
        nlohmann::ordered_json candidates = nlohmann::ordered_json::array();
        for (const TOverlayCandidate& c : r.Candidates)
            candidates.push_back({{"project", c.ProjectLabel}, {"file", c.FullPath.string()}, {"signal", c.Channel},
                                  {"caption", c.SignalCaption}, {"loggerData", c.LoggerData}, {"checked", c.Checked},
                                  {"line", c.LineText()}});
        out["candidates"] = candidates;
        if (!o.list) {
            nlohmann::ordered_json signals = nlohmann::ordered_json::array();
            // The loop is guarded by r.Chart, so without a chart the signals array stays empty.
            for (int32_t i = 0; r.Chart && i < r.Chart->DefinitionCount(); ++i)
                signals.push_back({{"name", r.Chart->Definition(i)->Description},
                                   {"source", r.Chart->Definition(i)->FileSource},
                                   {"points", r.Chart->PointCount(i)}});
            out["output"] = r.Written.string();
            out["signals"] = signals;
        }
        // Unlike the other JSON outputs, this one is dumped compactly on one line.
        std::cout << out.dump() << "\n";
    } else if (o.list) {
        // Prints each candidate as the file path, a colon and the channel, followed by the
        // dialog's line.
        for (const TOverlayCandidate& c : r.Candidates)
            std::cout << c.FullPath.string() << ":" << c.Channel << "\t" << c.LineText() << "\n";
    } else {
        std::cout << "Wrote " << r.Signals << " signal(s) with " << r.Points << " point(s) to " << o.output << "\n";
    }
    SetExitCode(0);
}

const bool overlay_registered = RegisterCommand(
    "overlay", "Create Overlay Chart: signals of a project over one time axis, optionally re-mapped (ODX)",
    [](CLI::App& sub) {
        auto o = std::make_shared<OverlayOptions>();
        sub.add_option("project", o->project, "Project file (SFP or MFP)")->required();
        sub.add_flag("--list", o->list, "List the signals that can be overlaid (FILE:SIGNAL and the dialog's line)");
        sub.add_flag("--alias", o->alias,
                     "Use Alias: label the signals with the project's name and the files' aliases");
        sub.add_option("--select", o->select, "A signal: the file (path or name) and its 1-based channel, FILE[:SIGNAL]");
        sub.add_option("--remap", o->remap, "none, annual, annual-weeks, shift, daily, daily-fixed, weekly or burst");
        sub.add_option("--burst-count", o->burstCount, "Points per burst (below 1 counts as 1)");
        sub.add_flag("--interpolate", o->interpolate, "Bring the signals onto shared time stamps");
        sub.add_option("-o,--output", o->output, "Overlay chart to write (ODX)");
        sub.add_flag("--json", o->json, "Print the candidates and the written signals as JSON");
        sub.add_option("--home", o->home, "Data root (default: WAVESIFTER_HOME, ...)");
        sub.callback([o] { RunOverlay(*o); });
    });

} // namespace

} // namespace ws::cli
