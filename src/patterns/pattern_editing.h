#pragma once
// Editing pattern charts and multi-pattern charts (pattern types and occurrences, with the history
// entries each change writes), the pattern table's values, and multi-pattern charts built from saved
// pattern charts. The chart windows call these; they hold no widget.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "charts/pattern_chart_data.h"

namespace ws {

class TWavesifterProject;

inline constexpr const char* OverlapQuestion = "Remove previous pattern occurences that overlap?";
inline constexpr const char* OverlapCaption = "Patterns overlap";
inline constexpr const char* DeleteTypeCaption = "Confirm delete";

// Path of the editing entries: the chart's file, or "Unsaved" (lower-case s) before its first save.
std::string EditingHistoryPath(const TPatternDocument& chart);

struct TPatternTableRow {
    int32_t Index = 0;          // PatternIndex: the row number
    std::string Type;           // PatternType
    int32_t TypeIndex = 0;      // PatternTypeIndex
    double Start = 0, End = 0;  // PatternStart, PatternEnd
    long double Hit = 0;        // PatternHitPercent
    long double Amplitude = 0;  // PatternAmplitude
};
// Row k of the pattern table (occurrence k). A NaN amplitude is first computed by the amplitude rule
// over signal `signal` and stored.
TPatternTableRow PatternTableRow(TPatternDocument& chart, int32_t row, int32_t signal = 0);

// "Edit pattern types": new name, description and colour; when the name changed, the entry
// "Pattern definition name changed from "old" to "new"". Returns whether the name changed.
bool EditPatternType(TPatternDocument& chart, int32_t type, const std::string& name, const std::string& description,
                     int32_t color);

// Deleting pattern type t (after "Delete pattern type: " + name was answered Yes): its occurrences go,
// later types move down one position (ids = positions), and two entries are written.
void DeletePatternType(TPatternDocument& chart, int32_t type);
// The confirmation text of the deletion.
std::string DeletePatternTypeQuestion(const TPatternDocument& chart, int32_t type);

// Adding an occurrence by hand at cursor time c: the duration is the chosen component's (component
// index into the type's composition list) or, without one, that of the type's last occurrence.
// Overlapping occurrences of the type are removed after askOverlap (asked once) returns true; false
// abandons everything. Returns whether an occurrence was added.
bool AddManualOccurrence(TPatternDocument& chart, int32_t type, std::optional<int32_t> component, double c,
                         const std::function<bool()>& askOverlap, int32_t signal = 0);

// "Remove Pattern Occurrence" on a row; nothing without a valid row.
bool RemovePatternOccurrence(TPatternDocument& chart, int32_t row);

// A multi-pattern chart from saved pattern charts (in order): signals, headers, types named
// s + " " + old name, occurrences renumbered, and the "CMPX" entries.
std::unique_ptr<TMultiPatternChartData> CombinePatternCharts(const std::vector<TPatternChartData*>& charts,
                                                             TWavesifterProject* project,
                                                             const std::string& projectFolder);

} // namespace ws
