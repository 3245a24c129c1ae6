/*
 * Applies a list of text-argument edits to an event or multi-event chart through a
 * TEventChartEditor and saves the chart once. RunEventEditing opens the chart and passes each edit
 * to Apply, which hands it to a parser for its kind. Each parser checks the argument against the
 * chart (type names, point indices, colours, the signal's time span) and throws ws::Error before
 * it calls the editor. Edits run in request order, so a later edit sees the types and rows left by
 * earlier ones, and the first failing edit throws before Save is reached. Counts and the optional
 * table are read from the in-memory chart after saving.
 */
#include "app/event_editing.h"

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/text_codec.h"
#include "core/regional_settings.h"
#include "events/event_export.h"
#include "events/event_text.h"

namespace ws {

namespace {

// "@N": the time of point N of the signal; otherwise an ISO date-time.
double ParseEventTime(const std::string& text, const TEventDocument& chart, int32_t signal) {
    // The "@N" form needs an integer N from 0 to the signal's point count minus 1, and fails as
    // well when the signal index lies past the chart's arrays. For a signal of 3 points, "@2"
    // gives the last point's time and "@3" is rejected.
    if (!text.empty() && text[0] == '@') {
        int index = 0;
        if (!TryStrToInt(text.substr(1), index) || signal >= chart.ArrayCount() || index < 0 ||
            index >= chart.PointCount(signal))
            throw Error("No point " + text + " in the chart's signal");
        return chart.Point(signal, index).Time;
    }
    double t = 0;
    if (!TryParseIsoDateTime(text, t)) throw Error("'" + text + "' is not a date-time (YYYY-MM-DDTHH:MM:SS[.mmm] or @point)");
    return t;
}

// A negative result from FindEventType means no type matched the text; it becomes an error that
// names the text.
int32_t TypeOrFail(const TEventDocument& chart, const std::string& text) {
    const int32_t t = FindEventType(chart, text);
    if (t < 0) throw Error("No event type \"" + text + "\"");
    return t;
}

int32_t ColorOrFail(const std::string& text) {
    int32_t c = 0;
    if (!TryParseColorText(text, c)) throw Error("'" + text + "' is not a colour");
    return c;
}

// An event is marked on the signal: one beyond its first or last point would have no amplitude and
// lie where the chart shows nothing.
void CheckWithinSignal(const TEventDocument& chart, int32_t signal, double start, double end, const std::string& arg) {
    // No signal, or one without points, skips the check, so the event is then added with no
    // time-span bound.
    if (signal >= chart.ArrayCount() || chart.PointCount(signal) == 0) return;
    const double first = chart.Point(signal, 0).Time;
    const double last = chart.Point(signal, chart.PointCount(signal) - 1).Time;
    // Both ends are inclusive: for a signal whose points run from time 10 to 20, an event from 10
    // to 20 passes and one from 9 to 15 fails.
    if (start < first || end > last)
        throw Error("The event " + arg + " lies outside the signal's time span (" + FormatIsoMs(first) + " to " +
                    FormatIsoMs(last) + ")");
}

void AddEvent(TEventChartEditor& editor, const std::string& arg) {
    // TYPE,START,END: the type name may itself hold commas, the times never do.
    const size_t second = arg.rfind(',');
    // The times are split off from the right. In "Rise, fast,@1,@4", second is the comma before
    // "@4" and first is the comma before "@1", so the type is "Rise, fast". With no comma, or a
    // single comma at position 0, first stays npos; the guard also keeps second - 1 from wrapping
    // below zero.
    const size_t first = second == std::string::npos || second == 0 ? std::string::npos : arg.rfind(',', second - 1);
    if (first == std::string::npos) throw Error("--add takes TYPE,START,END");
    TEventDocument& chart = editor.Chart();
    const int32_t type = TypeOrFail(chart, arg.substr(0, first));
    // A probe event that carries only the type finds the signal that events of this type are
    // marked on, so "@N" and the span check both refer to that signal.
    TEventData probe;
    probe.Type = type;
    const int32_t signal = SignalOfEvent(chart, probe);
    const double start = ParseEventTime(arg.substr(first + 1, second - first - 1), chart, signal);
    const double end = ParseEventTime(arg.substr(second + 1), chart, signal);
    // Equal start and end times are rejected too, so every added event has a nonzero length.
    if (!(end > start)) throw Error("The event must end after it starts: " + arg);
    CheckWithinSignal(chart, signal, start, end, arg);
    // Marking follows the window's two steps, a start and then a finish; a negative index from
    // FinishMarking means the editor did not add the event.
    editor.StartMarking(type, start);
    if (editor.FinishMarking(end) < 0) throw Error("The event was not added: " + arg);
}

void RemoveEvent(TEventChartEditor& editor, const std::string& text) {
    int row = 0;
    // Rows are 1-based in the text and 0-based in the editor: "1" removes index 0.
    if (!TryStrToInt(text, row) || row < 1 || row > editor.Chart().EventCount())
        throw Error("No event row " + text + " (rows are 1 to " + std::to_string(editor.Chart().EventCount()) + ")");
    editor.RemoveEvent(row - 1);
}

void NewType(TEventChartEditor& editor, const std::string& arg) {
    const auto parts = SplitText(arg, ',');
    // NAME is required and there are at most three parts. An omitted parameter becomes
    // NewEventTypeParameter and an omitted colour becomes 0.
    if (parts.empty() || parts[0].empty() || parts.size() > 3) throw Error("--new-type takes NAME[,PARAMETER[,COLOR]]");
    RequireCp1252("Event type name", parts[0]);
    const std::string parameter = parts.size() > 1 ? parts[1] : NewEventTypeParameter;
    RequireCp1252("Event type parameter", parameter);
    const int32_t color = parts.size() > 2 ? ColorOrFail(parts[2]) : 0;
    const TEventDocument& chart = editor.Chart();
    // Names are compared exactly, so a name that differs only in letter case counts as new.
    for (int32_t t = 0; t < chart.EventDefinitionCount(); ++t)
        if (chart.EventDefinition(t)->Name == parts[0])
            throw Error("An event type named \"" + parts[0] + "\" exists already (--edit-type changes it)");
    editor.AddEventType(parts[0], parameter, color);
}

void EditType(TEventChartEditor& editor, const std::string& arg) {
    const auto parts = SplitText(arg, ',');
    if (parts.size() < 2 || parts.size() > 4 || parts[1].empty())
        throw Error("--edit-type takes TYPE,NEWNAME[,PARAMETER[,COLOR]]");
    RequireCp1252("Event type name", parts[1]);
    const int32_t t = TypeOrFail(editor.Chart(), parts[0]);
    const TEventDefinition* d = editor.Chart().EventDefinition(t);
    // An omitted parameter or colour keeps the type's current Description or Color, so "A,B" only
    // renames type A to B.
    const std::string parameter = parts.size() > 2 ? parts[2] : d->Description;
    RequireCp1252("Event type parameter", parameter);
    const int32_t color = parts.size() > 3 ? ColorOrFail(parts[3]) : d->Color;
    editor.EditEventType(t, parts[1], parameter, color);
}

void Apply(TEventChartEditor& editor, const TEventEdit& edit) {
    switch (edit.Kind) {
    case TEventEditKind::Add: AddEvent(editor, edit.Argument); break;
    case TEventEditKind::Remove: RemoveEvent(editor, edit.Argument); break;
    case TEventEditKind::NewType: NewType(editor, edit.Argument); break;
    case TEventEditKind::EditType: EditType(editor, edit.Argument); break;
    case TEventEditKind::DeleteType: editor.DeleteEventType(TypeOrFail(editor.Chart(), edit.Argument)); break;
    }
}

} // namespace

TEventEditingResult RunEventEditing(const TEventEditingRequest& r) {
    if (r.Edits.empty() && r.Output.empty() && !r.Table)
        throw Error("Nothing to do: give an edit (--add, --remove, --new-type, --edit-type, --delete-type), --table "
                    "or an output (-o)");
    // Without an output the edits go over the chart itself, by design.
    if (!r.Output.empty()) CheckOutputWritable(r.Output);
    // Only ESX and MEX kinds are accepted; the cast still rejects a document that is not an event
    // document.
    ResultDataPtr document = OpenDocument(r.Chart, LoadFull, KindBit(TFileKind::ESX) | KindBit(TFileKind::MEX), nullptr);
    auto* chart = dynamic_cast<TEventDocument*>(document.get());
    if (chart == nullptr) throw Error("Invalid file type");
    TEventChartEditor editor(*chart);
    for (const TEventEdit& edit : r.Edits) Apply(editor, edit);

    TEventEditingResult result;
    // A table-only request with no output saves nothing, while an output with no edits saves an
    // unchanged copy there.
    result.Saved = !r.Edits.empty() || !r.Output.empty();
    if (result.Saved) {
        // Setting the file name before Save sends the write to the output and leaves the original
        // file as it was.
        if (!r.Output.empty()) chart->SetFileName(r.Output);
        editor.Save();
    }
    // The table after saving: filling in missing amplitudes changes the chart, not the file.
    if (r.Table) result.Table = EventTable(*chart);
    result.Written = chart->FileName();
    result.Types = chart->EventDefinitionCount();
    result.Events = chart->EventCount();
    return result;
}

} // namespace ws
