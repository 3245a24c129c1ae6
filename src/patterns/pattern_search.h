#pragma once
// The event-pattern search driver: the search over an event list, the selection filters, the
// similar-pattern reduction, the pattern statistics and the per-length statistics, plus the
// "Create Pattern Graph" dialog's search run and results grid. One engine object holds the state
// that lives between the dialog's calls (tree, full result, selection, per-length rows).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/event_definition.h"
#include "model/pattern_definition.h"
#include "patterns/pattern_tree_search.h"

namespace ws {

enum class TPatternWeighting : int32_t { None = 0, ByOccurrences = 1, ByDeviation = 2 };

// The dialog's selection settings (their opening defaults).
struct TPatternSelectionFilter {
    bool LengthOn = true;
    int32_t MinLength = 2, MaxLength = 10;
    bool OccurrencesOn = false;
    int64_t MinOccurrences = 10, MaxOccurrences = 10;
    bool DeviationOn = false;
    int64_t MinDeviation = 0, MaxDeviation = 0;
    bool LimitOn = false;  // "Max. results from each event length"
    int32_t Limit = 5;
    TPatternWeighting Weighting = TPatternWeighting::ByOccurrences;
    bool FilterSimilar = false;  // "Filter similar patterns"
};

// One row of the per-length statistics (lengths 1..D).
struct TPatternLengthRow {
    int64_t Patterns = 0;
    int64_t MaxOccurrences = 0;
    int64_t TotalOccurrences = 0;
    long double AverageOccurrences = 0;
    int64_t MinGapDeviation = -1;  // -1: no pattern of this length has more than one occurrence
    int64_t MaxGapDeviation = -1;
};

// Dialog texts.
inline constexpr const char* DurationToleranceNotNumeric = "Event duration tolerance must numeric, in the range 0 - 100%";
inline constexpr const char* IntervalToleranceNotNumeric = "Event interval tolerance must numeric, in the range 0 - 100%";
inline constexpr const char* DurationToleranceOutOfRange = "Event duration must be in the range 0 - 100%";
inline constexpr const char* IntervalToleranceOutOfRange = "Event interval must be in the range 0 - 100%";
inline constexpr const char* NothingFoundMessage = "Nothing found.  Try extending the pattern tolerances.";
inline constexpr const char* InvalidChartTypeMessage = "Error: Invalid chart type";

class TPatternSearch {
public:
    TPatternSearch() = default;
    TPatternSearch(const TPatternSearch&) = delete;
    TPatternSearch& operator=(const TPatternSearch&) = delete;

    // Resets the engine, loads and orders the events, builds the tree with depth D, extracts every
    // pattern into the full result and sorts its occurrences by start.
    void Search(const tEventDefinitionWriteList& types, const tEventDataWriteList& events, int32_t depth,
                const TPatternMatchSettings& settings);
    // The dialog's repetition: D = 10, and 5 more while any pattern reaches length D. The tree grows
    // instead of being rebuilt; the result equals Search with the final D. Returns that D.
    int32_t SearchAllLengths(const tEventDefinitionWriteList& types, const tEventDataWriteList& events,
                             const TPatternMatchSettings& settings,
                             const std::function<void(int64_t, int64_t)>& progress = {});

    int64_t CountPatternsOfLength(int32_t k) const { return tree_.CountPatternsOfLength(k); }

    // Builds the selection from the full result.
    void Filter(const TPatternSelectionFilter& filter);
    void RemoveSimilarPatternsInResult() { RemoveSimilarPatterns(result_, resultOccurrences_); }
    void RemoveSimilarPatternsInSelection() { RemoveSimilarPatterns(selection_, selectionOccurrences_); }
    // Fills the per-length rows 1..D from the full result.
    void LengthStatistics();

