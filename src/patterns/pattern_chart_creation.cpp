/*
 * Turns a pattern search's results into a new pattern chart or multi-pattern chart document, with
 * the source chart's history and a search report added. Both public creators follow the same
 * order: take types and occurrences from the engine, recalculate their statistics, cut one page,
 * then build the document and append the report. FillPatterns renumbers the kept types to their
 * positions and points each occurrence at its type's new position. EngineReset resets the engine
 * on every exit path, including a throw.
 */
#include "patterns/pattern_chart_creation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "events/event_chart_editor.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// Converts a span of day-based times to whole seconds, for example start 0.5 and end 0.5 + 1/1440
// give 60. Differences that are not finite or would overflow int64 give 0, so the cast below is
// never handed an out-of-range value.
int64_t RoundedSeconds(double start, double end) {
    const long double x = (static_cast<long double>(end) - static_cast<long double>(start)) * 86400.0L;
    if (!std::isfinite(x) || x >= 9.2e18L || x <= -9.2e18L) return 0;
    return static_cast<int64_t>(std::nearbyint(x));
}

// Resets the engine when creation ends, whichever way it ends.
struct EngineReset {
    // Held by reference, so the guard must not outlive the engine it was built from.
    TPatternSearch& engine;
    ~EngineReset() { engine.Reset(); }
};

// A null definition leaves name, parameter and unit empty. The first and last times are those of
// the array's first and last points.
TPatternReportSignal ReportSignal(const TSignalDefinition* d, const ArrayOfSignalPoint& points) {
    TPatternReportSignal s;
    if (d) {
        s.Name = d->Description;
        s.Parameter = d->GroupName();
        s.Unit = d->UnitName();
    }
    // Without points, First and Last keep their 0 defaults and the report prints empty start, end
    // and duration.
    s.HasPoints = points.Count() > 0;
    if (s.HasPoints) {
        s.First = points.GetPoint(0).Time;
        s.Last = points.GetPoint(points.Count() - 1).Time;
    }
    return s;
}

// Makes deep copies so the sort and cut that follow never change the engine's own selection lists.
void CopySelection(const TPatternSearch& engine, tPatternDefinitionWriteList& types, tPatternDataWriteList& occurrences) {
    for (const auto& d : engine.Selection()) types.Add(std::make_unique<TPatternDefinition>(*d));
    occurrences.Reserve(engine.SelectionOccurrences().Count());
    for (const auto& o : engine.SelectionOccurrences()) occurrences.Add(std::make_unique<TPatternData>(*o));
}

// Types in the document get id = position; occurrences name their type by that position.
void FillPatterns(TPatternDocument& doc, const tPatternDataWriteList& occurrences, const tPatternDefinitionWriteList& types,
                  std::span<const SignalPoint> amplitudeSignal, bool computeAmplitude) {
    // Maps each source id to its new position. On duplicate ids, emplace keeps the first, so
    // occurrences go to the first type with that id.
    std::unordered_map<int32_t, int32_t> positionOfId;
    for (int32_t t = 0; t < types.Count(); ++t) {
        const TPatternDefinition& d = *types.Get(t);
        positionOfId.emplace(d.Id, t);
        // The composition text is taken from the occurrences while they still carry the source
        // ids. The id passed is the count before this add, which matches t when the document
        // starts with no types.
        TPatternDefinition* added = doc.AddPatternDefinition(d.Name, d.Description, CompositionText(d, occurrences),
                                                             doc.PatternDefinitionCount(), d.Color);
        added->Length = d.Length;
        added->Occurrences = d.Occurrences;
        added->TotalDuration = d.TotalDuration;
        added->MeanDuration = d.MeanDuration;
        added->DurationDeviation = d.DurationDeviation;
        added->MeanGap = d.MeanGap;
        added->GapDeviation = d.GapDeviation;
    }
    doc.PatternList().Reserve(occurrences.Count());
    for (const auto& o : occurrences) {
        // Any occurrence whose type id is not among the given types stops creation with ws::Error.
        const auto it = positionOfId.find(o->Type);
        if (it == positionOfId.end())
            throw Error("A pattern occurrence refers to pattern type " + std::to_string(o->Type) + ", which does not exist");
        auto p = std::make_unique<TPatternData>();
        p->Type = it->second;
        p->Start = o->Start;
        p->End = o->End;
        p->Hit = o->Hit;
        // Only single-signal charts compute the amplitude here. A NaN result also sets the stored
        // Amplitude to the NaN marker, so the pattern table can fill it in later.
        p->SetAmplitude(computeAmplitude ? SpanAmplitude(amplitudeSignal, o->Start, o->End)
                                         : std::numeric_limits<long double>::quiet_NaN());
        if (std::isnan(p->AmplitudeValue())) p->Amplitude = TExtended::NaN();
        doc.PatternList().Add(std::move(p));
    }
}

