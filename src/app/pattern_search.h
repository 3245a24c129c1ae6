#pragma once
// The event-pattern search as a use case: the search over an event chart (ESX) or multi-event chart
// (MEX), the selection by the filters, and one page of it written as a pattern chart (PSX, MPX) with
// the search report in the chart's history. Nothing is read or written before the request is known
// to be sound.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "model/history_entry.h"
#include "patterns/pattern_search.h"

namespace ws {

struct TPatternSearchRequest {
    std::filesystem::path Chart;
    // Tolerances in percent as typed, 0-100; an empty amplitude tolerance: amplitudes are not compared.
    std::string DurationTolerance = "0";
    std::string IntervalTolerance = "0";
    std::string AmplitudeTolerance;
    bool LevelMatching = false;
    bool IgnoreZeroEvents = false;
    // Selection filters.
    bool LengthFilter = true;
    int32_t MinLength = 2, MaxLength = 10;
    std::optional<std::pair<int64_t, int64_t>> Occurrences;  // MIN, MAX
    std::optional<std::pair<int64_t, int64_t>> Deviation;    // MIN, MAX (minutes)
    std::optional<int32_t> Limit;                            // per event length, 1-20; unset: no limit
    std::string Weight = "occurrences";                      // of the limit: "occurrences" or "deviation"
    bool FilterSimilar = false;
    // The page of the selection to chart, and its size (0: the setting "PatternNumberMaximum").
    int32_t Page = 1;
    int32_t PerPage = 0;
    std::filesystem::path DataRoot;  // holds the settings
    std::filesystem::path Output;    // the pattern chart to write
};

struct TPatternSearchResult {
    std::filesystem::path Written;
    int32_t Depth = 0;              // the longest pattern searched
    int64_t FoundTypes = 0;
    int64_t FoundOccurrences = 0;
    int32_t Selected = 0;           // pattern types that pass the filters
    int32_t Pages = 0;
    int32_t PatternTypes = 0;       // in the chart written
    int32_t Patterns = 0;
    THistoryList History;           // the chart's history, ending with the search report
};

// The steps of the use case, for the dialog that runs them one by one (search, refresh the
// selection, chart a page) on an open event chart. Each raises ws::Error as RunEventPatternSearch does.
TPatternMatchSettings PatternMatchSettingsOf(const TPatternSearchRequest& request);
TPatternSelectionFilter PatternSelectionFilterOf(const TPatternSearchRequest& request);
// The page size: PerPage, or the setting "PatternNumberMaximum" of the data root when 0.
int32_t PatternsPerPageOf(const TPatternSearchRequest& request);
// The repeated search over the chart's events, the filters and the per-length statistics; returns
// the longest length searched. An empty result is no error here.
int32_t SearchEventPatterns(TPatternSearch& engine, const TEventDocument& events, const TPatternSearchRequest& request,
                            const std::function<void(int64_t, int64_t)>& progress = {});
// Refreshes the selection with the request's filters and cuts its page into a new, unsaved pattern
// chart (multi-pattern chart for a multi-event chart) with the search report; fills the counts of
// result. Needs a search on the engine; the engine's tree is freed.
std::unique_ptr<TPatternDocument> ChartOfPatternSearch(TPatternSearch& engine, TEventDocument& source,
                                                       const TPatternSearchRequest& request, int32_t perPage,
                                                       TPatternSearchResult& result);

// The search report: the entries of the history from its last "PTRN" entry on (none without one).
std::vector<std::string> SearchReport(const THistoryList& history);

// ws::Error with a readable message for an unsound request (an output that is the chart, a limit given
// outside 1-20), a chart of another kind or without
// events, nothing found or selected, a page out of range, or a file that cannot be read or written.
TPatternSearchResult RunEventPatternSearch(const TPatternSearchRequest& request);

} // namespace ws
