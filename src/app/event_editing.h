#pragma once
// Editing an event chart as a use case: the gestures of the event chart window (mark an event,
// remove one, add, change or delete a type) applied in order; the chart is saved once at the end
// with its change report, and nothing is written when any edit fails.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "events/event_chart_editor.h"

namespace ws {

enum class TEventEditKind : int32_t {
    Add,         // TYPE,START,END: TYPE a name or #index; times ISO (YYYY-MM-DDTHH:MM:SS[.mmm]) or @point
    Remove,      // N: the event of table row N (1-based)
    NewType,     // NAME[,PARAMETER[,COLOR]]
    EditType,    // TYPE,NEWNAME[,PARAMETER[,COLOR]]
    DeleteType,  // TYPE: with all its events
};

struct TEventEdit {
    TEventEditKind Kind = TEventEditKind::Add;
    std::string Argument;
};

struct TEventEditingRequest {
    std::filesystem::path Chart;     // event chart (ESX) or multi-event chart (MEX)
    std::vector<TEventEdit> Edits;   // in the order they are applied
    std::filesystem::path Output;    // empty: over the original, and only when there are edits
    bool Table = false;              // give the event table after the edits
};

struct TEventEditingResult {
    bool Saved = false;
    std::filesystem::path Written;   // the chart's file name after the edits
    int32_t Types = 0;
    int32_t Events = 0;
    std::vector<TEventTableRow> Table;  // when asked
};

// ws::Error with a readable message for a request with nothing to do (no edit, no table, no output), a
// chart of another kind, a malformed edit (a new type whose name exists, an event outside the
// signal's time span ...), or a file that cannot be read or written.
TEventEditingResult RunEventEditing(const TEventEditingRequest& request);

} // namespace ws
