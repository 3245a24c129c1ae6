/*
 * Applies pattern-chart edits given as text arguments: types and components by name or "#index",
 * times as ISO date-times or "@point". Each edit is parsed and checked here, then handed to the
 * pattern editing functions that change the chart and write history. RunPatternEditing opens a PSX
 * or MPX chart, checks the signal index, applies every edit in order and saves once at the end; an
 * edit that throws stops the run before the save, and the optional table is built after it.
 */
#include "app/pattern_edit.h"

#include "app/open_named_document.h"
#include "charts/document_factory.h"
#include "charts/pattern_chart_data.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/regional_settings.h"
#include "core/text_codec.h"
#include "events/event_text.h"

namespace ws {

namespace {

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// "#k" (a position) or the exact name of the first type so named.
int32_t TypeOrFail(const TPatternDocument& chart, const std::string& text) {
    // "#k" counts as a position only when k is in range; otherwise the text falls through to name
    // matching, so a type named "#9" is still found and a lone "#" is a name.
    if (text.size() > 1 && text[0] == '#') {
        int v = 0;
        if (TryStrToInt(text.substr(1), v) && v >= 0 && v < chart.PatternDefinitionCount()) return v;
    }
    // Names match exactly, case included; the first match wins.
    for (int32_t k = 0; k < chart.PatternDefinitionCount(); ++k)
        if (chart.PatternDefinition(k)->Name == text) return k;
    throw Error("No pattern type " + Quoted(text));
}

int32_t ComponentOrFail(const TPatternDefinition& type, const std::string& text) {
    const auto& mix = type.OccurrenceMix;
    // A type with no components fails even before the text is examined.
    if (mix.empty()) throw Error("The pattern type " + Quoted(type.Name) + " has no components");
    if (text.size() > 1 && text[0] == '#') {
        int v = 0;
        if (TryStrToInt(text.substr(1), v) && v >= 0 && v < static_cast<int>(mix.size())) return v;
    }
    for (size_t k = 0; k < mix.size(); ++k)
        if (mix[k].Name == text) return static_cast<int32_t>(k);
    throw Error("The pattern type " + Quoted(type.Name) + " has no component " + Quoted(text));
}

// Used only to tell whether the last comma part is a time or a component name.
bool IsTime(const std::string& text) {
    double t = 0;
    return (!text.empty() && text[0] == '@') || TryParseIsoDateTime(text, t);
}

// "@N": the time of point N of the signal; otherwise an ISO date-time.
double ParseTime(const std::string& text, const TPatternDocument& chart, int32_t signal) {
    if (!text.empty() && text[0] == '@') {
        int index = 0;
        // "@N" is a 0-based index into the given signal's points, so "@0" is the first point's
        // time.
        if (!TryStrToInt(text.substr(1), index) || index < 0 || index >= chart.PointCount(signal))
            throw Error("No point " + text + " in the chart's signal");
        return chart.Point(signal, index).Time;
    }
    double t = 0;
    if (!TryParseIsoDateTime(text, t)) throw Error("'" + text + "' is not a date-time (YYYY-MM-DDTHH:MM:SS[.mmm] or @point)");
    return t;
}

std::string Join(const std::vector<std::string>& parts, size_t count) {
    std::string s;
    // Rejoins the first count parts with commas: {"Low","high","@5"} with count 2 gives
    // "Low,high".
    for (size_t k = 0; k < count; ++k) s += (k ? "," : "") + parts[k];
    return s;
}

// The duration a manual occurrence of the type gets: the component's, else the type's last occurrence's.
double ManualDuration(const TPatternDocument& chart, int32_t type, std::optional<int32_t> component) {
    // Without a component the duration comes from the type's occurrence with the highest index; 0
    // when there is none.
    if (component) return chart.PatternDefinition(type)->OccurrenceMix[static_cast<size_t>(*component)].Duration;
    for (int32_t i = chart.PatternCount() - 1; i >= 0; --i)
        if (chart.Pattern(i)->Type == type) return chart.Pattern(i)->End - chart.Pattern(i)->Start;
    return 0;
}

void AddOccurrence(TPatternDocument& chart, const std::string& arg, int32_t signal, bool removeOverlapping) {
    // TYPE,START[,COMPONENT]: type and component names may hold commas, the time never does.
    const auto parts = SplitText(arg, ',');
    if (parts.size() < 2) throw Error("--add takes TYPE,START[,COMPONENT]");
    // "A,B,@5": the last part is a time, so the type is "A,B". "A,@5,C": the last part is not a
    // time and there are 3 parts, so C is the component, "@5" the time and "A" the type. "A,@5"
    // has no component.
    const bool withComponent = !IsTime(parts.back()) && parts.size() >= 3;
    const size_t timeAt = withComponent ? parts.size() - 2 : parts.size() - 1;
    const int32_t type = TypeOrFail(chart, Join(parts, timeAt));
    std::optional<int32_t> component;
    if (withComponent) component = ComponentOrFail(*chart.PatternDefinition(type), parts.back());
    const double start = ParseTime(parts[timeAt], chart, signal);
    // The span check runs only when the signal has points; on an empty signal any start is
    // accepted.
    if (chart.PointCount(signal) > 0) {
        const double first = chart.Point(signal, 0).Time;
        const double last = chart.Point(signal, chart.PointCount(signal) - 1).Time;
        if (start < first || start > last)
            throw Error("The occurrence " + arg + " starts outside the signal's time span (" + FormatIsoMs(first) +
                        " to " + FormatIsoMs(last) + ")");
    }
    // Without a duration the window adds nothing; said here rather than reported as done.
    if (!(ManualDuration(chart, type, component) > 0))
        throw Error("The occurrence " + arg + " has no duration: the type " + Quoted(chart.PatternDefinition(type)->Name) +
                    " has no occurrence to take it from (name a component)");
    // AddManualOccurrence calls ask when the new occurrence overlaps others of its type; true
    // answers yes, otherwise the question becomes an error.
    auto ask = [&]() -> bool {
        if (removeOverlapping) return true;
        throw Error("The occurrence " + arg + " overlaps occurrences of its type (" + OverlapQuestion +
                    " --remove-overlapping answers yes)");
    };
    if (!AddManualOccurrence(chart, type, component, start, ask, signal)) throw Error("The occurrence was not added: " + arg);
}

void RemoveOccurrence(TPatternDocument& chart, const std::string& text) {
    int row = 0;
    // Rows are 1-based here and 0-based in the chart: row 1 removes occurrence 0.
    if (!TryStrToInt(text, row) || row < 1 || row > chart.PatternCount())
        throw Error("No pattern row " + text + " (rows are 1 to " + std::to_string(chart.PatternCount()) + ")");
    RemovePatternOccurrence(chart, row - 1);
}

void EditType(TPatternDocument& chart, const std::string& arg) {
    const auto parts = SplitText(arg, ',');
    // Unlike --add, parts split on every comma, so names and descriptions here cannot hold commas;
    // 2 to 4 parts with a non-empty new name.
    if (parts.size() < 2 || parts.size() > 4 || parts[1].empty())
        throw Error("--edit-type takes TYPE,NEWNAME[,DESCRIPTION[,COLOR]]");
    // Both texts must fit the Windows-1252 code page before the chart is changed.
    RequireCp1252("Pattern type name", parts[1]);
    const int32_t t = TypeOrFail(chart, parts[0]);
    const TPatternDefinition* d = chart.PatternDefinition(t);
    // An omitted description or colour keeps the type's current one.
    const std::string description = parts.size() > 2 ? parts[2] : d->Description;
    RequireCp1252("Pattern type description", description);
    int32_t color = d->Color;
    if (parts.size() > 3 && !TryParseColorText(parts[3], color)) throw Error("'" + parts[3] + "' is not a colour");
    EditPatternType(chart, t, parts[1], description, color);
}

} // namespace

void ApplyPatternEdit(TPatternDocument& chart, const TPatternEdit& edit, int32_t signal, bool removeOverlapping) {
    switch (edit.Kind) {
    case TPatternEditKind::Add: AddOccurrence(chart, edit.Argument, signal, removeOverlapping); break;
    case TPatternEditKind::Remove: RemoveOccurrence(chart, edit.Argument); break;
    case TPatternEditKind::EditType: EditType(chart, edit.Argument); break;
    case TPatternEditKind::DeleteType: DeletePatternType(chart, TypeOrFail(chart, edit.Argument)); break;
    }
}

TPatternEditingResult RunPatternEditing(const TPatternEditingRequest& r) {
    // At least one of edits, an output or a table must be asked for.
    if (r.Edits.empty() && r.Output.empty() && !r.Table)
        throw Error("Nothing to do: give an edit (--add, --remove, --edit-type, --delete-type), --table or an output (-o)");
    // Without an output the edits go over the chart itself, by design.
    if (!r.Output.empty()) CheckOutputWritable(r.Output);
    ResultDataPtr document = OpenNamedDocument(r.Chart, KindBit(TFileKind::PSX) | KindBit(TFileKind::MPX));
    auto* chart = dynamic_cast<TPatternDocument*>(document.get());
    if (chart == nullptr) throw Error("Invalid file type");
    // Only indices that have both a definition and a point array are valid signals.
    const int32_t signals = std::min(chart->DefinitionCount(), chart->ArrayCount());
    if (r.Signal < 0 || r.Signal >= signals)
        throw Error("Signal index " + std::to_string(r.Signal) + " is out of range: the chart has " +
                    std::to_string(signals) + " signal(s)");
    // Edits run in request order; a throw leaves earlier edits only in memory, since the save
    // below is not reached.
    for (const TPatternEdit& edit : r.Edits) ApplyPatternEdit(*chart, edit, r.Signal, r.RemoveOverlapping);

    TPatternEditingResult result;
    // An output without edits saves an unchanged copy; with neither, nothing is written.
    result.Saved = !r.Edits.empty() || !r.Output.empty();
    if (result.Saved) {
        if (!r.Output.empty()) chart->SetFileName(r.Output);
        chart->Save();
    }
    // The table after saving: filling in missing amplitudes changes the chart, not the file.
    if (r.Table)
        for (int32_t k = 0; k < chart->PatternCount(); ++k) result.Table.push_back(PatternTableRow(*chart, k, r.Signal));
    // Written is the chart's file name whether or not it was saved.
    result.Written = chart->FileName();
    result.Types = chart->PatternDefinitionCount();
    result.Patterns = chart->PatternCount();
    return result;
}

} // namespace ws
