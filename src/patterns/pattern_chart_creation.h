#pragma once
// Pattern chart creation: the page of patterns cut from the search's selection becomes a pattern
// chart (from an event chart) or a multi-pattern chart (from a multi-event chart), whose history
// receives the full search report. Nothing is written to disk here.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "patterns/pattern_search.h"

namespace ws {

class TWavesifterProject;

// What the "Create Pattern Graph" dialog hands over besides the engine's state.
struct TPatternChartOptions {
    std::string DurationToleranceText = "0";  // as typed
    std::string IntervalToleranceText = "0";
    TPatternSelectionFilter Filter;
    int32_t Page = 1;              // 1-based
    int32_t PatternsPerPage = 10;  // the setting "PatternNumberMaximum"
};

// The composition text of a type: its own, or name + ";" + the rounded seconds of its first
// occurrence in the list + ";" (empty when it has none).
std::string CompositionText(const TDefinition& type, const tDataWriteList* occurrences);
std::string CompositionText(const TPatternDefinition& type, const tPatternDataWriteList& occurrences);

// Sorts the types (length, occurrences, total duration, each descending; ties keep their order),
// keeps page `page` of `perPage` types and deletes the occurrences of the dropped types.
void CutPatternPage(tPatternDefinitionWriteList& types, tPatternDataWriteList& occurrences, int32_t page, int32_t perPage);

// A pattern chart document: copy of the definition, a header created now with the source header's
// recorder (file name), the points that are not null points (NaN values), the types in order with
// id = position (composition text filled in), and the occurrences with amplitude by the amplitude
// rule and type = the position of the type with the occurrence's id. ws::Error for an occurrence
// whose id names no type.
std::unique_ptr<TPatternChartData> NewPatternChartDocument(TWavesifterProject* project,
                                                           const std::filesystem::path& sourceFileName,
                                                           const tPatternDataWriteList& occurrences,
                                                           const tPatternDefinitionWriteList& types,
                                                           const TSignalDefinition* definition,
                                                           const TChartFileHeader* sourceHeader,
                                                           std::span<const SignalPoint> points);

// One signal's lines of the report.
struct TPatternReportSignal {
    std::string Name, Parameter, Unit;
    bool HasPoints = false;
    double First = 0, Last = 0;
};

struct TPatternReportInput {
    bool Multi = false;
    std::string SourceFileName;  // without folder
    std::vector<TPatternReportSignal> Signals;
    std::string DurationToleranceText, IntervalToleranceText;
    std::vector<TPatternLengthRow> Rows;      // per-length statistics (row k-1 = length k)
    std::vector<TPatternGridRow> Grid;        // the results grid's data rows
    TPatternSelectionFilter Filter;
    const tPatternDefinitionWriteList* PageTypes = nullptr;
    int64_t PageOccurrences = 0;
};

// The report entries (code, text) in order.
std::vector<std::pair<std::string, std::string>> PatternSearchReport(const TPatternReportInput& input);
// One "TBL" line of the grid: each cell prefixed by a blank, padded to its width, followed by "|".
std::string PatternTableLine(const TPatternGridRow& row, bool multi);
inline constexpr const char* PatternTableHeaderLine =
    "=== Events  ==|== Patterns ==|== Max. occ. ==|== Avg. occ. ==|== Tot. occ. ==|== Min. std. int. ==|== Max. std. int. ==|";

// The whole creation from an event chart after OK: the selection's page becomes a pattern chart with
// the source's history and the report appended (path "UnSaved"). The engine is reset when it ends,
// whether a chart was made or not.
std::unique_ptr<TPatternChartData> CreatePatternChart(TPatternSearch& engine, TSignalEventChartData& source,
                                                      const TPatternChartOptions& options);
// The same from a multi-event chart: the types are extracted again from the tree with the filters.
std::unique_ptr<TMultiPatternChartData> CreateMultiPatternChart(TPatternSearch& engine, TMultiEventChartData& source,
                                                                const TPatternChartOptions& options);

// The tree-walk filter of a multi-pattern chart from the dialog's selection settings.
TPatternTreeFilter TreeFilterOf(const TPatternSelectionFilter& filter);

} // namespace ws
