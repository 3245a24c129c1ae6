#pragma once
// The mooring line as use cases: the mooring-line chart (ODX) from a project's depth/tilt loggers, the
// line's shape at one instant of such a chart, and the pitch and roll of a tilt logger.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/overlay_chart_data.h"
#include "field/mooring_line.h"
#include "field/tilt_angles.h"

namespace ws {

class TWavesifterProject;
class TSignalDocument;

// One entry of the recorder list: a project whose first data document is a depth/tilt logger.
struct TMooringRecorder {
    std::string Name;                 // the project's name
    TSignalDocument* Data = nullptr;  // its data document, held by the project's file handler
};

// For a multi-file project every member whose first data document qualifies; for a single-file
// project the project itself when it does. Members or files that cannot be opened are left out.
std::vector<TMooringRecorder> ListMooringRecorders(TWavesifterProject& project);

struct TMooringLoggerChoice {
    std::string Name;      // a recorder of the list (its project's name, any letter case)
    int32_t Position = 0;  // along the line, whole numbers in the depth unit
};

struct TMooringLineRequest {
    // The open project (the workbench), or the project file to load (the command line).
    TWavesifterProject* Project = nullptr;
    std::filesystem::path ProjectFile;
    std::filesystem::path DataRoot;  // with ProjectFile
    std::vector<TMooringLoggerChoice> Loggers;
    std::optional<double> From, To;  // "Filter by date"
    std::filesystem::path Output;    // the chart to write (ODX)
    // The workbench: the chart is handed back unsaved, in Project (Output unused).
    bool KeepChart = false;
};

struct TMooringLineResult {
    std::filesystem::path Written;
    int32_t Loggers = 0;
    int32_t Signals = 0;
    int64_t Points = 0;
    std::vector<int32_t> Positions;                 // in line order
    std::vector<std::string> Names;                 // in line order
    std::unique_ptr<TOverlayChartData> Chart;       // with KeepChart
};

// ws::Error with a readable message: "No DAT file in this project matches a Depth/Tilt logger!", a
// name that is no recorder of the list (or names two), and the refusals of BuildMooringLineChart.
// Nothing is written unless the whole chart was built.
TMooringLineResult CreateMooringLineChart(const TMooringLineRequest& request);

struct TMooringShapeRequest {
    std::filesystem::path Chart;  // a mooring-line chart (ODX)
    double At = 0;                // the instant: the last instant at or before this time (else the first)
    double Flexibility = 1;       // "Rope Flexibility"
};

struct TMooringShapeResult {
    int32_t Instant = 0;  // index of the instant
    double Time = 0;
    std::vector<std::string> Names;      // of every logger block
    std::vector<int32_t> Positions;      // of every logger block
    TMooringShape Shape;
};

// ws::Error for a chart that is no mooring-line chart or has no instant.
TMooringShapeResult MooringShapeOfChart(const TMooringShapeRequest& request);

// The instants of a mooring-line chart that has its derived signals (their times), empty otherwise.
std::vector<double> MooringInstantTimes(const TSignalDocument& chart);

struct TTiltAnglesRequest {
    std::filesystem::path Chart;  // a logger data file or chart with "Tilt-X", "Tilt-Y", "Tilt-Z" channels
    std::filesystem::path Csv;    // empty: not written
};

struct TTiltAnglesResult {
    int32_t FirstTiltChannel = -1;
    std::vector<TTiltRecord> Records;
};

// ws::Error for a file without the three tilt channels. The CSV: "Number,Time,Pitch,Roll".
TTiltAnglesResult TiltAnglesOfChart(const TTiltAnglesRequest& request);

} // namespace ws
