#pragma once
// Geolocation from light as a use case: twilights from the light signal of a chart, the track from R
// (KML), the LIG light file, the bird-behaviour multi-event chart and the day/night overlay chart.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "charts/event_signal_chart_data.h"
#include "charts/signal_document.h"
#include "field/geolocation_input.h"
#include "field/twilight.h"

namespace ws {

class TWavesifterProject;
class TWavesifterResultData;

// The signals a chart offers for the geolocation and the defaults taken from them.
struct TGeolocationSignals {
    int32_t Temperature = -1;  // the first signal of the temperature group
    int32_t Light = -1;        // the first "Lux" signal, else the first "FootCandle" one
    TDateTime LightFirst = 0;  // the light signal's first and last time: the default window
    TDateTime LightLast = 0;
    std::string BaseName;      // the chart's name made safe as a file name
};

// ws::Error naming what is missing when the chart has no temperature or no light signal.
TGeolocationSignals FindGeolocationSignals(const TWavesifterResultData& chart);

// A name usable as a file name in a folder: no folder separators, control characters, or names made
// of dots only; "Geolocation" when nothing is left.
std::string SafeBaseName(const std::string& name);

struct TGeolocationRequest {
    // The chart: a file (command line) or an open document (workbench; Chart is then unused).
    std::filesystem::path Chart;
    TWavesifterResultData* Document = nullptr;
    // The KML is listed in it. A caller running this on a worker thread leaves it empty and lists
    // result.Kml itself on the thread that owns the project.
    TWavesifterProject* Project = nullptr;

    std::optional<TDateTime> Deployment;  // none: the light signal's first time
    std::optional<TDateTime> Capture;     // none: its last time
    std::string Utc = "+00:00";
    int32_t EquinoxDays = 15;
    double CombineMinutes = 60;
    double RemoveMinutes = 120;
    double SunElevation = -3;
    TBehaviourLimits Water{100, 5, 10};
    TBehaviourLimits Land{100, 20, 25};
    TBehaviourLimits Flight{100, 10, 20};

    bool RunR = true;
    std::filesystem::path Rscript;         // absolute path from the settings; empty: Rscript on PATH
    bool AllowPackageInstall = false;
    double TimeoutSeconds = 0;
    const std::atomic<bool>* Cancel = nullptr;

    // Where the KML and LIG go when not named: this folder (the project's; empty: the chart's folder)
    // and the chart's safe name.
    std::filesystem::path OutputFolder;
    std::filesystem::path Kml, Lig;
    bool OverwriteLight = false;             // an existing LIG is replaced only when the user agreed
    std::filesystem::path Twilights;         // CSV of the kept pairs; empty: not written
    std::filesystem::path BehaviourChart;    // MEX; empty: not written
    std::filesystem::path DayChart;          // ODX; empty: not written
    bool KeepCharts = false;                 // hand both charts back unsaved (workbench)
};

struct TGeolocationResult {
    int32_t LightSamples = 0;
    double Threshold = 0;
    TSunriseSunset Twilights;
    int32_t Events[4] = {0, 0, 0, 0};  // water, land, flight, day
    std::filesystem::path Kml;         // empty when R was not run
    std::filesystem::path Lig;
    std::filesystem::path TwilightsCsv, BehaviourChart, DayChart;
    std::unique_ptr<TMultiEventChartData> Behaviour;  // with KeepCharts
    std::unique_ptr<TSignalDocument> DayNight;        // with KeepCharts
};

// Runs the whole geolocation. ws::Error with the user's message for bad settings, missing signals, R
// not found or failing, no geolocation; nothing is written then (the LIG and charts come after R).
TGeolocationResult RunBirdGeolocation(const TGeolocationRequest& request);

} // namespace ws
