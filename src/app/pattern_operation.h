#pragma once
// The pattern operations as a use case: intersection, overlap or union of the occurrences of some
// types, or a filter of their occurrences, on an event chart (ESX, MEX) or pattern chart (PSX, MPX),
// written as a chart of the same kind.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ws {

enum class TPatternOperationKind : int32_t { Intersection, Overlap, Union, Filter };

struct TPatternOperationRequest {
    std::filesystem::path Chart;
    TPatternOperationKind Operation = TPatternOperationKind::Intersection;
    std::vector<std::string> Types;  // the checked types: names or positions; a name wins over a number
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
    std::filesystem::path Output;    // the chart to write (may be the chart itself: the operation edits it)
};

struct TPatternOperationResult {
    std::filesystem::path Written;
    int32_t Types = 0;   // types of the chart written
    int32_t Count = 0;   // occurrences of the chart written
    int32_t Change = 0;  // occurrences the operation added (negative: removed)
};

// ws::Error with a readable message for an unsound request (a range no occurrence can pass), settings the chart cannot have (hit
// values of an event chart), unknown types, a broken chart, or a file that cannot be read or written.
TPatternOperationResult RunPatternOperation(const TPatternOperationRequest& request);

} // namespace ws
