#pragma once
// Event detection as a use case: one signal of a logger file or signal chart becomes an event chart
// (ESX), with its level table from text, a stored level template or an even division of the value
// range, and optionally stored as a level template. Nothing is read or written before the request is
// known to be sound.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/event_signal_chart_data.h"
#include "events/event_analysis.h"

namespace ws {

class IUserInterface;

struct TEventDetectionRequest {
    std::filesystem::path Chart;  // DAT logger file or SDX signal chart
    // An open signal document to detect on instead of reading Chart (a chart window's document).
    TSignalDocument* Source = nullptr;
    int32_t Signal = 0;
    // Unset: ambient detection, which then needs a level table from one of the three sources below.
    std::optional<TEventDetectionKind> Kind;
    // Level table sources, at most one: "L0:U0,L1:U1,...", a stored template, N even levels (0: none).
    std::string Levels;
    std::string TemplateName;
    int32_t AutoLevels = 0;
    // Behavioral: minimum run length and amplitude (text as typed; empty: 2, or 5 with Percent).
    int32_t MinPoints = 2;
    std::string MinAmplitude;
    bool Percent = false;
    // Ambient: end an event at a time gap longer than Cut units (0: no cutting).
    int32_t Cut = 0;
    std::string CutUnit = DefaultCutIntervalUnit;
    // Store the level table as a template of this name (empty: not stored).
    std::string SaveTemplate;
    std::string TemplateDescription;
    bool OverwriteTemplate = false;
    std::filesystem::path DataRoot;  // holds the settings with the level templates
    std::filesystem::path Output;    // the event chart to write
    // Hand the new chart back unsaved (Chart of the result) instead of writing Output.
    bool KeepChart = false;
};

struct TEventDetectionResult {
    std::filesystem::path Written;  // the event chart
    int32_t Types = 0;
    int32_t Events = 0;
    std::vector<double> Levels;     // lower bounds of the level table used (none for manual)
    bool TemplateStored = false;
    bool TemplateKept = false;      // a template of that name existed and was not overwritten
    std::unique_ptr<TSignalEventChartData> Chart;  // with KeepChart: the new chart, never saved
};

// Runs the detection and writes the chart. A kept template is told through ui as a warning before
// the chart is written. ws::Error with a readable message for an unsound request (an output that is
// the chart or the settings file, a negative minimum amplitude), a missing template, a missing or
// empty signal, or a file that cannot be read or written; a chart this run created goes again when
// the template cannot be stored.
TEventDetectionResult RunEventDetection(const TEventDetectionRequest& request, IUserInterface& ui);

} // namespace ws