    // Occurrences, total, mean and deviation of duration (minutes) of each type from its occurrences.
    static void RecalculateStatistics(tPatternDefinitionWriteList& types, const tPatternDataWriteList& occurrences);
    // Removes pattern types that other types cover, overlapping occurrences of one type, and types left
    // with fewer than two occurrences. `occurrences` must be sorted by start.
    static void RemoveSimilarPatterns(tPatternDefinitionWriteList& types, tPatternDataWriteList& occurrences);
    // Marks (and then deletes) the shorter of two overlapping occurrences of the same type.
    static void RemoveOverlappingOccurrences(tPatternDataWriteList& occurrences);

    // Pattern types extracted again from the tree with the filters applied during the walk, and their
    // occurrences (the multi-pattern chart's extraction).
    void ExtractFiltered(const TPatternTreeFilter& filter, tPatternDefinitionWriteList& types,
                         tPatternDataWriteList& occurrences) const;

    const tPatternDefinitionWriteList& Result() const { return result_; }
    tPatternDefinitionWriteList& Result() { return result_; }
    const tPatternDataWriteList& ResultOccurrences() const { return resultOccurrences_; }
    tPatternDataWriteList& ResultOccurrences() { return resultOccurrences_; }
    const tPatternDefinitionWriteList& Selection() const { return selection_; }
    tPatternDefinitionWriteList& Selection() { return selection_; }
    const tPatternDataWriteList& SelectionOccurrences() const { return selectionOccurrences_; }
    tPatternDataWriteList& SelectionOccurrences() { return selectionOccurrences_; }
    // Row k-1 holds length k.
    const std::vector<TPatternLengthRow>& LengthRows() const { return rows_; }
    int32_t Depth() const { return depth_; }
    const TPatternTreeSearch& Tree() const { return tree_; }
    TPatternTreeSearch& Tree() { return tree_; }

    // Frees the tree (chart creation does so when it ends).
    void FreeTree() { tree_.FreeTree(); }
    // Frees everything: tree, events, names, results and per-length rows.
    void Reset();

private:
    void ExtractAll();

    TPatternTreeSearch tree_;
    int32_t depth_ = 0;
    tPatternDefinitionWriteList result_;
    tPatternDataWriteList resultOccurrences_;
    tPatternDefinitionWriteList selection_;
    tPatternDataWriteList selectionOccurrences_;
    std::vector<TPatternLengthRow> rows_;
};

// --- The "Create Pattern Graph" dialog's search run ---

// The validation of the two tolerance texts, in the dialog's order; "" when both are sound. A text
// passes the number test with digits, the decimal separator and a leading minus sign.
std::string ValidateToleranceTexts(const std::string& duration, const std::string& interval, char decimalSeparator = '.');
// The tolerance as an integer; ws::Error "'<text>' is not a valid integer value" otherwise.
int32_t ToleranceValue(const std::string& text);

// Steps 3 to 4 of a search run: the repeated search, Filter, "Filter similar patterns" on the full
// result when asked, and the per-length statistics. Returns the final D.
int32_t RunPatternSearch(TPatternSearch& engine, const tEventDefinitionWriteList& types,
                         const tEventDataWriteList& events, const TPatternMatchSettings& match,
                         const TPatternSelectionFilter& filter, const std::function<void(int64_t, int64_t)>& progress = {});
// The selection refresh ("Update!"): Filter, and "Filter similar patterns" on the selection when asked.
void RefreshSelection(TPatternSearch& engine, const TPatternSelectionFilter& filter);

// The results grid: header row and one row per length from the longest with patterns down to 2,
// each cell " " + value ("0.0" averages, " -" for an unset deviation). The closing empty row is not
// included.
using TPatternGridRow = std::array<std::string, 7>;
TPatternGridRow ResultsGridHeader();
std::vector<TPatternGridRow> ResultsGridRows(const TPatternSearch& engine);
// Pages of a selection: ceil(count / perPage).
int32_t PatternPageCount(int32_t selected, int32_t perPage);

} // namespace ws
