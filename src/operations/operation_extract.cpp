/*
 * Extracts one signal, or one event or pattern type, from a signal document into a new one-signal
 * chart. A choice index counts the document's signals first and then its types, so an index at or
 * above the signal count names type index minus signal count; ExtractChoices lists names in that
 * same order. Validate checks the record, CreateExtractResult builds the empty chart with its one
 * definition and header, CopyData sends the work to CopySignalPoints or CopyDefinitionPoints, and
 * AppendExtractHistory adds the history. ExtractSignal runs these in that order directly, while
 * TOperationExtract::Run runs them as five reported steps on the worker thread.
 */
#include "operations/operation_extract.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/event_signal_chart_data.h"
#include "charts/overlay_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "model/signal_definition_manager.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// Times are compared in whole milliseconds, as the window pickers show them.
int64_t Ms(double t) { return std::llround(t * MSecsPerDay); }

// Taking the smaller count means an index below it always has both a definition and a point array.
int32_t SignalCountOf(const TSignalDocument& d) { return std::min(d.DefinitionCount(), d.ArrayCount()); }

// Null when the document is not of that kind; a plain signal document then has no types, and only
// its signals can be chosen.
const TEventDocument* AsEvents(const TSignalDocument& d) { return dynamic_cast<const TEventDocument*>(&d); }
const TPatternDocument* AsPatterns(const TSignalDocument& d) { return dynamic_cast<const TPatternDocument*>(&d); }

int32_t TypeCount(const TSignalDocument& d) {
    if (const auto* e = AsEvents(d)) return e->EventDefinitionCount();
    if (const auto* p = AsPatterns(d)) return p->PatternDefinitionCount();
    return 0;
}

// The index is not checked here; every caller range-checks it against TypeCount first.
const TDefinition* TypeAt(const TSignalDocument& d, int32_t index) {
    if (const auto* e = AsEvents(d)) return e->EventDefinition(index);
    if (const auto* p = AsPatterns(d)) return p->PatternDefinition(index);
    return nullptr;
}

// Calls f(occurrence) for every event or pattern occurrence, in stored order, until f returns false.
template <class F>
void ForEachOccurrence(const TSignalDocument& d, F&& f) {
    // A document that holds neither events nor patterns never calls f.
    if (const auto* e = AsEvents(d)) {
        for (const auto& o : e->EventList())
            if (!f(static_cast<const TData&>(*o))) return;
    } else if (const auto* p = AsPatterns(d)) {
        for (const auto& o : p->PatternList())
            if (!f(static_cast<const TData&>(*o))) return;
    }
}

// With a project the time follows the project's locale; without one a fixed format is used.
std::string FormatTime(const TWavesifterProject* project, double t) {
    if (project) return FormatProjectDateTime(t, project->Locale);
    return FormatDateTime("ddddd tt", t);
}

// Range and time of the smallest sample of `points` from the last sample at or before start to the
// first one at or after end. An occurrence reaching past either end of the signal takes the samples
// that exist; false when the signal has none.
bool AmplitudeRange(const ArrayOfSignalPoint& points, double start, double end, double& range, double& minTime) {
    // With sample times 1, 2, 3, 4, 5, start 2.5 and end 3.5 give first at time 2 and last at time
    // 4, so three samples are scanned. Because only a strictly smaller value replaces lo, a tie
    // keeps the earliest time.
    const int32_t n = points.Count();
    if (n == 0) return false;
    const auto all = points.Points();
    // First sample after start, then one back: the last one at or before start (or the first sample).
    auto first = std::upper_bound(all.begin(), all.end(), start,
                                  [](double t, const SignalPoint& p) { return t < p.Time; });
    if (first != all.begin()) --first;
    // First sample at or after end (or the last sample).
    auto last = std::lower_bound(first, all.end(), end, [](const SignalPoint& p, double t) { return p.Time < t; });
    // An end past the last sample leaves lower_bound at the end, so the last sample closes the
    // range.
    if (last == all.end()) --last;
    double lo = first->Value, hi = first->Value, loTime = first->Time;
    for (auto it = first; it <= last; ++it) {
        if (it->Value < lo) {
            lo = it->Value;
            loTime = it->Time;
        }
        if (it->Value > hi) hi = it->Value;
    }
    range = hi - lo;
    minTime = loTime;
    return true;
}

} // namespace

int32_t ExtractSignalCount(const TSignalDocument& document) { return SignalCountOf(document); }

