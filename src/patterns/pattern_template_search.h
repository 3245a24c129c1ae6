#pragma once
// Template search: the stretches of a signal that look like a template, by the envelope measure (the
// share of template points inside a band around the template after centring and optional rescaling)
// or the correlation measure (a correlation coefficient in percent). Candidates are chosen best-first
// without overlaps; the result is one pattern type with its occurrences. Also the template files
// PatternTemplates/TPL<n>.SDX below the data root and the search report.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "charts/pattern_chart_data.h"
#include "model/pattern_definition.h"
#include "model/signal_definition.h"
#include "model/signal_point.h"

namespace ws {

class TWavesifterProject;
class TSignalDocument;

inline constexpr int32_t TemplatePatternColor = 0xFF0000;  // blue
inline constexpr const char* TemplateDescription = "Template";
inline constexpr const char* TemplateFolder = "PatternTemplates";
inline constexpr const char* InvalidTemplateRangeMessage =
    "Invalid template indices, cannot find boundary indices.  Aborting.";
inline constexpr const char* PatternNameExistsMessage = "A pattern exists with this name";
inline constexpr const char* PatternNameExistsCaption = "Pattern name exists";

struct TEnvelopeOptions {
    bool LevelDependant = false;
    double MinimumRange = 0, MaximumRange = 0;
    bool AmplitudeDependant = false;
    double Threshold = 90;     // percent
    double EnvelopeSize = 20;  // percent
};

// Statistics of a run of points: amplitude |max - min| (1 when 0) and middle (max + min) / 2.
struct TWindowStatistics {
    long double Minimum = 0, Maximum = 0, Amplitude = 1, Middle = 0;
};
TWindowStatistics WindowStatistics(std::span<const double> values);

// A window that scored: its first point and its score in percent.
struct TTemplateCandidate {
    int32_t Start = 0;
    long double Hit = 0;
    bool operator==(const TTemplateCandidate&) const = default;
};

class TPatternTemplateSearch {
public:
    // Windows with threshold / 100 <= hits / n, in window order.
    static std::vector<TTemplateCandidate> EnvelopeCandidates(std::span<const double> templ, const TEnvelopeOptions& options,
                                                              std::span<const double> values);
    // Windows whose correlation score is strictly above the threshold, in window order. The template
    // is used as given (the caller subtracts its mean). Scores come from the direct sums; transforms
    // only rule out the windows that cannot reach the threshold. A window of equal values scores -100.
    static std::vector<TTemplateCandidate> CorrelationCandidates(std::span<const double> templ, double threshold,
                                                                 std::span<const double> values);
    // The same by the direct sums for every window (the reference the fast path must match).
    static std::vector<TTemplateCandidate> CorrelationCandidatesDirect(std::span<const double> templ, double threshold,
                                                                       std::span<const double> values);
    // The direct score of the window starting at `start`.
    static long double CorrelationScore(std::span<const double> templ, std::span<const double> values, int32_t start);

    // Best-first choice: the highest hit first (the earliest window among equal hits), dropping every
    // candidate that overlaps a chosen one in time; appends occurrences (type `id`, start = time of
    // the window's first point, end = time of its last point, hit) in the order chosen.
    static void ChooseBestFirst(int32_t id, const std::vector<TTemplateCandidate>& candidates, int32_t length,
                                std::span<const double> times, tPatternDataWriteList& out);

