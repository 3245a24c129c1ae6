#pragma once
// "Create Overlay Chart": signals of a project laid over one time axis, optionally re-mapped (annual,
// annual weeks, shift, daily, weekly, burst) and interpolated onto shared time stamps, as an overlay
// chart written to a file or handed back to the workbench unsaved.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations/overlay_creation.h"

namespace ws {

class TWavesifterProject;

struct TOverlaySelection {
    std::filesystem::path File;  // a file of the project: full path, or its file name
    int32_t Channel = 1;         // 1-based; a signal chart has only 1
};

struct TOverlayChartRequest {
    std::filesystem::path Project;         // the project file (SFP or MFP)
    std::filesystem::path DataRoot;        // where its units and relative members are found
    TWavesifterProject* Current = nullptr; // the workbench: the open project (Project unused)
    bool UseAlias = false;
    bool ListOnly = false;                 // only the candidates, nothing built
    std::vector<TOverlaySelection> Select;
    TOverlayBuildOptions Options;
    std::filesystem::path Output;          // the overlay chart to write (ODX); with Current: unused
};

struct TOverlayChartResult {
    std::vector<TOverlayCandidate> Candidates;  // every candidate, the chosen ones checked
    std::unique_ptr<TOverlayChartData> Chart;   // with Current: the unsaved chart
    std::filesystem::path Written;
    int32_t Signals = 0;
    int64_t Points = 0;
};

// ws::Error "No output file given (-o)", "The overlay chart must be named *.ODX", "<FILE>: no such
// signal in the project", "Select at least two signals (one is enough with the annual, daily, weekly
// and burst comparisons)", the building errors; nothing is written then.
TOverlayChartResult CreateOverlayChart(const TOverlayChartRequest& request);

// The overlay window's BPM cursors: n samples between the two cursors' point indices (1 when they
// meet) at fs samples per second give fs * 60 / n beats per minute.
struct TCursorBpm {
    int64_t Samples = 1;
    int32_t SamplingFrequency = 0;
    double Bpm = 0;
};
TCursorBpm BpmBetweenCursors(int64_t firstIndex, int64_t secondIndex, int32_t samplingFrequency);
// "BPM " + the rate with 2 decimals, "Nr. Samples " + n and "fs " + fs, one per line.
std::string BpmCursorText(const TCursorBpm& bpm);

// Whether the choice can go ahead: more than one signal, or one with annual, daily, weekly or burst.
bool OverlaySelectionAllowed(int32_t checkedCount, TOverlayRemap remap);

} // namespace ws