// A signal shows its description, or its short caption when the description is empty; the types
// follow under their names.
std::vector<std::string> ExtractChoices(const TSignalDocument& document) {
    std::vector<std::string> out;
    const int32_t signals = SignalCountOf(document);
    for (int32_t i = 0; i < signals; ++i) {
        const TSignalDefinition* def = document.Definition(i);
        out.push_back(!def->Description.empty() ? def->Description : def->ShortCaption());
    }
    const int32_t types = TypeCount(document);
    for (int32_t i = 0; i < types; ++i) out.push_back(TypeAt(document, i)->Name);
    return out;
}

// For a signal the window runs from its first point to its last, and {0, 0} is returned when it
// has no points. For a type it spans the earliest start and latest end of that type's occurrences,
// and {0, 0} is returned when there are none. An index outside all choices raises ERangeError.
std::pair<TDateTime, TDateTime> ExtractChoiceWindow(const TSignalDocument& document, int32_t index) {
    const int32_t signals = SignalCountOf(document);
    if (index < 0 || index >= signals + TypeCount(document)) throw ERangeError();
    if (index < signals) {
        const ArrayOfSignalPoint& points = document.PointArray(index);
        if (points.Count() == 0) return {0, 0};
        return {points.GetPoint(0).Time, points.GetPoint(points.Count() - 1).Time};
    }
    const int32_t type = index - signals;
    bool any = false;
    double from = 0, to = 0;
    ForEachOccurrence(document, [&](const TData& o) {
        if (o.Type != type) return true;
        // The any flag lets the first matching occurrence seed both bounds before comparisons
        // begin.
        if (!any || o.Start < from) from = o.Start;
        if (!any || o.End > to) to = o.End;
        any = true;
        return true;
    });
    return {from, to};
}

// A signal choice copies its definition and takes its recorder from its own header, or from header
// 0 when it has none. A type choice gets a new unitless definition with 4 decimals, described by
// the type's name, which is also used as the recorder.
std::unique_ptr<TSignalChartData> CreateExtractResult(const TSignalDocument& source, int32_t index) {
    const int32_t signals = SignalCountOf(source);
    if (index < 0 || index >= signals + TypeCount(source)) throw Error("No signal selected");
    auto result = std::make_unique<TSignalChartData>();
    result->SetProject(source.Project());
    if (source.HasFileName()) result->SetNameToken(source.FileName());
    // A new chart comes with its first header.
    TChartFileHeader* header = result->Header0() ? result->Header0() : result->Headers().NewHeader();
    if (index < signals) {
        result->AddSignal(source.Definition(index)->Copy(true));
        const TChartFileHeader* sourceHeader = source.Header(index) ? source.Header(index) : source.Header0();
        if (sourceHeader) header->Recorder = sourceHeader->Recorder;
    } else {
        const TDefinition* type = TypeAt(source, index - signals);
        auto def = std::make_unique<TSignalDefinition>(SignalDefinitionManager().NoUnit());
        def->SetDecimals(4);
        def->Description = type->Name;
        result->AddSignal(std::move(def));
        header->Recorder = type->Name;
    }
    // AppendExtractHistory formats this creation time into the history block.
    header->Created = Now();
    return result;
}

void CopySignalPoints(const TSignalDocument& source, int32_t index, TDateTime from, TDateTime to,
                      TSignalChartData& result) {
    if (index < 0 || index >= SignalCountOf(source)) throw Error("No signal selected");
    const ArrayOfSignalPoint& points = source.PointArray(index);
    // A bound of 0 or less means that side is open. Both bounds are compared in whole
    // milliseconds, so half a day becomes 43,200,000.
    const bool hasFrom = from > 0, hasTo = to > 0;
    const int64_t fromMs = hasFrom ? Ms(from) : 0, toMs = hasTo ? Ms(to) : 0;

    // An overlay signal whose header counts exactly its points is numbered by position, and the result
    // keeps that header's numbers.
    bool renumber = false;
    // Only for overlay sources; the header's numbers move to the result so the renumbered points
    // match them.
    if (dynamic_cast<const TOverlayChartData*>(&source) != nullptr) {
        if (const TChartFileHeader* h = source.Header(index);
            h && h->HeaderNumber34 > 0 && h->HeaderNumber34 == points.Count()) {
            renumber = true;
            TChartFileHeader* target = result.Header0();
            target->HeaderNumber33 = h->HeaderNumber33;
            target->HeaderNumber34 = h->HeaderNumber34;
        }
    }

    const auto all = points.Points();
    size_t begin = 0;
    // partition_point is only correct because point times ascend.
    if (hasFrom) {
        // Times ascend: the first point not earlier than from.
        begin = static_cast<size_t>(std::partition_point(all.begin(), all.end(),
                                                         [fromMs](const SignalPoint& p) { return Ms(p.Time) < fromMs; }) -
                                    all.begin());
    }
    size_t end = begin;
    while (end < all.size() && !(hasTo && Ms(all[end].Time) > toMs)) ++end;

    ArrayOfSignalPoint& out = result.PointArray(0);
    out.Reserve(static_cast<int32_t>(end - begin));
    for (size_t i = begin; i < end; ++i) {
        SignalPoint p = all[i];
        // Numbers follow the position in the source, so a window starting at the fifth point
        // numbers from 5, not from 1.
        if (renumber) p.Number = static_cast<int32_t>(i + 1);
        out.AddPoint(p);
    }
}

