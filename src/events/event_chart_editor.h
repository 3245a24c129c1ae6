#pragma once
// Editing the events and event types of an event chart (ESX) or a multi-event chart (MEX): marking an
// event between two cursor positions, removing events, adding, editing and deleting event types, the
// event table with its on-demand amplitude, the per-type event statistics and the change report that
// an edited chart writes into its history when it is saved. The chart window calls these; they hold
// no widget.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "charts/event_signal_chart_data.h"
#include "model/history_entry.h"
#include "model/signal_point.h"

namespace ws {

// Texts of the editing gestures.
inline constexpr const char* MarkingHint =
    "Now move the tool cursor to the desired end time of the event, and press the toolbutton again";
inline constexpr const char* NewEventTypeParameter = "Manual";  // parameter proposed for a new type

// --- Amplitude rule and event table ---

// |maximum - minimum| of the values from the last point whose time <= start to the first point whose
// time >= end, inclusive; NaN when either point does not exist. Times must ascend; found by binary
// search, giving what a scan from the first point gives.
long double SpanAmplitude(std::span<const SignalPoint> points, double start, double end);

// The signal an event of the chart belongs to: 0 in an event chart; in a multi-event chart the number
// that starts its type's name (types are named n + the source's type name) minus 1, else 0.
int32_t SignalOfEvent(const TEventDocument& chart, const TEventData& event);

struct TEventTableRow {
    int32_t Index = 0;          // EventIndex: row number, 1-based
    std::string Type;           // EventType: the type's name
    int32_t TypeIndex = 0;      // EventTypeIndex: the type's index
    double Start = 0, End = 0;  // EventStart, EventEnd
    std::string Player;         // EventPlayer: the type's parameter text
    int32_t Level = 0;          // EventLevel
    long double Amplitude = 0;  // EventAmplitude
};

// Row `row` (0-based) of the event table. A NaN amplitude is computed by the amplitude rule over the
// event's signal and stored in the event first. ERangeError outside the event list.
TEventTableRow EventTableRow(TEventDocument& chart, int32_t row);
// Every row, in event order.
std::vector<TEventTableRow> EventTable(TEventDocument& chart);

// --- Event statistics ---

// Duration in whole seconds: round(end x 86400 - start x 86400), halves to even; 0 when the times are
// not numbers or the span is beyond any sensible range.
int64_t EventDurationSeconds(const TData& event);
// h:m:s without zero padding, with days + "d " in front from one day on: 90061 -> "1d 1:1:1".
std::string EventDurationText(int64_t seconds);

struct TEventTypeStatistics {
    int64_t Count = 0;
    int64_t Total = 0;               // seconds
    long double Mean = 0;            // seconds
    long double Deviation = 0;       // seconds, population form
    long double MeanAmplitude = 0;   // sum of the amplitudes that are numbers / count of all events
    long double RmsAmplitude = 0;    // the same over the squares, then the root
    long double MinAmplitude = 0;    // over the amplitudes that are numbers (0 when none)
    long double MaxAmplitude = 0;
};

// One entry per type, in type order; events whose type names no type are left out.
std::vector<TEventTypeStatistics> ComputeEventStatistics(const tEventDefinitionWriteList& types,
                                                         const tEventDataWriteList& events);
// The five "E" + k entries of every type: name + ":", the number of occurrences and the total, average
// and standard deviation durations, with the given path.
void AppendEventStatisticsEntries(THistoryList& history, const std::string& path, const tEventDefinitionWriteList& types,
                                  const tEventDataWriteList& events);

// --- The edit state of one chart window ---

class TEventChartEditor {
public:
    // The chart stays owned by the caller and must outlive the editor.
    explicit TEventChartEditor(TEventDocument& chart);

    TEventDocument& Chart() { return chart_; }
    bool IsMultiEvent() const { return multi_; }

    // Loading a chart: no type chosen, counters and pending entries cleared, not modified.
    void Reset();

    bool Modified() const { return modified_; }
    // The Save button: the chart has no file yet or it was changed.
    bool CanSave() const { return !chart_.HasFileName() || modified_; }
    int32_t Added(int32_t type) const;    // 0 outside the list
    int32_t Removed(int32_t type) const;  // 0 outside the list
    const THistoryList& Pending() const { return pending_; }

    // --- Marking ---
    // The type "Select Event" opens with: the type chosen last time, else the first type, else -1.
    int32_t PreselectedType() const;
    // "New Event Type" in "Select Event": appends the type (index = its position) with a pending "NEVT"
    // entry and zero counters. Returns its position.
    int32_t AddEventType(const std::string& name, const std::string& parameter, int32_t color);
    // First press, after "Select Event" returned OK with `type` chosen: remembers the type and the
    // cursor time. False (nothing changes) for a type outside the list.
    bool StartMarking(int32_t type, double cursorTime);
    bool Marking() const { return marking_; }
    double MarkStart() const { return markStart_; }
    int32_t ChosenType() const { return chosenType_; }
    // Second press: ends the marking and, when cursorTime > the start, adds the event. An event chart
    // inserts it after every event starting at or before it, with the amplitude and level read at the
    // two cursor points; a multi-event chart appends it with the amplitude left for the event table.
    // Returns the new event's row (0-based), or -1 when nothing was added.
    int32_t FinishMarking(double cursorTime);

    // --- Removing ---
    // "Remove Selected Event": false without events or with a row outside the list.
    bool RemoveEvent(int32_t row);

    // --- Types ---
    // "Delete Event Type": removes the type and all its events, renumbers the later types (in the list
    // and in every remaining event). False for a type outside the list.
    bool DeleteEventType(int32_t type);
    // "Edit event types": stores the new name, parameter and colour with a pending "EVTEDIT" entry
    // describing the changes. False for a type outside the list.
    bool EditEventType(int32_t type, const std::string& name, const std::string& parameter, int32_t color);

    // --- Saving ---
    // With the modified flag set, appends the change report to the chart's history and clears the
    // counters, the pending entries and the flag; otherwise nothing.
    void AppendChangeReport();
    // The report, then the chart's own save. When the save fails, the history, counters, pending
    // entries and flag are as they were before.
    void Save();

private:
    std::string PendingPath() const;
    void SetModified() { modified_ = true; }

    TEventDocument& chart_;
    bool multi_;
    std::vector<int32_t> added_, removed_;
    THistoryList pending_;
    bool modified_ = false;
    bool marking_ = false;
    int32_t chosenType_ = -1;
    double markStart_ = 0;
};

} // namespace ws
