#pragma once
// Editing a pattern chart as a use case: the gestures of the pattern chart window (edit or delete a
// pattern type, add an occurrence by hand, remove one) applied in order, each writing its history
// entries; the chart is saved once at the end, and nothing is written when any edit fails.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "patterns/pattern_editing.h"

namespace ws {

enum class TPatternEditKind : int32_t {
    Add,         // TYPE,START[,COMPONENT]: TYPE a name or #index; START ISO or @point; COMPONENT a name or #index
    Remove,      // N: the occurrence of table row N (1-based)
    EditType,    // TYPE,NEWNAME[,DESCRIPTION[,COLOR]]
    DeleteType,  // TYPE: with all its occurrences
};

struct TPatternEdit {
    TPatternEditKind Kind = TPatternEditKind::Add;
    std::string Argument;
};

struct TPatternEditingRequest {
    std::filesystem::path Chart;      // pattern chart (PSX) or multi-pattern chart (MPX)
    std::vector<TPatternEdit> Edits;  // in the order they are applied
    int32_t Signal = 0;               // the chart's current signal: "@point" times and amplitudes
    // The answer to "Remove previous pattern occurences that overlap?": without it an added occurrence
    // that overlaps others of its type is refused.
    bool RemoveOverlapping = false;
    std::filesystem::path Output;     // empty: over the original, and only when there are edits
    bool Table = false;               // give the pattern table after the edits
};

struct TPatternEditingResult {
    bool Saved = false;
    std::filesystem::path Written;    // the chart's file name after the edits
    int32_t Types = 0;
    int32_t Patterns = 0;
    std::vector<TPatternTableRow> Table;  // when asked
};

// One edit on a chart in memory (the workbench's windows and the command share it). ws::Error with a
// readable message for a malformed edit (an unknown type, a row out of range, an occurrence that
// cannot be added); the chart is unchanged then.
void ApplyPatternEdit(TPatternDocument& chart, const TPatternEdit& edit, int32_t signal, bool removeOverlapping);

// ws::Error with a readable message for a request with nothing to do (no edit, no table, no output), a
// chart of another kind, a malformed edit, or a file that cannot be read or written.
TPatternEditingResult RunPatternEditing(const TPatternEditingRequest& request);

} // namespace ws