void CopyDefinitionPoints(const TSignalDocument& source, int32_t definition, const TOperationExtractData& input,
                          const TSignalDocument* amplitudeSource, TSignalChartData& result) {
    if (definition < 0 || definition >= TypeCount(source)) throw Error("No signal selected");
    const bool hasFrom = input.From > 0, hasTo = input.To > 0;
    const int64_t fromMs = hasFrom ? Ms(input.From) : 0, toMs = hasTo ? Ms(input.To) : 0;
    // Only the two amplitude modes need a sample array, and an on/off signal ignores the insert
    // mode altogether.
    const bool amplitudeMode = !input.OnOffSignal && (input.InsertMode == TExtractInsertMode::MaximumAmplitude ||
                                                      input.InsertMode == TExtractInsertMode::MinimumAmplitude);
    const ArrayOfSignalPoint* amplitude = nullptr;
    if (amplitudeMode) {
        // Without a separate chart, the source's own first point array supplies the amplitude.
        const TSignalDocument* a = amplitudeSource ? amplitudeSource : &source;
        if (a->ArrayCount() == 0) throw Error("The amplitude chart has no signal");
        amplitude = &a->PointArray(0);
    }

    ArrayOfSignalPoint& out = result.PointArray(0);
    int32_t number = 0;
    ForEachOccurrence(source, [&](const TData& o) {
        if (o.Type != definition) return true;
        // Returning false ends the whole walk at the first occurrence that starts after the
        // window, so later stored occurrences are never visited.
        if (hasTo && Ms(o.Start) > toMs) return false;
        if (hasFrom && Ms(o.End) < fromMs) return true;
        // An occurrence that overlaps a window edge is clipped to that edge, so the window's
        // bounds are where its points go.
        const double start = hasFrom ? std::max(o.Start, input.From) : o.Start;
        const double end = hasTo ? std::min(o.End, input.To) : o.End;
        // Occurrences kept so far are numbered from 1, and each point made from one occurrence
        // carries its number.
        ++number;
        if (input.OnOffSignal) {
            // Four points draw a pulse: it rises from 0 to 1 at start and falls back at end.
            out.AddPoint(MakePoint(number, 0.0, start));
            out.AddPoint(MakePoint(number, 1.0, start));
            out.AddPoint(MakePoint(number, 1.0, end));
            out.AddPoint(MakePoint(number, 0.0, end));
            return true;
        }
        // An occurrence whose amplitude was never computed gives 0 rather than a point that is no number.
        const long double stored = o.AmplitudeValue();
        const double value = std::isfinite(static_cast<double>(stored)) ? static_cast<double>(stored) : 0.0;
        switch (input.InsertMode) {
        case TExtractInsertMode::FirstPoint: out.AddPoint(MakePoint(number, value, start)); break;
        // An occurrence from 2 to 6 puts its point at 4.
        case TExtractInsertMode::MiddlePoint: out.AddPoint(MakePoint(number, value, start + (end - start) / 2)); break;
        case TExtractInsertMode::LastPoint: out.AddPoint(MakePoint(number, value, end)); break;
        case TExtractInsertMode::MaximumAmplitude:
        case TExtractInsertMode::MinimumAmplitude: {
            double range = 0, time = 0;
            // The search uses the occurrence's unclipped times, and the point sits at the time of
            // the smallest sample. When no sample exists, no point is added but the number has
            // already advanced.
            if (AmplitudeRange(*amplitude, o.Start, o.End, range, time)) out.AddPoint(MakePoint(number, range, time));
            break;
        }
        }
        return true;
    });
}