// The search report of a new pattern chart, after the source's history: what the search found and
// how it was filtered, besides the signals `in` already holds.
void AppendSearchReport(TWavesifterResultData& chart, TWavesifterResultData& source, const TPatternSearch& engine,
                        const TPatternChartOptions& options, const tPatternDefinitionWriteList& types,
                        int32_t occurrences, TPatternReportInput& in) {
    in.DurationToleranceText = options.DurationToleranceText;
    in.IntervalToleranceText = options.IntervalToleranceText;
    in.Rows = engine.LengthRows();
    in.Grid = ResultsGridRows(engine);
    in.Filter = options.Filter;
    // Only a pointer is stored; the report reads it inside this call while the list is still
    // alive.
    in.PageTypes = &types;
    in.PageOccurrences = occurrences;
    // The source history goes first so that the report entries follow it, all under the UnSaved
    // path.
    CopyHistory(chart.OperationHistory(), source.OperationHistory());
    for (const auto& [code, text] : PatternSearchReport(in)) AppendHistory(chart, history::UnSaved, code, text);
}

} // namespace

std::string CompositionText(const TDefinition& type, const tDataWriteList* occurrences) {
    // A type's own mix text always wins. Otherwise the first occurrence in list order with a
    // matching type id gives, for example, "P1;90;" for a 90-second occurrence of type P1.
    if (!type.MixText.empty()) return type.MixText;
    if (occurrences)
        for (const auto& o : *occurrences)
            if (o && o->Type == type.Id) return type.Name + ";" + std::to_string(RoundedSeconds(o->Start, o->End)) + ";";
    return {};
}

// Same rule as the overload above, over a pattern list that is always present.
std::string CompositionText(const TPatternDefinition& type, const tPatternDataWriteList& occurrences) {
    if (!type.MixText.empty()) return type.MixText;
    for (const auto& o : occurrences)
        if (o && o->Type == type.Id) return type.Name + ";" + std::to_string(RoundedSeconds(o->Start, o->End)) + ";";
    return {};
}

void CutPatternPage(tPatternDefinitionWriteList& types, tPatternDataWriteList& occurrences, int32_t page, int32_t perPage) {
    // Sorts by length, then occurrences, then total duration, each descending, so the first page
    // holds the longest and most frequent types.
    types.Sort([](const TPatternDefinition& a, const TPatternDefinition& b) {
        if (a.Length != b.Length) return a.Length > b.Length;
        if (a.Occurrences != b.Occurrences) return a.Occurrences > b.Occurrences;
        return a.TotalDuration > b.TotalDuration;
    });
    // A page size or page number below 1 is treated as 1.
    if (perPage < 1) perPage = 1;
    if (page < 1) page = 1;
    // Computed in 64 bits so that a large page times perPage cannot overflow. For example, page 2
    // of 10 keeps sorted positions 10 through 19.
    const int64_t first = static_cast<int64_t>(page - 1) * perPage;
    const int64_t last = static_cast<int64_t>(page) * perPage - 1;
    tPatternDefinitionWriteList kept;
    std::unordered_map<int32_t, char> keptIds;
    for (int32_t i = 0; i < types.Count(); ++i) {
        // Put takes ownership out of the list. Types outside the page are destroyed at the end of
        // this iteration.
        auto d = types.Put(i, nullptr);
        if (i >= first && i <= last) {
            keptIds[d->Id] = 1;
            kept.Add(std::move(d));
        }
    }
    types = std::move(kept);
    tPatternDataWriteList keptOccurrences;
    keptOccurrences.Reserve(occurrences.Count());
    for (int32_t i = 0; i < occurrences.Count(); ++i) {
        auto o = occurrences.Put(i, nullptr);
        // An occurrence survives only if its type id belongs to a kept type; this relies on the
        // ids still being the source ids.
        if (keptIds.count(o->Type)) keptOccurrences.Add(std::move(o));
    }
    occurrences = std::move(keptOccurrences);
}

