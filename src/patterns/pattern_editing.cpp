/*
 * Edits pattern charts in place: renaming and deleting pattern types, adding and removing
 * occurrences, filling pattern-table rows, and merging saved pattern charts into one multi-pattern
 * chart. Type ids equal their positions, and an occurrence's Type is that position, so
 * DeletePatternType shifts later occurrences down and renumbers later ids to keep this true. Each
 * edit that changes types or occurrences writes history entries under EditingHistoryPath.
 */
#include "patterns/pattern_editing.h"

#include <cmath>

#include "core/date_time.h"
#include "core/errors.h"
#include "events/event_chart_editor.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "patterns/pattern_chart_creation.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Each edit writes two entries under the same path: a separator line, then the text, both with an
// empty code.
void AddEditEntries(TPatternDocument& chart, const std::string& text) {
    const std::string path = EditingHistoryPath(chart);
    chart.OperationHistory().push_back({path, "", history::SeparatorLine()});
    chart.OperationHistory().push_back({path, "", text});
}

std::span<const SignalPoint> SignalPoints(const TPatternDocument& chart, int32_t signal) {
    // A signal index out of range yields no points rather than throwing.
    if (signal < 0 || signal >= chart.ArrayCount()) return {};
    return chart.PointArray(signal).Points();
}

} // namespace

std::string EditingHistoryPath(const TPatternDocument& chart) {
    return chart.HasFileName() ? chart.FileName().string() : std::string("Unsaved");
}

TPatternTableRow PatternTableRow(TPatternDocument& chart, int32_t row, int32_t signal) {
    TPatternData& p = *chart.Pattern(row);  // ERangeError outside
    // The amplitude is filled in lazily and stored. If it still comes out NaN, the next call tries
    // again.
    if (std::isnan(p.AmplitudeValue())) {
        const long double a = SpanAmplitude(SignalPoints(chart, signal), p.Start, p.End);
        if (!std::isnan(a)) p.SetAmplitude(a);
    }
    TPatternTableRow r;
    // Table rows are numbered from 1.
    r.Index = row + 1;
    const TPatternDefinition* d = chart.PatternDefinition(p.Type);
    // An occurrence whose type position names no definition shows an empty type name.
    r.Type = d ? d->Name : std::string();
    r.TypeIndex = p.Type;
    r.Start = p.Start;
    r.End = p.End;
    r.Hit = p.HitValue();
    r.Amplitude = p.AmplitudeValue();
    return r;
}

bool EditPatternType(TPatternDocument& chart, int32_t type, const std::string& name, const std::string& description,
                     int32_t color) {
    TPatternDefinition* d = chart.PatternDefinition(type);
    if (d == nullptr) throw ERangeError();
    const std::string old = d->Name;
    d->Name = name;
    d->Description = description;
    d->Color = color;
    // Description and colour are saved even when the name is unchanged, but only a rename writes
    // history and returns true.
    if (old == name) return false;
    chart.OperationHistory().push_back({EditingHistoryPath(chart), "",
                                        "Pattern definition name changed from " + Quoted(old) + " to " + Quoted(name)});
    return true;
}

std::string DeletePatternTypeQuestion(const TPatternDocument& chart, int32_t type) {
    const TPatternDefinition* d = chart.PatternDefinition(type);
    return "Delete pattern type: " + (d ? d->Name : std::string());
}

void DeletePatternType(TPatternDocument& chart, int32_t type) {
    TPatternDefinition* d = chart.PatternDefinition(type);
    if (d == nullptr) throw ERangeError();
    // The name is copied because the definition is deleted further down.
    const std::string name = d->Name;
    auto& list = chart.PatternList();
    tPatternDataWriteList kept;
    kept.Reserve(list.Count());
    for (int32_t i = 0; i < list.Count(); ++i) {
        auto p = list.Put(i, nullptr);
        if (p->Type == type) continue;
        // For example, deleting type 1 drops its occurrences and turns Type 3 into 2, while Type 0
        // stays.
        if (p->Type > type) p->Type -= 1;
        kept.Add(std::move(p));
    }
    list = std::move(kept);
    // The entries are written before the definition is deleted.
    AddEditEntries(chart, "Removed pattern definition " + Quoted(name));
    chart.PatternDefinitions().Delete(type);
    // Renumbers ids from the deleted position on, so that each id again equals its position.
    for (int32_t t = type; t < chart.PatternDefinitionCount(); ++t) chart.PatternDefinition(t)->Id = t;
}

