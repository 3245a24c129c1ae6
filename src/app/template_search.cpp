/*
 * Turns the command's choices into a checked template-search request and runs it on a chart,
 * either read from a file or held in memory. On the file path, RunChartTemplateSearch checks the
 * request and the outputs before opening the chart. It then adds a pattern type to a pattern
 * chart, or builds a new pattern chart from a signal chart, and saves it under a rollback. On the
 * in-memory path, SearchChartTemplate fills a TTemplateSearchRun's Result, and
 * ApplyChartTemplateSearch must follow it, since it refuses a run whose Result has no type.
 * TOperationTemplateSearch wraps the search in operation steps and returns no document.
 */
#include "app/template_search.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "charts/document_factory.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/output_rollback.h"
#include "core/text_codec.h"
#include "core/regional_settings.h"
#include "core/user_interface.h"
#include "patterns/pattern_operation.h"
#include "patterns/pattern_template_search.h"

namespace ws {

namespace {

// Parses with '.' as the decimal separator whatever the regional settings, and also refuses
// infinities and NaN; what names the option in the message.
double Real(const std::string& text, const char* what) {
    double v = 0;
    if (!TryStrToFloat(text, '.', v) || !std::isfinite(v))
        throw Error(std::string(what) + ": '" + text + "' is not a valid floating point value");
    return v;
}

// A range counts as given when either end is non-negative. It must be given exactly when no
// template file is, and then with both ends; exactly one of the envelope band and the correlation
// flag must be chosen. Example: From 10, To -1 and no file passes the first check but fails the
// second.
void CheckChoices(const TChartTemplateSearchRequest& r) {
    const bool range = r.From >= 0 || r.To >= 0;
    if (range == !r.TemplateFile.empty()) throw Error("Give either --from and --to, or --template");
    if (range && (r.From < 0 || r.To < 0)) throw Error("--from and --to go together");
    if (r.Correlation == !r.Envelope.empty()) throw Error("Choose --envelope BAND or --correlation");
    if (r.SaveTemplate && !range) throw Error("--save-template saves a range: it needs --from and --to");
    RequireCp1252("Pattern type name", r.Name);
}

// Copies the choices and parses the typed numbers, keeping the typed texts beside the parsed
// values. The threshold is parsed for both measures; the envelope options are parsed only for the
// envelope measure and refused for the correlation.
TTemplateSearchRequest SearchRequest(const TChartTemplateSearchRequest& c) {
    TTemplateSearchRequest r;
    r.Measure = c.Correlation ? TTemplateMeasure::Correlation : TTemplateMeasure::Envelope;
    r.UseFile = !c.TemplateFile.empty();
    r.TemplateFile = c.TemplateFile;
    r.From = c.From;
    r.To = c.To;
    r.SaveTemplate = c.SaveTemplate;
    r.Comment = c.Comment;
    r.Name = c.Name;
    r.ThresholdText = c.Threshold;
    r.Envelope.Threshold = Real(c.Threshold, "--threshold");
    if (!c.Correlation) {
        r.EnvelopeSizeText = c.Envelope;
        r.Envelope.EnvelopeSize = Real(c.Envelope, "--envelope");
        r.Envelope.AmplitudeDependant = c.AmplitudeDependant;
        if (c.Level) {
            r.Envelope.LevelDependant = true;
            r.LevelMinText = c.Level->first;
            r.LevelMaxText = c.Level->second;
            r.Envelope.MinimumRange = Real(c.Level->first, "--level");
            r.Envelope.MaximumRange = Real(c.Level->second, "--level");
        }
    } else if (c.AmplitudeDependant || c.Level) {
        throw Error("--amplitude-dependant and --level belong to the envelope measure");
    }
    return r;
}

// A signal counts only when it has both a definition and a point array, so the bound is the
// smaller count. Example: 3 definitions and 2 arrays allow indices 0 and 1 only.
void CheckSignal(const TSignalDocument& chart, int32_t signal) {
    const int32_t signals = std::min(chart.DefinitionCount(), chart.ArrayCount());
    if (signal < 0 || signal >= signals)
        throw Error("Signal index " + std::to_string(signal) + " is out of range: the chart has " +
                    std::to_string(signals) + " signal(s)");
}

// The occurrences of the chart's last type: the one the search made.
std::vector<TTemplateOccurrence> LastTypeOccurrences(const TPatternDocument& chart) {
    std::vector<TTemplateOccurrence> out;
    // Types are indexed from zero, so the last one has the index count minus one.
    const int32_t type = chart.PatternDefinitionCount() - 1;
    for (const auto& p : chart.PatternList())
        if (p->Type == type) out.push_back({p->Start, p->End, p->HitValue()});
    return out;
}

} // namespace

// The bare choices are checked first, then the request is built (which parses the numbers) and
// checked against the existing pattern types when they are given.
TTemplateSearchRequest TemplateSearchRequestOf(const TChartTemplateSearchRequest& c,
                                               const tPatternDefinitionWriteList* existing) {
    CheckChoices(c);
    const TTemplateSearchRequest r = SearchRequest(c);
    CheckTemplateRequest(r, existing);
    return r;
}

// A partly loaded chart is reloaded in full before the signal index is checked, since the check
// reads the definition and array counts. A pattern document passes its type count and pattern
// definitions to the search; a plain signal chart passes zero and none.
void SearchChartTemplate(TTemplateSearchRun& run) {
    auto* chart = dynamic_cast<TSignalDocument*>(run.Chart);
    if (chart == nullptr) throw Error("Invalid file type");
    if (!chart->IsFullyLoaded()) chart->ReloadFully();
    CheckSignal(*chart, run.Signal);
    auto* pattern = dynamic_cast<TPatternDocument*>(chart);
    run.Result = RunTemplateSearch(pattern ? pattern->PatternDefinitionCount() : 0, chart->PointArray(run.Signal).Points(),
                                   chart->Definition(run.Signal), run.Request, run.DataRoot,
                                   pattern ? &pattern->PatternDefinitions() : nullptr, chart->Project());
}

// Keeps the order of the result's occurrences, copying start, end and hit value of each.
std::vector<TTemplateOccurrence> FoundOccurrences(const TTemplateSearchRun& run) {
    std::vector<TTemplateOccurrence> out;
    for (const auto& p : run.Result.Occurrences) out.push_back({p->Start, p->End, p->HitValue()});
    return out;
}

// Requires a finished search, one whose result has a type. The pattern-document test comes first,
// so such a chart is extended in place; only a signal chart gets a new pattern chart, and then the
// count is the result's occurrence count.
TAppliedTemplateSearch ApplyChartTemplateSearch(TTemplateSearchRun& run) {
    if (!run.Result.Type) throw Error("The template search has not run");
    TAppliedTemplateSearch applied;
    if (auto* pattern = dynamic_cast<TPatternDocument*>(run.Chart)) {
        applied.Found = AppendTemplatePattern(*pattern, run.Signal, run.Result);
    } else if (auto* signal = dynamic_cast<TSignalDocument*>(run.Chart)) {
        applied.Created = TemplatePatternChart(*signal, run.Signal, run.Result);
        applied.Found = run.Result.Occurrences.Count();
    } else {
        throw Error("Invalid file type");
    }
    return applied;
}

// The input must be a TTemplateSearchRun, since the cast to a reference throws otherwise. The
// validation step only rechecks the document kind, and the finalizing step does nothing, so the
// caller applies run.Result afterwards.
std::unique_ptr<TWavesifterResultData> TOperationTemplateSearch::Run(TOperationInput& input) {
    auto& run = dynamic_cast<TTemplateSearchRun&>(input);
    const TOperationStep steps[] = {
        {StepValidateInput, [&] {
             if (dynamic_cast<TSignalDocument*>(run.Chart) == nullptr) throw Error("Invalid file type");
         }},
        {"Searching", [&] { SearchChartTemplate(run); }},
        {StepFinalizing, [] {}},
    };
    // Three is the number of entries in steps.
    RunSteps(steps, 3);
    return nullptr;
}

// Every check on the request and the outputs comes before the chart is opened, so a refused
// request reads nothing.
TChartTemplateSearchResult RunChartTemplateSearch(const TChartTemplateSearchRequest& c, IUserInterface& ui) {
    // --- The request first ---
    if (c.Output.empty()) throw Error("No output file given (-o)");
    const TTemplateSearchRequest r = TemplateSearchRequestOf(c, nullptr);
    // The output may name neither the chart nor the template file.
    CheckOutputs({c.Chart, c.TemplateFile}, {c.Output});

    // --- The chart ---
    ResultDataPtr document = OpenDocument(c.Chart, LoadFull,
                                          KindBit(TFileKind::SDX) | KindBit(TFileKind::DAT) | KindBit(TFileKind::PSX) |
                                              KindBit(TFileKind::MPX),
                                          nullptr);
    TChartTemplateSearchResult result;
    // A template saved by this run goes again, with the chart, when the chart cannot be written.
    TOutputRollback rollback({c.Output});
    TPatternDocument* written = nullptr;
    std::unique_ptr<TPatternChartData> created;
    // Pattern charts are tested first and get one more type in place, after their existing
    // occurrence types are checked; signal charts give a new pattern chart owned by created.
    if (auto* pattern = dynamic_cast<TPatternDocument*>(document.get())) {
        CheckOccurrenceTypes(*pattern);
        result.Found = AddTemplatePattern(*pattern, c.Signal, r, c.DataRoot);
        written = pattern;
    } else if (auto* signal = dynamic_cast<TSignalDocument*>(document.get())) {
        CheckSignal(*signal, c.Signal);
        TTemplateSearchResult search;
        created = NewTemplatePatternChart(*signal, c.Signal, r, c.DataRoot, &search);
        result.Found = search.Occurrences.Count();
        result.SavedTemplate = search.SavedTemplate;
        written = created.get();
        rollback.AddCreated(result.SavedTemplate);
    } else {
        throw Error("Invalid file type");
    }
    // The chart takes the output name before saving, so the save goes to the output rather than to
    // the file it was read from.
    written->SetFileName(c.Output);
    written->Save();
    rollback.Commit();
    // The message comes only after the commit, so a template that a failed save removed is not
    // announced.
    if (!result.SavedTemplate.empty())
        ui.ShowMessage({"", "Saved the template as " + result.SavedTemplate.string(), MessageType::Information});

    result.Written = c.Output;
    // The counts and occurrences are read back from the written chart, so for a pattern chart the
    // counts include its earlier types and patterns.
    result.PatternTypes = written->PatternDefinitionCount();
    result.Patterns = written->PatternCount();
    result.Occurrences = LastTypeOccurrences(*written);
    return result;
}

} // namespace ws