std::unique_ptr<TPatternChartData> NewPatternChartDocument(TWavesifterProject* project,
                                                           const std::filesystem::path& sourceFileName,
                                                           const tPatternDataWriteList& occurrences,
                                                           const tPatternDefinitionWriteList& types,
                                                           const TSignalDefinition* definition,
                                                           const TChartFileHeader* sourceHeader,
                                                           std::span<const SignalPoint> points) {
    auto doc = std::make_unique<TPatternChartData>(LoadFull);
    doc->SetProject(project);
    // The name token is set before the signal check, but on a throw the document is discarded
    // anyway.
    if (!sourceFileName.empty()) doc->SetNameToken(sourceFileName);
    if (definition == nullptr) throw Error("The source chart has no signal");
    doc->AddSignal(definition->Copy(true));
    // Reuses an existing first header, or makes one.
    TChartFileHeader* header = doc->Header0() ? doc->Header0() : doc->Headers().NewHeader();
    header->Created = Now();
    if (sourceHeader) header->Recorder = sourceHeader->Recorder;
    ArrayOfSignalPoint& target = doc->PointArray(0);
    target.Reserve(static_cast<int32_t>(points.size()));
    for (const SignalPoint& p : points)
        if (!std::isnan(p.Value)) target.Add(p.Number, p.Value, p.Time);
    FillPatterns(*doc, occurrences, types, target.Points(), true);
    return doc;
}

std::string PatternTableLine(const TPatternGridRow& row, bool multi) {
    // Column widths include the leading blank. The multi layout differs only in the second column,
    // 15 instead of 14.
    static constexpr int kWidths[7] = {14, 14, 15, 15, 15, 20, 20};
    static constexpr int kMultiWidths[7] = {14, 15, 15, 15, 15, 20, 20};
    std::string line;
    for (size_t c = 0; c < 7; ++c) {
        std::string cell = " " + row[c];
        const size_t width = static_cast<size_t>(multi ? kMultiWidths[c] : kWidths[c]);
        // Cells are padded but never cut. For example, "5" in a 14-wide column becomes " 5" plus
        // 12 blanks, then "|"; longer cells widen the line.
        if (cell.size() < width) cell.append(width - cell.size(), ' ');
        line += cell + "|";
    }
    return line;
}

