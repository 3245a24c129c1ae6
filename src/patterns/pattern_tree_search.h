#pragma once
// The prefix tree of the event-pattern search: the event array (whole seconds), the tree of every
// window of up to D consecutive events, matching under the tolerances, and the extraction of the
// recurring paths as pattern types and pattern occurrences.
//
// Nodes that only their creating window passed, below the first of them, are not stored: they are
// that window's events, and they become records when a second window reaches their parent.
//
// The tree can grow to a larger depth without being rebuilt: a node at depth k only ever depends on
// nodes at depths <= k, so extending every window below its depth-D node gives the same tree (and,
// after renumbering, the same node ids) as a build from scratch with the larger depth.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/event_definition.h"
#include "model/pattern_definition.h"

namespace ws {

// One input event as the search sees it.
struct TSearchEvent {
    int32_t Type = 0;
    int64_t Start = 0;  // seconds
    int64_t End = 0;    // seconds
    long double Amplitude = 0;
    int32_t Level = 0;
};

struct TPatternMatchSettings {
    int32_t DurationTolerance = 0;    // percent, 0..100
    int32_t IntervalTolerance = 0;    // percent, 0..100
    int32_t AmplitudeTolerance = -1;  // percent; -1: amplitudes are not compared
    bool LevelMatching = false;
    bool IgnoreZeroEvents = false;    // skip events whose type name ends in "0"
};

// Tree-walk conditions for the extraction (the multi-pattern chart's filters). Without any, every
// node of depth > 1 and count > 0 qualifies.
struct TPatternTreeFilter {
    bool LengthOn = false;
    int32_t MinLength = 0, MaxLength = 0;
    bool OccurrencesOn = false;
    int64_t MinOccurrences = 0, MaxOccurrences = 0;
    bool DeviationOn = false;
    int64_t MinDeviation = 0, MaxDeviation = 0;
    // The deviation filter alone: apply it by itself instead of selecting nothing.
    bool DeviationAlone = true;
};

// Seconds of a date-time: t x 86400 rounded to the nearest integer, halves to even. ws::Error for a
// time that is not a number or lies beyond the 64-bit range.
int64_t SecondsOfDateTime(double t);
// "hh:mm:ss" of s mod 86400 (the time of day).
std::string TimeOfDayText(int64_t seconds);
// The similarity test: |a - b| x 200 / (a + b) rounded half to even (0 when a + b = 0) <= tolerance,
// a and b read as 32-bit integers.
bool SimilarSeconds(int64_t a, int64_t b, int32_t tolerance);
// The same on extended reals: the difference is 0 when a + b is 0 or not a number.
bool SimilarAmplitudes(long double a, long double b, int32_t tolerance);

class TPatternTreeSearch {
public:
    // Limits that keep a runaway search (a strictly periodic event list under wide tolerances makes
    // patterns of every length) from exhausting memory: ws::Error beyond them.
    static constexpr int64_t DefaultNodeLimit = 8'000'000;
    static constexpr int64_t DefaultOccurrenceLimit = 8'000'000;

    TPatternTreeSearch();
    ~TPatternTreeSearch();
    TPatternTreeSearch(const TPatternTreeSearch&) = delete;
    TPatternTreeSearch& operator=(const TPatternTreeSearch&) = delete;

    // Frees the tree, the event array and the name table.
    void Reset();
    // Frees the tree only (the events stay).
    void FreeTree();

    // Loads the events (types by index into `types`), skipping zero events when asked, and orders them
    // by start; equal starts keep their list order. ws::Error for an event whose type index has no
    // type, or a time that is not a number.
    void LoadEvents(const tEventDefinitionWriteList& types, const tEventDataWriteList& events,
                    const TPatternMatchSettings& settings);

    // Builds the tree with windows of up to `depth` events. A tree already built with a smaller depth
    // (and the same settings) is extended; a larger one is rebuilt. progress(done, total) is called
    // every 10 windows. ws::Error when the limits are passed.
    void Build(int32_t depth, const std::function<void(int64_t, int64_t)>& progress = {});

