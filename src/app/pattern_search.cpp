/*
 * Turns a pattern-search request into the engine's match settings, selection filter and page size,
 * throwing ws::Error on the first unsound value, and then searches an event document and cuts one
 * page of the selection into a pattern chart. RunEventPatternSearch chains these steps: it checks
 * the whole request before the chart is opened, then opens an ESX or MEX file, searches, charts
 * and saves. The same engine must go through SearchEventPatterns before ChartOfPatternSearch,
 * which reads the engine's result and selection.
 */
#include "app/pattern_search.h"

#include <algorithm>
#include <memory>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/program_settings.h"
#include "patterns/pattern_chart_creation.h"
#include "patterns/pattern_search.h"

namespace ws {

namespace {

void SetCountFilters(const TPatternSearchRequest& r, TPatternSelectionFilter& filter);

} // namespace

TPatternMatchSettings PatternMatchSettingsOf(const TPatternSearchRequest& r) {
    // Both tolerance texts are checked before either is converted, and a non-empty problem text is
    // thrown as the message.
    if (const std::string problem = ValidateToleranceTexts(r.DurationTolerance, r.IntervalTolerance); !problem.empty())
        throw Error(problem);
    TPatternMatchSettings match;
    match.DurationTolerance = ToleranceValue(r.DurationTolerance);
    match.IntervalTolerance = ToleranceValue(r.IntervalTolerance);
    // An empty amplitude tolerance leaves the settings' own value; a given one must convert to
    // 0-100, so "150" is refused.
    if (!r.AmplitudeTolerance.empty()) {
        match.AmplitudeTolerance = ToleranceValue(r.AmplitudeTolerance);
        if (match.AmplitudeTolerance < 0 || match.AmplitudeTolerance > 100)
            throw Error("Amplitude tolerance must be in the range 0 - 100%");
    }
    match.LevelMatching = r.LevelMatching;
    match.IgnoreZeroEvents = r.IgnoreZeroEvents;
    return match;
}

namespace {

// Copies the optional occurrence and deviation ranges into the filter and checks them; a range
// left unset leaves its On flag as the filter had it.
void SetCountFilters(const TPatternSearchRequest& r, TPatternSelectionFilter& filter) {
    if (r.Occurrences) {
        filter.OccurrencesOn = true;
        filter.MinOccurrences = r.Occurrences->first;
        filter.MaxOccurrences = r.Occurrences->second;
    }
    if (r.Deviation) {
        filter.DeviationOn = true;
        filter.MinDeviation = r.Deviation->first;
        filter.MaxDeviation = r.Deviation->second;
        // The dialog raises the occurrence bounds to at least 3 with the deviation filter.
        if (filter.OccurrencesOn) {
            // With --occurrences 2 5 and a deviation range the bounds become 3 5, and with 1 2
            // they become 3 3.
            filter.MinOccurrences = std::max<int64_t>(filter.MinOccurrences, 3);
            filter.MaxOccurrences = std::max<int64_t>(filter.MaxOccurrences, 3);
        }
    }
    // The deviation filter needs at least three occurrences, so the lowest MIN allowed rises from
    // 2 to 3; after the raise above, only a MAX below MIN, such as 5 4, fails here.
    const int64_t minOccurrences = filter.DeviationOn ? 3 : 2;
    if (filter.OccurrencesOn && (filter.MinOccurrences < minOccurrences || filter.MaxOccurrences < filter.MinOccurrences))
        throw Error("--occurrences MIN MAX needs " + std::to_string(minOccurrences) + " <= MIN <= MAX");
    // Equal deviation bounds are allowed, so 0 0 passes.
    if (filter.DeviationOn && (filter.MinDeviation < 0 || filter.MaxDeviation < filter.MinDeviation))
        throw Error("--deviation MIN MAX needs 0 <= MIN <= MAX");
}

} // namespace

TPatternSelectionFilter PatternSelectionFilterOf(const TPatternSearchRequest& r) {
    TPatternSelectionFilter filter;
    filter.LengthOn = r.LengthFilter;
    filter.MinLength = r.MinLength;
    filter.MaxLength = r.MaxLength;
    // The length bounds are checked only while the length filter is on; when it is off they are
    // copied unchecked.
    if (filter.LengthOn && (r.MinLength < 2 || r.MaxLength < r.MinLength))
        throw Error("--min-length must be at least 2 and not above --max-length");
    SetCountFilters(r, filter);
    if (r.Limit) {
        if (*r.Limit < 1 || *r.Limit > 20) throw Error("--limit must be between 1 and 20");
        filter.LimitOn = true;
        filter.Limit = *r.Limit;
    }
    // The weight is checked even when no limit is set, so an unknown weight is always refused.
    if (r.Weight == "occurrences") filter.Weighting = TPatternWeighting::ByOccurrences;
    else if (r.Weight == "deviation") filter.Weighting = TPatternWeighting::ByDeviation;
    else throw Error("--weight must be occurrences or deviation");
    filter.FilterSimilar = r.FilterSimilar;
    return filter;
}

int32_t PatternsPerPageOf(const TPatternSearchRequest& r) {
    if (r.Page < 1) throw Error("--page must be at least 1");
    // PerPage 0 is allowed and stands for the settings' maximum; only a negative value is refused.
    if (r.PerPage < 0) throw Error("--per-page must be at least 1");
    // The settings are built from DataRoot only when PerPage is 0, so they are read only in that
    // case.
    return r.PerPage == 0 ? TProgramSettings(r.DataRoot).PatternNumberMaximum() : r.PerPage;
}

int32_t SearchEventPatterns(TPatternSearch& engine, const TEventDocument& events, const TPatternSearchRequest& r,
                            const std::function<void(int64_t, int64_t)>& progress) {
    // The settings and the filter are rebuilt and checked again here, so an unsound request throws
    // before the search starts.
    return RunPatternSearch(engine, events.EventDefinitions(), events.EventList(), PatternMatchSettingsOf(r),
                            PatternSelectionFilterOf(r), progress);
}

std::unique_ptr<TPatternDocument> ChartOfPatternSearch(TPatternSearch& engine, TEventDocument& source,
                                                       const TPatternSearchRequest& r, int32_t perPage,
                                                       TPatternSearchResult& result) {
    // The source must be a single-event or a multi-event chart, and whichever cast succeeds
    // decides the kind of chart built below.
    auto* single = dynamic_cast<TSignalEventChartData*>(&source);
    auto* multi = dynamic_cast<TMultiEventChartData*>(&source);
    if (single == nullptr && multi == nullptr) throw Error(InvalidChartTypeMessage);
    // An empty search result is refused before the selection is refreshed; an empty selection
    // after the filters gets its own message with the found count.
    if (engine.Result().Count() == 0) throw Error(NothingFoundMessage);
    const TPatternSelectionFilter filter = PatternSelectionFilterOf(r);
    RefreshSelection(engine, filter);
    result.Depth = engine.Depth();
    result.Selected = engine.Selection().Count();
    if (result.Selected == 0)
        throw Error("No pattern passes the selection filters (" + std::to_string(engine.Result().Count()) +
                    " pattern type(s) found)");
    result.Pages = PatternPageCount(result.Selected, perPage);
    // Pages are counted from 1, and a page past the last one throws before any chart is built.
    if (r.Page > result.Pages)
        throw Error("--page " + std::to_string(r.Page) + " is out of range: the selection has " +
                    std::to_string(result.Pages) + " page(s)");
    result.FoundTypes = engine.Result().Count();
    result.FoundOccurrences = engine.ResultOccurrences().Count();

    TPatternChartOptions options;
    options.DurationToleranceText = r.DurationTolerance;
    options.IntervalToleranceText = r.IntervalTolerance;
    options.Filter = filter;
    options.Page = r.Page;
    options.PatternsPerPage = perPage;
    std::unique_ptr<TPatternDocument> chart;
    if (single)
        chart = CreatePatternChart(engine, *single, options);
    else
        chart = CreateMultiPatternChart(engine, *multi, options);
    // These counts come from the chart built, which holds only the chosen page.
    result.PatternTypes = chart->PatternDefinitionCount();
    result.Patterns = chart->PatternCount();
    result.History = chart->OperationHistory();
    return chart;
}

std::vector<std::string> SearchReport(const THistoryList& history) {
    // Scans backwards for the last "PTRN" entry; because from starts at the size, a history
    // without one gives an empty report. The entries A, PTRN, B, PTRN, C give the last PTRN and C.
    size_t from = history.size();
    for (size_t i = history.size(); i-- > 0;)
        if (history[i].Code == "PTRN") {
            from = i;
            break;
        }
    std::vector<std::string> lines;
    for (size_t i = from; i < history.size(); ++i) lines.push_back(history[i].Text);
    return lines;
}

TPatternSearchResult RunEventPatternSearch(const TPatternSearchRequest& r) {
    // --- The request first: nothing is read or written before it is known to be sound. ---
    if (r.Output.empty()) throw Error("No output file given (-o)");
    // The chart is passed as an input, so an output that is the chart itself is refused before
    // anything is read.
    CheckOutputs({r.Chart}, {r.Output});
    // The settings are checked here, before the chart is read; the steps below take them again.
    (void)PatternMatchSettingsOf(r);
    (void)PatternSelectionFilterOf(r);
    // The page size is also settled before the chart is opened.
    const int32_t perPage = PatternsPerPageOf(r);

    // --- The source ---
    ResultDataPtr document = OpenDocument(r.Chart, LoadFull, KindBit(TFileKind::ESX) | KindBit(TFileKind::MEX), nullptr);
    auto* single = dynamic_cast<TSignalEventChartData*>(document.get());
    auto* multi = dynamic_cast<TMultiEventChartData*>(document.get());
    if (single == nullptr && multi == nullptr) throw Error(InvalidChartTypeMessage);
    // A reference to the shared event-document base of whichever type matched.
    TEventDocument& events = single ? static_cast<TEventDocument&>(*single) : static_cast<TEventDocument&>(*multi);
    if (events.EventCount() == 0) throw Error("The event chart has no events: there is nothing to search");

    TPatternSearchResult result;
    TPatternSearch engine;
    // The progress callback is left empty, and the returned length is not needed because
    // ChartOfPatternSearch reads the depth from the engine.
    SearchEventPatterns(engine, events, r);
    std::unique_ptr<TPatternDocument> chart = ChartOfPatternSearch(engine, events, r, perPage, result);
    // The chart is unsaved until here; it takes the Output name and is saved.
    chart->SetFileName(r.Output);
    chart->Save();
    result.Written = r.Output;
    // The history is read again after Save, so the result holds the history of the chart as saved.
    result.History = chart->OperationHistory();
    return result;
}

} // namespace ws