std::vector<std::pair<std::string, std::string>> PatternSearchReport(const TPatternReportInput& in) {
    using namespace history;
    std::vector<std::pair<std::string, std::string>> r;
    auto add = [&](std::string code, std::string text) { r.emplace_back(std::move(code), std::move(text)); };
    const std::string sep = SeparatorLine(PatternSeparatorWidth);
    const std::string equals(120, '=');
    add(PTRN, in.Multi ? CreatedMultiPatternChart : CreatedPatternChart);
    add(ORIG, OriginsFromFilePrefix + in.SourceFileName);
    add(SEP, sep);
    add(HEAD, HeadSignalInformation);
    // Signals are numbered from 1 in both the text and the entry codes.
    for (size_t k = 0; k < in.Signals.size(); ++k) {
        const TPatternReportSignal& s = in.Signals[k];
        const std::string ks = std::to_string(k + 1);
        add(HEAD, "Signal " + ks + ":");
        add(SIGNAME + ks, "- Name: " + s.Name);
        add(SIGPARAM + ks, "- Parameter: " + s.Parameter);
        add(SIGUNIT + ks, "- Unit: " + s.Unit);
        add(SIGSTART + ks, "- Starts at: " + (s.HasPoints ? FormatDateTime("ddddd tt", s.First) : std::string()));
        add(SIGEND + ks, "- Ends at: " + (s.HasPoints ? FormatDateTime("ddddd tt", s.Last) : std::string()));
        add(SIGDUR + ks, "- Total duration: " + (s.HasPoints ? DurationText(s.Last, s.First) : std::string()));
    }
    add(SEP, sep);
    add(HEAD, "Pattern search critera:");
    add(EDURT, "Event duration tolerance: " + in.DurationToleranceText);
    add(EINTT, "Event interval tolerance: " + in.IntervalToleranceText);
    add(SEP, sep);
    add(HEAD, "Pattern search results");
    int64_t patterns = 0, total = 0;
    // Index 0 holds length 1, so single-event rows are left out of both totals.
    for (size_t k = 1; k < in.Rows.size(); ++k) {  // lengths 2 and up
        patterns += in.Rows[k].Patterns;
        total += in.Rows[k].TotalOccurrences;
    }
    add(SRCR, "Total number of patterns found: " + std::to_string(patterns));
    add(SRCR, "Total occurrences: " + std::to_string(total));
    add(TBL, equals);
    add(TBL, PatternTableHeaderLine);
    for (const auto& row : in.Grid) add(TBL, PatternTableLine(row, in.Multi));
    add(TBL, equals);
    add(SEP, sep);
    add(HEAD, "Pattern selection");
    const TPatternSelectionFilter& f = in.Filter;
    // Each filter line appears only when that filter is on. The length line's code depends on
    // whether the chart is a multi-pattern chart.
    if (f.LengthOn)
        add(in.Multi ? PWIDTH : PEVENTS,
            "- With events from: " + std::to_string(f.MinLength) + " - " + std::to_string(f.MaxLength));
    if (f.OccurrencesOn)
        add(POCC, "- With occurrences from: " + std::to_string(f.MinOccurrences) + " to " + std::to_string(f.MaxOccurrences));
    if (f.DeviationOn)
        add(PSTDINT, "- With std. int. dev. from: " + std::to_string(f.MinDeviation) + " to " + std::to_string(f.MaxDeviation));
    // A limit shows the occurrence weighting only for ByOccurrences; any other weighting is
    // reported as standard deviation.
    if (f.LimitOn && f.Weighting == TPatternWeighting::ByOccurrences)
        add(PTOPOCC, "- Max results from each event length: " + std::to_string(f.Limit) + " (weighted by #occurrences)");
    else if (f.LimitOn)
        add(PTOPSTDEV, "- Max results from each event length: " + std::to_string(f.Limit) + " (weighted by std. dev)");
    const int32_t typeCount = in.PageTypes ? in.PageTypes->Count() : 0;
    add(PTYPES, "Total number of patterns selected: " + std::to_string(typeCount));
    add(PCOUNT, "Total number of pattern occurrences: " + std::to_string(in.PageOccurrences));
    add(SEP, sep);
    add(HEAD, "Pattern definitions:");
    // Unlike the signal entries, definition codes are numbered from 0, matching the type
    // positions.
    for (int32_t j = 0; j < typeCount; ++j) {
        const TPatternDefinition& d = *in.PageTypes->Get(j);
        const std::string js = std::to_string(j);
        add(PDEF + js, d.Name + ": " + d.Description);
        add(POCC + js, "- Number of occurrences: " + std::to_string(d.Occurrences));
        add(PDUR + js, "- Duration total: " + std::to_string(d.TotalDuration) + " mins");
        add(PAVGDUR + js, "- Duration avg.: " + std::to_string(d.MeanDuration) + " mins");
        add(PSTDDEV + js, "- Duration std. dev: " + std::to_string(d.DurationDeviation) + " mins");
        add(PAVGINT + js, "- Interval avg.: " + std::to_string(d.MeanGap) + " mins");
        // Types with fewer than three occurrences print "-" in place of an interval deviation.
        add(PSTDINT + js, d.Occurrences < 3 ? std::string("- Interval std. dev.: -")
                                            : "- Interval std. dev.: " + std::to_string(d.GapDeviation) + " mins");
    }
    add(SEP, sep);
    return r;
}

TPatternTreeFilter TreeFilterOf(const TPatternSelectionFilter& f) {
    TPatternTreeFilter t;
    t.LengthOn = f.LengthOn;
    t.MinLength = f.MinLength;
    t.MaxLength = f.MaxLength;
    t.OccurrencesOn = f.OccurrencesOn;
    t.MinOccurrences = f.MinOccurrences;
    t.MaxOccurrences = f.MaxOccurrences;
    t.DeviationOn = f.DeviationOn;
    t.MinDeviation = f.MinDeviation;
    t.MaxDeviation = f.MaxDeviation;
    // Always set, whatever the dialog chose.
    t.DeviationAlone = true;
    return t;
}

