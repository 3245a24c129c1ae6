#pragma once
// Pattern operations on the types and occurrences of an event chart or a pattern chart (single or
// multi): filtering the occurrences of a type (optionally grouping close ones first), combining
// types into a new one by intersection, mutual overlap or union, and recomputing amplitudes from a
// signal. Every type id is handled, however large.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "model/signal_point.h"
#include "patterns/ordered_pattern_list.h"

namespace ws {

inline constexpr const char* PatternOperationsTitle = "Pattern Operations";
inline constexpr const char* EventOperationsTitle = "Event Operations";
inline constexpr const char* NoNameMessage = "Please assign a name to the result type";
inline constexpr const char* NoNameCaption = "No name given";
inline constexpr const char* TypeNameExistsMessage = "A type exists with this name";
inline constexpr const char* TypeNameExistsCaption = "Type name exists";
inline constexpr const char* SingleTypeForNewMessage = "When filtering to a new type\nonly a single type can be selected";
inline constexpr const char* AtLeastOneTypeMessage = "At least one type must be selected";
inline constexpr const char* AtLeastTwoTypesMessage = "At least two types must be selected";
inline constexpr int32_t FilterResultColor = 0x00FFFF;   // yellow
inline constexpr int32_t CombineResultColor = 0xFF0000;  // blue

enum class TCombineOperation : int32_t { Intersection = 0, Overlap = 1, Union = 2 };
enum class TPriorityPrimary : int32_t { Duration = 0, Hit = 1 };

struct TCombineSettings {
    TCombineOperation Operation = TCombineOperation::Intersection;
    std::string Name;
    // "Filter overlapping occurrences by priority" (mode 1) or "Combine adjacent and overlapping
    // occurrences" (mode 0); overlap and union only.
    bool ByPriority = true;
    TPriorityPrimary Primary = TPriorityPrimary::Duration;
    bool Long = true;  // "Long": the longest first; "Short" reverses the duration comparison
};

struct TFilterSettings {
    bool ToNewType = false;  // "Filter to a new type"
    std::string NewName;
    bool CombineOccurrences = false;
    int64_t GroupingSeconds = 0;  // N
    bool AmplitudeOn = false;
    double MinAmplitude = 0, MaxAmplitude = 0;
    bool HitOn = false;  // pattern occurrences only
    double MinHit = 0, MaxHit = 0;
    bool DurationOn = false;
    int64_t MinDuration = 0, MaxDuration = 0;  // seconds
};

// The comparator of the combine page's priority choices.
tComparitor PriorityComparitor(TPriorityPrimary primary, bool longFirst);

// The composition text of the combined type: the checked types' texts, each new one in front.
std::string CombinedCompositionText(const std::vector<std::string>& checkedTexts);

// Intersection of span lists: for each further list, every (new occurrence, current span) pair that
// overlaps gives [max start, min end]; the lists grow as needed.
std::vector<std::pair<double, double>> IntersectSpans(const std::vector<std::vector<std::pair<double, double>>>& lists);

// Checks that every occurrence names an existing type position; ws::Error naming the first that does not.
void CheckOccurrenceTypes(const TEventDocument& chart);
void CheckOccurrenceTypes(const TPatternDocument& chart);

// The combine page on OK. `checked` holds type positions in list order. Validation failures throw
// ws::Error with the dialog's message and change nothing. Returns the number of occurrences created.
int32_t CombineTypes(TEventDocument& chart, const std::vector<int32_t>& checked, const TCombineSettings& settings);
int32_t CombineTypes(TPatternDocument& chart, const std::vector<int32_t>& checked, const TCombineSettings& settings);

// The filter page on OK. Returns the number of occurrences in the chart afterwards.
int32_t FilterTypes(TEventDocument& chart, const std::vector<int32_t>& checked, const TFilterSettings& settings);
int32_t FilterTypes(TPatternDocument& chart, const std::vector<int32_t>& checked, const TFilterSettings& settings);

// The amplitude page: the amplitude of every occurrence of a checked type over the signal; returns the
// number of occurrences outside the signal (their amplitude is kept).
int32_t RecomputeAmplitudes(TEventDocument& chart, const std::vector<int32_t>& checked, std::span<const SignalPoint> signal);
int32_t RecomputeAmplitudes(TPatternDocument& chart, const std::vector<int32_t>& checked, std::span<const SignalPoint> signal);
// "There were " + count + " occurrences outside selected series" (empty for 0).
std::string OutsideSeriesMessage(int32_t count);

} // namespace ws
