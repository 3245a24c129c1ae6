#pragma once
// Overlay chart creation: which signals of a project can be overlaid (signal charts and the channels of
// logger data files, across every member of a multi-file project), and the overlay chart built from the
// chosen ones with its history.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations/overlay_remap.h"

namespace ws {

class TChartFileHeader;
class TOverlayChartData;
class TSignalDefinition;
class TWavesifterProject;

struct TOverlayCandidate {
    TWavesifterProject* Project = nullptr;
    std::string ProjectLabel;         // the project's display name
    std::string SignalCaption;        // short name and symbol, "Temp(°C)"
    bool LoggerData = false;          // a channel of a logger data file, else a signal chart
    std::string FileLabel;            // the file's alias (with "Use Alias") or its full path
    std::filesystem::path FullPath;
    int32_t Channel = 1;              // 1-based
    std::string NameToken;            // a signal chart's name token; empty for logger data
    bool Checked = false;

    // "Trip - Temp(°C) - SIG S3 (D:\...\Trip_S3.SDX)" or "... - DAT (...)".
    std::string LineText() const;
};

// The candidates of the project and, for a multi-file project, of each member in member order; files in
// file order. Files that cannot be opened are left out without a word.
std::vector<TOverlayCandidate> OverlayCandidatesOfProject(TWavesifterProject& project, bool useAlias);

// The project the chart belongs to: the candidates' project when they all share one, else current.
TWavesifterProject* OverlayTargetProject(const std::vector<TOverlayCandidate>& checked, TWavesifterProject* current);

// One overlay signal before it goes into the document.
struct TOverlayBuildSignal {
    std::unique_ptr<TSignalDefinition> Definition;  // Description and FileSource set
    std::string Recorder;                           // of the source's chart file header
    std::vector<SignalPoint> Points;
};

// A new, unsaved, fully loaded overlay chart for the project: one signal per entry (values rounded to
// the definition's decimals), each with a chart file header made now with the entry's recorder; groups
// become the document's integer list.
std::unique_ptr<TOverlayChartData> BuildOverlayDocument(TWavesifterProject* project, const std::string& nameSource,
                                                        std::vector<int32_t> groups,
                                                        std::vector<TOverlayBuildSignal> series);

struct TOverlayBuildOptions {
    TOverlayRemapOptions Remap;
    bool Interpolate = false;
};

// Opens each checked candidate's document fully (through its project's file handler), takes the signal
// (for logger data only the chosen channel), re-maps, interpolates, builds the chart and writes its
// history. ws::Error "No signals selected", "<file>: the signal has no points" (every chosen signal
// empty) or the reading error; nothing is changed then.
std::unique_ptr<TOverlayChartData> BuildOverlayChart(TWavesifterProject* target,
                                                     const std::vector<TOverlayCandidate>& checked,
                                                     const TOverlayBuildOptions& options);

} // namespace ws