std::unique_ptr<TPatternChartData> CreatePatternChart(TPatternSearch& engine, TSignalEventChartData& source,
                                                      const TPatternChartOptions& options) {
    // Constructed first, so the engine is reset even if anything below throws.
    EngineReset reset{engine};
    // The signal points are read further down, so the source must be fully loaded first.
    if (!source.IsFullyLoaded()) source.ReloadFully();
    tPatternDefinitionWriteList types;
    tPatternDataWriteList occurrences;
    CopySelection(engine, types, occurrences);
    // Statistics are recalculated before the cut because the page sort uses length, occurrence
    // count and total duration.
    TPatternSearch::RecalculateStatistics(types, occurrences);
    CutPatternPage(types, occurrences, options.Page, options.PatternsPerPage);

    const TSignalDefinition* definition = source.DefinitionCount() > 0 ? source.Definition(0) : nullptr;
    // This check runs only after the page is cut, so a chart without a signal still throws before
    // any document is built.
    if (definition == nullptr || source.ArrayCount() == 0) throw Error("The event chart has no signal");
    const ArrayOfSignalPoint& points = source.PointArray(0);
    auto chart = NewPatternChartDocument(source.Project(), source.FileName(), occurrences, types, definition,
                                         source.Headers().Count() > 0 ? source.Header0() : nullptr, points.Points());

    TPatternReportInput in;
    in.Multi = false;
    in.SourceFileName = source.ShortFileName();
    in.Signals.push_back(ReportSignal(definition, points));
    // occurrences.Count() is taken after the cut, so the report counts only the page's
    // occurrences.
    AppendSearchReport(*chart, source, engine, options, types, occurrences.Count(), in);
    return chart;
}

std::unique_ptr<TMultiPatternChartData> CreateMultiPatternChart(TPatternSearch& engine, TMultiEventChartData& source,
                                                                const TPatternChartOptions& options) {
    EngineReset reset{engine};
    if (!source.IsFullyLoaded()) source.ReloadFully();
    tPatternDefinitionWriteList types;
    tPatternDataWriteList occurrences;
    // Types come from the search tree through the selection filter, not from the engine's
    // selection as in CreatePatternChart.
    engine.ExtractFiltered(TreeFilterOf(options.Filter), types, occurrences);
    TPatternSearch::RecalculateStatistics(types, occurrences);
    CutPatternPage(types, occurrences, options.Page, options.PatternsPerPage);

    auto chart = std::make_unique<TMultiPatternChartData>(LoadFull);
    chart->SetProject(source.Project());
    if (source.HasFileName()) chart->SetNameToken(source.FileName());
    TPatternReportInput in;
    // Only indexes with both a definition and a point array are visited.
    const int32_t signals = std::min(source.DefinitionCount(), source.ArrayCount());
    for (int32_t s = 0; s < signals; ++s) {
        const TSignalDefinition* d = source.Definition(s);
        // Skipped definitions get no signal, header or report entry, so chart signal indexes can
        // fall behind s; the target array is looked up by the index AddSignal returns.
        if (d == nullptr) continue;
        const int32_t index = chart->AddSignal(d->Copy(true));
        TChartFileHeader* header = chart->AddEmptyHeader();
        header->Created = Now();
        // The recorder is copied only when a header exists at this index.
        if (s < source.Headers().Count() && source.Header(s)) header->Recorder = source.Header(s)->Recorder;
        const ArrayOfSignalPoint& points = source.PointArray(s);
        ArrayOfSignalPoint& target = chart->PointArray(index);
        target.Reserve(points.Count());
        for (const SignalPoint& p : points.Points())
            if (!std::isnan(p.Value)) target.Add(p.Number, p.Value, p.Time);
        in.Signals.push_back(ReportSignal(d, points));
    }
    // An occurrence of a multi-event pattern spans events of several signals: its amplitude is left
    // to the pattern table, which computes a missing one over the chart's current signal.
    FillPatterns(*chart, occurrences, types, {}, false);

    in.Multi = true;
    in.SourceFileName = source.ShortFileName();
    // The report lists only the signals that were actually added.
    AppendSearchReport(*chart, source, engine, options, types, occurrences.Count(), in);
    return chart;
}

} // namespace ws
