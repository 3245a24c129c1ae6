// wavesifter-cli events CHART --signal I (--levels ... | --template NAME | --slope ... | --manual) -o OUT.ESX:
// event detection on one signal of a DAT logger file or a signal chart, written as an event chart.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/signal_document.h"
#include "cli/command.h"
#include "core/data_root.h"
#include "core/errors.h"
#include "core/program_settings.h"
#include "core/regional_settings.h"
#include "events/event_analysis.h"
#include "events/level_table.h"

namespace ws::cli {

namespace {

struct EventsOptions {
    std::string chart;
    int signal = 0;
    std::string levels;
    std::string templateName;
    int autoLevels = 0;
    bool slope = false, ambient = false, manual = false;
    int minPoints = 2;
    std::string minAmplitude;
    bool percent = false;
    int cut = 0;
    std::string cutUnit = "Days";
    std::string saveTemplate;
    std::string templateDescription;
    bool overwriteTemplate = false;
    std::string home;
    std::string output;
    bool json = false;
};

std::filesystem::path DataRootFor(const EventsOptions& o) {
    DataRootSources s;
    if (!o.home.empty()) s.HomeArgument = o.home;
    if (const char* env = std::getenv("WAVESIFTER_HOME"); env && *env) s.HomeEnvironment = env;
    s.ExecutableDirectory = ExecutableDirectory();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) s.XdgDataHome = xdg;
    if (const char* home = std::getenv("HOME"); home && *home) s.UserHome = home;
    return ResolveDataRoot(s);
}

void RunEvents(const EventsOptions& o) {
    // --- Parameters first: nothing is read or written before they are known to be sound. ---
    const int kinds = int(o.slope) + int(o.ambient) + int(o.manual);
    if (kinds > 1) throw Error("Choose one of --slope, --ambient and --manual");
    const int levelSources = int(!o.levels.empty()) + int(!o.templateName.empty()) + int(o.autoLevels != 0);
    if (levelSources > 1) throw Error("Choose one of --levels, --template and --auto-levels");
    if (o.manual && levelSources > 0) throw Error("--manual detects nothing: it takes no levels");
    if (kinds == 0 && levelSources == 0)
        throw Error("Choose --levels, --template, --slope or --manual");
    if (o.output.empty()) throw Error("No output file given (-o)");

    TEventDetectionParameters p;
    p.Kind = o.manual ? TEventDetectionKind::Manual
             : o.slope ? TEventDetectionKind::Behavioral
                       : TEventDetectionKind::Ambient;
    if (p.Kind == TEventDetectionKind::Behavioral) {
        if (o.minPoints < MinPointsLowest || o.minPoints > MinPointsHighest)
            throw Error("--min-points must be between 2 and 1000");
        p.MinPoints = o.minPoints;
        p.AmplitudeAbsolute = !o.percent;
        const std::string text = o.minAmplitude.empty() ? (o.percent ? "5" : "2") : o.minAmplitude;
        double v = 0;
        if (!TryStrToFloat(text, '.', v)) throw Error("'" + text + "' is not a valid floating point value");
        p.MinAmplitude = v;
    }
    if (p.Kind == TEventDetectionKind::Ambient) {
        if (o.cut < 0 || o.cut > 40000) throw Error("--cut must be between 0 and 40000");
        p.CutSeconds = CutIntervalSeconds(o.cut > 0, o.cut, o.cutUnit);
    }

    TLevelTable levels;
    std::unique_ptr<TProgramSettings> settings;
    auto loadSettings = [&] {
        if (!settings) settings = std::make_unique<TProgramSettings>(DataRootFor(o));
    };
    if (!o.levels.empty()) levels = ParseLevelText(o.levels);
    if (!o.templateName.empty()) {
        loadSettings();
        TLevelTemplate t;
        if (!settings->FindLevelTemplate(o.templateName, t))
            throw Error("No level template is named \"" + o.templateName + "\"");
        levels = TableFromTemplate(t);
    }
    if (o.autoLevels != 0 && (o.autoLevels < MinLevelCount || o.autoLevels > MaxLevelCount))
        throw Error("--auto-levels must be between 2 and 100");
    if (!o.saveTemplate.empty()) {
        if (p.Kind == TEventDetectionKind::Manual) throw Error("--manual has no levels to save as a template");
        if (const std::string problem = TProgramSettings::LevelTemplateNameProblem(o.saveTemplate); !problem.empty())
            throw Error("The level template name \"" + o.saveTemplate + "\" cannot be saved: " + problem);
    }

    // --- The source ---
    ResultDataPtr document = OpenDocument(o.chart, LoadFull, KindBit(TFileKind::SDX) | KindBit(TFileKind::DAT), nullptr);
    auto* source = dynamic_cast<TSignalDocument*>(document.get());
    if (source == nullptr) throw Error("Invalid file type");
    const int32_t signals = std::min(source->DefinitionCount(), source->ArrayCount());
    if (o.signal < 0 || o.signal >= signals)
        throw Error("Signal index " + std::to_string(o.signal) + " is out of range: the chart has " +
                    std::to_string(signals) + " signal(s)");
    if (source->PointCount(o.signal) == 0) throw Error("Signal " + std::to_string(o.signal) + " has no points");

    if (p.Kind != TEventDetectionKind::Manual) {
        if (levels.Count() == 0) {
            // Automatic division over the signal's value range, as the dialog starts.
            double min = 0, max = 0;
            ValueRange(*SeriesOfDocument(*source, o.signal), min, max);
            levels = AutomaticLevels(min, max, o.autoLevels ? o.autoLevels : DefaultLevelCount);
        }
        CheckLevelTable(levels);
        p.Lower = levels.Lower;
    }

    std::unique_ptr<TSignalEventChartData> chart = CreateEventChart(*source, o.signal, p);

    bool stored = false;
    if (!o.saveTemplate.empty()) {
        loadSettings();
        TLevelTemplate existing;
        const bool exists = settings->FindLevelTemplate(o.saveTemplate, existing);
        if (!exists || o.overwriteTemplate) {
            settings->AddLevelTemplate(TemplateFromTable(levels, o.saveTemplate, o.templateDescription));
            stored = true;
        } else {
            std::cerr << "Warning: the level template \"" << o.saveTemplate
                      << "\" exists and was kept (--overwrite-template replaces it)\n";
        }
    }

    chart->SetFileName(o.output);
    chart->Save();
    if (stored) settings->Save();

    if (o.json) {
        nlohmann::json j;
        j["file"] = o.output;
        j["types"] = chart->EventDefinitionCount();
        j["events"] = chart->EventCount();
        j["levels"] = p.Lower;
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << chart->EventCount() << " event(s) of " << chart->EventDefinitionCount()
                  << " type(s) to " << o.output << "\n";
    }
    SetExitCode(0);
}

const bool reg = RegisterCommand("events", "Detect the events of one signal and write an event chart (ESX)",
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
    sub.add_option("--min-points", o->minPoints, "Slope runs: minimum number of points (2 to 1000, default 2)");
    sub.add_option("--min-amplitude", o->minAmplitude, "Slope runs: minimum amplitude (default 2, or 5 with --percent)");
    sub.add_flag("--percent", o->percent, "Slope runs: the minimum amplitude is percent of the value range");
    sub.add_option("--cut", o->cut, "Ambient: end an event at a time gap longer than N units (0 = no cutting)");
    sub.add_option("--cut-unit", o->cutUnit, "Seconds, Minutes, Hours or Days (default Days)");
    sub.add_option("--save-template", o->saveTemplate, "Store the level table as a level template of this name");
    sub.add_option("--template-description", o->templateDescription, "Description of the stored template");
    sub.add_flag("--overwrite-template", o->overwriteTemplate, "Replace a stored template of the same name");
    sub.add_option("--home", o->home, "Data root holding settings/wavesifter.ini");
    sub.add_option("-o,--output", o->output, "Event chart to write (ESX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunEvents(*o); });
});

} // namespace

} // namespace ws::cli