    int32_t Depth() const { return depth_; }
    int32_t EventCount() const { return static_cast<int32_t>(events_.size()); }
    const std::vector<TSearchEvent>& Events() const { return events_; }
    const std::vector<std::string>& NameTable() const { return names_; }
    int64_t NodeCount() const { return nodeCount_; }
    // Bytes held by the tree and the event array.
    int64_t MemoryBytes() const;

    // Nodes at depth exactly k with count > 0.
    int64_t CountPatternsOfLength(int32_t k) const;

    // Appends a pattern type for every qualifying node, in depth-first order (a node, its children,
    // then its next siblings); names continue the numbering of the types already in `out`.
    void ExtractPatterns(tPatternDefinitionWriteList& out, const TPatternTreeFilter* filter = nullptr) const;

    // The occurrences of the given pattern types (by id), sorted by start; ties keep the order in which
    // the event array produces them (by last event, then by type position).
    void BuildOccurrences(const tPatternDefinitionWriteList& types, tPatternDataWriteList& out) const;

    void SetLimits(int64_t nodes, int64_t occurrences) {
        nodeLimit_ = nodes;
        occurrenceLimit_ = occurrences;
    }

private:
    struct Node;
    struct NodeStats;
    struct EventKey;
    struct WindowNodes;
    struct ChainSlot;
    struct NodeStore;

    void InsertWindow(int32_t window, int32_t from, int32_t parent, int32_t last);
    bool Matches(const Node& n, int32_t i, bool belowRoot) const;
    void UpdateNode(Node& n, int32_t i, int32_t first);
    NodeStats& StatsOf(Node& n);
    ChainSlot* FindChain(int32_t list, int32_t type) const;
    void AddToChain(int32_t list, int32_t node);
    void AppendChild(int32_t parent, int32_t node);
    void CountNodes(int32_t window, int32_t depth, int32_t added);
    int32_t NewNode(int32_t parent, int32_t window, int32_t depth);
    int32_t MaxDepthOf(int32_t window) const;
    void ComputeIds() const;
    int32_t IdOf(const Node& n) const;
    void WindowAndDepthOfId(int32_t id, int32_t& window, int32_t& depth) const;
    int32_t StoredNodeAt(int32_t window, int32_t depth) const;
    int64_t MeanDurationOf(const Node& n) const;
    int64_t MeanIntervalOf(const Node& n) const;
    std::string PathDescription(int32_t node) const;
    Node& At(int32_t index) const;

    TPatternMatchSettings settings_;
    std::vector<TSearchEvent> events_;
    std::vector<EventKey> keys_;  // per event: what matching reads, in 20 bytes
    std::vector<std::string> names_;
    std::unique_ptr<NodeStore> nodes_;
    std::vector<NodeStats> stats_;         // one per node with count > 0
    std::vector<long double> amplitudes_;  // mean amplitude per stats record, kept only when compared
    int64_t nodeCount_ = 0;       // nodes of the tree, stored or not
    int64_t storedCount_ = 0;     // node records
    int32_t root_ = -1;           // first node of the root sibling list
    int32_t rootLast_ = -1;       // its last node
    // Per sibling list with running means (and the root list) and per event type: the first and last
    // node of that type, the nodes in between linked in list order. Only same-type nodes can match.
    mutable std::vector<ChainSlot> chains_;
    size_t chainsUsed_ = 0;
    int32_t depth_ = 0;           // depth the tree is built to
    std::vector<int32_t> last_;   // per window: the deepest stored node of its path
    std::vector<WindowNodes> windowNodes_;  // per window: the depths of the nodes it created
    int64_t occurrences_ = 0;     // sum of count + 1 over nodes of depth > 1 and count > 0
    int64_t nodeLimit_ = DefaultNodeLimit;
    int64_t occurrenceLimit_ = DefaultOccurrenceLimit;
    mutable std::vector<int32_t> firstId_;  // per window: id of its first created node; one past the end last
    mutable bool idsValid_ = false;
};

} // namespace ws