    // Append the chosen occurrences; nothing when the template has no points.
    static void EnvelopeSearch(int32_t id, std::span<const double> templ, const TEnvelopeOptions& options,
                               tPatternDataWriteList& out, std::span<const double> times, std::span<const double> values);
    static void CorrelationSearch(int32_t id, std::span<const double> templ, double threshold, tPatternDataWriteList& out,
                                  std::span<const double> times, std::span<const double> values);
};

// --- Template files ---

// <root>/PatternTemplates/TPL<n>.SDX for the smallest n >= 1 whose file does not exist.
std::filesystem::path NextTemplateFileName(const std::filesystem::path& dataRoot);
// Every "*.SDX" file of <root>/PatternTemplates (folders skipped), sorted by name.
std::vector<std::filesystem::path> TemplateFiles(const std::filesystem::path& dataRoot);
// Writes a template file: a signal chart with a copy of the definition described by the comment and
// the points numbered from 1. The folder is created when missing. Atomic.
void SaveTemplateFile(const std::filesystem::path& file, const TSignalDefinition* definition, const std::string& comment,
                      std::span<const SignalPoint> points);
// The points of the first signal of a template file (file-layer errors as they come).
std::vector<SignalPoint> LoadTemplateFile(const std::filesystem::path& file, std::string* comment = nullptr);

// --- The command ---

enum class TTemplateMeasure : int32_t { Envelope = 0, Correlation = 1 };

struct TTemplateSearchRequest {
    TTemplateMeasure Measure = TTemplateMeasure::Envelope;
    bool UseFile = false;                     // "Use existing template file"
    std::filesystem::path TemplateFile;
    int32_t From = 0, To = 0;                 // sample numbers ("Define range")
    bool SaveTemplate = false;
    std::string Comment;
    TEnvelopeOptions Envelope;                // Threshold is used by both measures
    std::string ThresholdText = "90", EnvelopeSizeText = "20", LevelMinText = "0", LevelMaxText = "0";
    std::string Name = "TPL";
};

struct TTemplateSearchResult {
    std::unique_ptr<TPatternDefinition> Type;
    tPatternDataWriteList Occurrences;
    std::vector<std::pair<std::string, std::string>> Report;  // code, text
    std::filesystem::path SavedTemplate;                       // empty unless one was written
};

// Checks the request before anything is read or written: threshold and envelope size in 0..100, a
// name that no existing type has, a sound level range. ws::Error with the message otherwise.
void CheckTemplateRequest(const TTemplateSearchRequest& request, const tPatternDefinitionWriteList* existing);

// Builds the template (from the From/To sample numbers of `points`, or the file), saves it when asked,
// runs the measure and returns the pattern type (id given) with its occurrences and the report.
// ws::Error: InvalidTemplateRangeMessage, a template longer than the signal, a constant template,
// file-layer errors.
TTemplateSearchResult RunTemplateSearch(int32_t id, std::span<const SignalPoint> points, const TSignalDefinition* definition,
                                        const TTemplateSearchRequest& request, const std::filesystem::path& dataRoot,
                                        const tPatternDefinitionWriteList* existing, const TWavesifterProject* project);

// From a signal chart: a new pattern chart holding the result, with the chart's history, "PTRN",
// "ORIG", "SEP" and the report.
std::unique_ptr<TPatternChartData> NewTemplatePatternChart(TSignalDocument& chart, int32_t signal,
                                                           const TTemplateSearchRequest& request,
                                                           const std::filesystem::path& dataRoot,
                                                           TTemplateSearchResult* resultOut = nullptr);
// The two halves of the above for a search run elsewhere (on a worker): the new pattern chart of a
// result, and the result appended to a pattern chart (its type's id must be the chart's type count).
std::unique_ptr<TPatternChartData> TemplatePatternChart(TSignalDocument& chart, int32_t signal,
                                                        const TTemplateSearchResult& result);
int32_t AppendTemplatePattern(TPatternDocument& chart, int32_t signal, const TTemplateSearchResult& result);
// Into a pattern chart or multi-pattern chart: the result becomes one more type (id = the number of
// types), the occurrences get their amplitude over the signal, the report goes into the history.
// Returns the number of occurrences added.
int32_t AddTemplatePattern(TPatternDocument& chart, int32_t signal, const TTemplateSearchRequest& request,
                           const std::filesystem::path& dataRoot);

} // namespace ws
