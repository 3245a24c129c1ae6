#pragma once
// The pattern operations as a use case: intersection, overlap or union of the occurrences of some
// types, a filter of their occurrences, or their amplitudes recomputed over another signal, on an
// event chart (ESX, MEX) or pattern chart (PSX, MPX), written as a chart of the same kind. The
// workbench applies the same request to the chart its window shows.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ws {

enum class TPatternOperationKind : int32_t { Intersection, Overlap, Union, Filter, Amplitudes };

struct TPatternOperationRequest {
    std::filesystem::path Chart;
    TPatternOperationKind Operation = TPatternOperationKind::Intersection;
    std::vector<std::string> Types;  // the checked types: names or positions; a name wins over a number
    std::vector<int32_t> Checked;    // the checked types by position (the window's list); used when Types is empty
    // Intersection, overlap and union.
    std::string Name;                // of the combined type
    bool CombineAdjacent = false;    // else by priority
    std::string Priority = "duration";  // primary priority: "duration" or "hit"
    bool ShortFirst = false;         // else the longest first
    // Filter.
    std::string NewType;             // filter to a new type of this name; empty: in place
    std::optional<int64_t> Group;    // combine occurrences closer than this many seconds (0 or more) first
    // Ranges an occurrence must lie in to pass; one that no occurrence can pass (MIN above MAX, hits
    // beyond 0-100, durations below 0) is refused.
    std::optional<std::pair<std::string, std::string>> Amplitude;  // MIN, MAX as typed
    std::optional<std::pair<std::string, std::string>> Hit;        // MIN, MAX percent as typed
    std::optional<std::pair<int64_t, int64_t>> Duration;          // MIN, MAX seconds
    // Amplitudes: the signal whose span over each occurrence gives its amplitude.
    std::filesystem::path Source;    // a chart or logger file with signals
    int32_t SourceSignal = 0;
    std::filesystem::path Output;    // the chart to write (may be the chart itself: the operation edits it)
};

struct TPatternOperationResult {
    std::filesystem::path Written;
    int32_t Types = 0;   // types of the chart written
    int32_t Count = 0;   // occurrences of the chart written
    int32_t Change = 0;  // occurrences the operation added (negative: removed)
    int32_t Outside = 0;  // amplitudes: occurrences outside the source signal (their amplitude is kept)
    std::string Message;  // amplitudes: "There were N occurrences outside selected series" when N > 0
};

class TWavesifterResultData;

// ws::Error with a readable message for an unsound request (a range no occurrence can pass), settings the chart cannot have (hit
// values of an event chart), unknown types, a broken chart, or a file that cannot be read or written.
TPatternOperationResult RunPatternOperation(const TPatternOperationRequest& request);

// The same operation on a chart already in memory (an event or pattern document; Chart and Output of
// the request are not used). Validation failures throw ws::Error with the message and change nothing.
TPatternOperationResult ApplyPatternOperation(TWavesifterResultData& chart, const TPatternOperationRequest& request);

} // namespace ws