bool AddManualOccurrence(TPatternDocument& chart, int32_t type, std::optional<int32_t> component, double c,
                         const std::function<bool()>& askOverlap, int32_t signal) {
    TPatternDefinition* d = chart.PatternDefinition(type);
    if (d == nullptr) throw ERangeError();
    double duration = 0;
    if (component) {
        // Indexes the type's composition list; any out-of-range component throws.
        if (*component < 0 || *component >= static_cast<int32_t>(d->OccurrenceMix.size())) throw ERangeError();
        duration = d->OccurrenceMix[static_cast<size_t>(*component)].Duration;
    } else {
        // Without a component, the newest occurrence of the type (scanning from the end) gives the
        // duration; with none, it stays 0.
        for (int32_t i = chart.PatternCount() - 1; i >= 0; --i)
            if (chart.Pattern(i)->Type == type) {
                duration = chart.Pattern(i)->End - chart.Pattern(i)->Start;
                break;
            }
    }
    // Overlapping occurrences of the type, from the last to the first; one question before the first.
    std::vector<int32_t> overlapping;
    for (int32_t i = chart.PatternCount() - 1; i >= 0; --i) {
        const TPatternData& p = *chart.Pattern(i);
        // Open-interval overlap test: with c = 10 and duration 2, [11,13] overlaps, but [12,14]
        // does not, since 12 < 12 is false.
        if (p.Type == type && p.Start < c + duration && p.End > c) overlapping.push_back(i);
    }
    // A missing callback counts as No. Declining returns before any change is made.
    if (!overlapping.empty() && !(askOverlap && askOverlap())) return false;
    for (int32_t i : overlapping) chart.DeletePattern(i);  // descending: indices stay valid
    // This also rejects a NaN duration, since NaN > 0 is false.
    if (!(duration > 0)) return false;
    const int32_t index = chart.AppendPattern(type, c, c + duration, std::numeric_limits<long double>::quiet_NaN());
    TPatternData& added = *chart.Pattern(index);
    // A manual occurrence has no hit value.
    added.Hit = TExtended::NaN();
    const long double a = SpanAmplitude(SignalPoints(chart, signal), c, c + duration);
    if (std::isnan(a)) added.Amplitude = TExtended::NaN();
    else added.SetAmplitude(a);
    AddEditEntries(chart, "Added manual occurence to " + Quoted(d->Name) + " and removed " +
                              std::to_string(overlapping.size()) + " overlapping occurences");
    return true;
}

bool RemovePatternOccurrence(TPatternDocument& chart, int32_t row) {
    if (row < 0 || row >= chart.PatternCount()) return false;
    // The type name is read before the row is deleted.
    const TPatternDefinition* d = chart.PatternDefinition(chart.Pattern(row)->Type);
    AddEditEntries(chart, "Removed occurence from " + Quoted(d ? d->Name : std::string()));
    chart.DeletePattern(row);
    return true;
}

std::unique_ptr<TMultiPatternChartData> CombinePatternCharts(const std::vector<TPatternChartData*>& charts,
                                                             TWavesifterProject* project,
                                                             const std::string& projectFolder) {
    // Throws before anything is built.
    if (project == nullptr) throw Error("Invalid project");
    auto result = std::make_unique<TMultiPatternChartData>(LoadFull);
    result->SetProject(project);
    int32_t s = 0;
    for (TPatternChartData* source : charts) {
        if (source == nullptr) continue;
        // s counts only non-null charts, from 1; it prefixes the type names, for example "2 Name".
        ++s;
        // Reloads each source in place, so callers see their charts fully loaded afterwards.
        if (!source->IsFullyLoaded()) source->ReloadFully();
        // Each source's history is merged before its signal, so the merged histories appear in
        // chart order.
        result->MergeHistory(source->OperationHistory());
        const TSignalDefinition* def = source->DefinitionCount() > 0 ? source->Definition(0) : nullptr;
        if (def == nullptr || source->ArrayCount() == 0) throw Error("The pattern chart " + source->ShortFileName() + " has no signal");
        const int32_t signal = result->AddSignal(def->Copy(true));
        TChartFileHeader* header = result->AddEmptyHeader();
        header->Created = Now();
        if (source->Headers().Count() > 0 && source->Header0()) header->Recorder = source->Header0()->Recorder;
        // Copies every point of the source's first array without filtering NaN values.
        for (const SignalPoint& p : source->PointArray(0).Points()) result->AppendPoint(signal, p.Number, p.Time, p.Value);
        // Offset of this source's types in the result. If the first chart has 3 types, the second
        // chart's type 0 becomes type 3.
        const int32_t o = result->PatternDefinitionCount();
        for (int32_t t = 0; t < source->PatternDefinitionCount(); ++t) {
            const TPatternDefinition& d = *source->PatternDefinition(t);
            result->AddPatternDefinition(std::to_string(s) + " " + d.Name, d.Description, d.MixText, o + t, d.Color);
        }
        for (const auto& p : source->PatternList()) {
            // A throw here or above discards the partly built result, which is still owned
            // locally.
            if (p->Type < 0 || p->Type >= source->PatternDefinitionCount())
                throw Error("A pattern occurrence of " + source->ShortFileName() + " refers to a missing pattern type");
            auto copy = std::make_unique<TPatternData>(*p);
            copy->Type = o + p->Type;
            result->PatternList().Add(std::move(copy));
        }
    }
    // The CMPX entries come after all merged histories, under the project folder's UnSaved path.
    const std::string path = projectFolder + "\\" + history::UnSaved;
    auto add = [&](const std::string& text) { result->OperationHistory().push_back({path, history::CMPX, text}); };
    add(history::CreatedMultiPatternGraph);
    add(history::SeparatorLine());
    add(history::SourcePatternGraphs);
    // The source list skips null entries, just as the loop above does.
    for (TPatternChartData* source : charts)
        if (source) add(source->ShortFileName());
    return result;
}

} // namespace ws
