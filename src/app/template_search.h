#pragma once
// The template search as a use case: the stretches of one signal that look like a template (a range
// of its samples or a template file), by the envelope or the correlation measure. From a signal chart
// (SDX) or logger file (DAT) the result is a new pattern chart; from a pattern chart (PSX, MPX) it
// becomes one more pattern type of that chart. Nothing is read or written before the request is
// known to be sound.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "operations/operation.h"
#include "patterns/pattern_template_search.h"

namespace ws {

class IUserInterface;
class TWavesifterResultData;

struct TChartTemplateSearchRequest {
    std::filesystem::path Chart;
    int32_t Signal = 0;
    // The template: the sample numbers From..To of the signal (both -1: not given), or a file.
    int32_t From = -1, To = -1;
    std::filesystem::path TemplateFile;
    // The measure: the envelope with this envelope size in percent as typed, or the correlation.
    std::string Envelope;
    bool Correlation = false;
    std::string Threshold = "90";  // percent as typed
    // Envelope only: no rescaling of the window; values MIN to MAX only (as typed).
    bool AmplitudeDependant = false;
    std::optional<std::pair<std::string, std::string>> Level;
    std::string Name = "TPL";      // of the pattern type
    bool SaveTemplate = false;     // save the range as the next PatternTemplates/TPL<n>.SDX
    std::string Comment;           // of the saved template
    std::filesystem::path DataRoot;  // holds PatternTemplates
    std::filesystem::path Output;    // the pattern chart to write
};

// One occurrence of the type the search made.
struct TTemplateOccurrence {
    double Start = 0, End = 0;  // date-times
    long double Hit = 0;        // percent
};

struct TChartTemplateSearchResult {
    std::filesystem::path Written;
    std::filesystem::path SavedTemplate;  // empty unless one was written
    int32_t Found = 0;                    // occurrences the search added
    int32_t PatternTypes = 0;             // of the chart written
    int32_t Patterns = 0;
    std::vector<TTemplateOccurrence> Occurrences;  // of the chart's last type: the one the search made
};

// A saved template file is told through ui once the chart is written (a failed run removes it
// again). ws::Error with a readable message for an unsound request (an output that is the chart or
// the template file), a signal out of range, a template that cannot be built, or a file that cannot
// be read or written.
TChartTemplateSearchResult RunChartTemplateSearch(const TChartTemplateSearchRequest& request, IUserInterface& ui);

// --- The same search on a chart in memory (the workbench) ---

// The search request of the command's choices, checked (thresholds, names against the existing types,
// the level range); Chart and Output are not used. ws::Error with the message otherwise.
TTemplateSearchRequest TemplateSearchRequestOf(const TChartTemplateSearchRequest& request,
                                               const tPatternDefinitionWriteList* existing);

// One search on a chart in memory: the chart (a signal document; a pattern document gets one more
// type), its signal, the request, and what the search found.
struct TTemplateSearchRun : TOperationInput {
    TWavesifterResultData* Chart = nullptr;
    int32_t Signal = 0;
    TTemplateSearchRequest Request;
    std::filesystem::path DataRoot;
    TTemplateSearchResult Result;  // filled by SearchChartTemplate
};

// Reads the chart only (safe on a worker while the chart's window waits): builds the template (and
// saves it when asked) and runs the measure. ws::Error as RunTemplateSearch.
void SearchChartTemplate(TTemplateSearchRun& run);
// The occurrences of a finished search, in the order chosen (best first).
std::vector<TTemplateOccurrence> FoundOccurrences(const TTemplateSearchRun& run);

struct TAppliedTemplateSearch {
    std::unique_ptr<TPatternChartData> Created;  // from a signal chart: the new pattern chart (unsaved)
    int32_t Found = 0;                           // occurrences added
};
// The result into the chart: a new pattern chart from a signal chart, or one more type of a pattern chart.
TAppliedTemplateSearch ApplyChartTemplateSearch(TTemplateSearchRun& run);

// The search as an operation (progress, cancel): its input record is the TTemplateSearchRun, filled
// by SearchChartTemplate; it makes no document.
class TOperationTemplateSearch : public TOperation {
public:
    using TOperation::TOperation;
    std::string Name() const override { return "Pattern Template Search"; }
    std::unique_ptr<TWavesifterResultData> Run(TOperationInput& input) override;
};

} // namespace ws
