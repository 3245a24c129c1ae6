#pragma once
// Event analysis: turning one signal into events. Two detectors read the lower bounds of a level
// table: the "Behavioral" slope-run detector (runs of strictly rising or falling values and the flat
// stretches between them) and the "Ambient" level detector (stretches whose values stay in one
// level); "Manual" detects nothing. The result is an event chart document (ESX).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "charts/event_series.h"
#include "model/data_series.h"
#include "numerics/level_runs.h"
#include "numerics/slope_runs.h"

namespace ws {

class TSignalDocument;
class TSignalEventChartData;

enum class TEventDetectionKind : int32_t { Behavioral = 0, Ambient = 1, Manual = 2 };

// Captions of the "2. Select parameter type " radio group, by kind.
inline constexpr const char* EventKindCaptions[] = {"Behavioral", "Ambient", "Manual"};

// Type colours (0x00BBGGRR).
inline constexpr int32_t FallingColor = 0xFF0000;  // blue
inline constexpr int32_t FlatColor = 0x000000;     // black
inline constexpr int32_t RisingColor = 0x0000FF;   // red
inline constexpr int32_t LevelColor = 0x00FFFF;    // yellow

inline constexpr int32_t MinPointsLowest = 2;
inline constexpr int32_t MinPointsHighest = 1000;
// Default texts of the dialog's amplitude edits, and the cut interval's units with their factors.
inline constexpr const char* DefaultMinAmplitudeText = "2";
inline constexpr const char* DefaultMinAmplitudePercentText = "5";
inline constexpr const char* CutIntervalUnits[] = {"Seconds", "Minutes", "Hours", "Days"};
inline constexpr const char* DefaultCutIntervalUnit = "Days";

struct TEventDetectionParameters {
    TEventDetectionKind Kind = TEventDetectionKind::Behavioral;
    int32_t MinPoints = 2;         // slope runs: minimum number of points (2 to 1000)
    double MinAmplitude = 2;       // slope runs: threshold, absolute or percent of the value range
    bool AmplitudeAbsolute = true;
    double CutSeconds = 0;         // level runs: 0 = no cutting
    std::vector<double> Lower;     // lower bounds of the level table
};

// The cut interval as the dialog computes it: 0 when the check box is clear, else the spin value times
// the factor of the unit ("Seconds" 1, "Minutes" 60, "Hours" 3600, "Days" 86400; ws::Error otherwise).
double CutIntervalSeconds(bool cut, int32_t value, const std::string& unit);

// The caption of a series in the dialog's signal choice: its name, or its unit's name when that is empty.
std::string SeriesCaption(const IDataSeries& series);
// "Absolute value (" + the series' unit symbol + ")".
std::string AbsoluteAmplitudeCaption(const IDataSeries& series);

// The series' parameter letter: its unit group's symbol in upper case (' ' without unit or group).
char ParameterLetter(const IDataSeries& series);
// The series' unit name ("" without a unit): the parameter text of the types the detectors create.
std::string UnitNameOf(const IDataSeries& series);

// Stored level of a slope event: as looked up for a depth ("D") series, else mirrored within the
// table (n - level + 1), so that every stored level lies in 1..n.
int32_t StoredSlopeLevel(int32_t level, int32_t levelCount, char letter);

// Kind 0: creates the types c+"-", c+"0", c+"+" when missing and appends the significant runs and the
// flat stretches before them.
void SlopeDetection(const IDataSeries& series, IEventSeries& events, std::span<const double> lower,
                    int32_t minPoints, long double threshold);
// Kind 1: creates the types c+"L"+k (k = n down to 1) when missing and appends one event per stretch;
// returns the number of events.
int64_t LevelDetection(const IDataSeries& series, IEventSeries& events, std::span<const double> lower,
                       double cutSeconds);
// Runs the detector of the kind. A relative amplitude is minimum amplitude / 100 x the series' value
// range. ws::Error for an empty level table (kinds 0 and 1) or parameters out of range.
void DetectEvents(const IDataSeries& series, IEventSeries& events, const TEventDetectionParameters& parameters);

// Smallest and largest value over all points (0 and 0 for an empty series; NaN values are skipped).
void ValueRange(const IDataSeries& series, double& min, double& max);

// The whole "Event Analysis" command after the dialog: detects the events of signal `signal` of the
// source document and builds the event chart: a copy of the signal's definition, header 0 and points,
// the types and events found, the level table (kinds 0 and 1), the source's history, project and name
// token. Nothing is written. ws::Error with a readable message for a missing signal, an empty signal,
// or invalid parameters.
std::unique_ptr<TSignalEventChartData> CreateEventChart(TSignalDocument& source, int32_t signal,
                                                        const TEventDetectionParameters& parameters);

} // namespace ws