void AppendExtractHistory(const TSignalDocument& source, TSignalChartData& result) {
    const ArrayOfSignalPoint& out = result.PointArray(0);
    // An empty result, for example a window that misses every point, fails here before any history
    // is written.
    if (out.Count() == 0) throw Error("Result signal is empty");
    THistoryList& history = result.OperationHistory();
    // OperationHistory is non-const, hence the cast; Run has already built the source's history on
    // the user-interface thread.
    CopyHistory(history, const_cast<TSignalDocument&>(source).OperationHistory());
    const TSignalDefinition* def = result.Definition(0);
    const TChartFileHeader* header = result.Header0();
    const TWavesifterProject* project = source.Project();
    TSignalHistoryBlock block;
    block.Recorder = header ? header->Recorder : std::string();
    block.Created = FormatTime(project, header ? header->Created : Now());
    block.Origin = source.ShortFileName();
    block.Operation = KindCodeWord(source.Kind()) + " -> Signal graph";
    block.Parameter = def->GroupName();
    block.Unit = def->UnitName();
    if (!def->Description.empty()) block.Description = def->Description;
    const double first = out.GetPoint(0).Time, last = out.GetPoint(out.Count() - 1).Time;
    block.Start = FormatTime(project, first);
    block.End = FormatTime(project, last);
    // The duration spans the first and last extracted points, not the requested window.
    block.Duration = DurationText(last, first);
    // Written under the UnSaved path because the new chart has no file yet.
    AppendSignalHistoryBlock(history, history::UnSaved, history::CreatedSignalChart, block);
}

namespace {

void Validate(const TOperationExtractData& input) {
    if (!input.Document) throw Error("No data");
    const int32_t choices = SignalCountOf(*input.Document) + TypeCount(*input.Document);
    if (input.SignalIndex < 0 || input.SignalIndex >= choices) throw Error("No signal selected");
    // The order check applies only when both bounds are set, since 0 means open.
    if (input.From > 0 && input.To > 0 && input.To < input.From)
        throw Error("The end of the time window lies before its start");
}

void CopyData(const TOperationExtractData& input, TSignalChartData& result) {
    const TSignalDocument& source = *input.Document;
    const int32_t signals = SignalCountOf(source);
    if (input.SignalIndex < signals) {
        CopySignalPoints(source, input.SignalIndex, input.From, input.To, result);
        return;
    }
    const TSignalDocument* amplitude = input.UseExternalAmplitude ? input.Association : nullptr;
    // A missing external chart matters only when it was asked for and the mode actually reads
    // amplitudes.
    if (input.UseExternalAmplitude && !amplitude && !input.OnOffSignal &&
        (input.InsertMode == TExtractInsertMode::MaximumAmplitude ||
         input.InsertMode == TExtractInsertMode::MinimumAmplitude))
        throw Error("No chart chosen for the signal amplitude");
    CopyDefinitionPoints(source, input.SignalIndex - signals, input, amplitude, result);
}

} // namespace

// This runs the same sequence as Run but without the parameter panel, progress reports or saving
// the window to the project.
std::unique_ptr<TSignalChartData> ExtractSignal(const TOperationExtractData& input) {
    Validate(input);
    auto result = CreateExtractResult(*input.Document, input.SignalIndex);
    CopyData(input, *result);
    AppendExtractHistory(*input.Document, *result);
    return result;
}

void RememberExtractWindow(TWavesifterProject& project, TDateTime from, TDateTime to) {
    // The window is stored first, so it survives for the session even when the project has no file
    // or saving raises Error.
    project.SetLastCut(from, to);
    if (project.FileName().empty()) return;
    try {
        project.Save();
    } catch (const Error&) {
        // The window is a convenience; a read-only project keeps it for this session only.
    }
}

std::unique_ptr<TWavesifterResultData> TOperationExtract::Run(TOperationInput& in) {
    // Any other input record is rejected. SetInput must come before RequestUserInput, which reads
    // AskUser from the record.
    auto* input = dynamic_cast<TOperationExtractData*>(&in);
    if (!input || !input->Document) throw Error("No data");
    SetInput(in);
    std::unique_ptr<TSignalChartData> result;
    const TOperationStep steps[] = {
        {StepValidateInput,
         [&] {
             RequestUserInput();
             Validate(*input);
             // The project belongs to the user-interface thread: it is changed and saved there. The
             // source's history is settled there too (logger data builds it on first use).
             Status().Call([input](IUserInterface&) {
                 // Called only so that the history gets built on this thread, ahead of
                 // AppendExtractHistory on the worker.
                 input->Document->OperationHistory();
                 // The window is remembered only when at least one bound was given.
                 if (TWavesifterProject* project = input->Document->Project();
                     project && (input->From > 0 || input->To > 0))
                     RememberExtractWindow(*project, input->From, input->To);
             });
         }},
        {StepInitializing, [&] { result = CreateExtractResult(*input->Document, input->SignalIndex); }},
        {"Copying Data", [&] { CopyData(*input, *result); }},
        {StepAppendingHistory, [&] { AppendExtractHistory(*input->Document, *result); }},
        {StepFinalizing, [] {}},
    };
    // The count of 5 matches the five steps, each of which reports its name. The last step has no
    // work and only marks finalizing in the progress.
    RunSteps(steps, 5);
    return result;
}

} // namespace ws
