#include "patterns/pattern_tree_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_set>

#include "core/errors.h"
#include "core/safe_integer.h"

namespace ws {

namespace {

int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

constexpr int32_t kChunkBits = 16;
constexpr int32_t kChunkSize = 1 << kChunkBits;

// Tolerances up to this keep the exact integer test below free of overflow.
constexpr int32_t kLargestExactTolerance = 1 << 20;

// |a - b| x 200 / (a + b), rounded half to even, <= tolerance. In integers: the quotient lies below
// tolerance + 1/2, or on it with an even tolerance. The extended-precision quotient of the same
// numbers is close enough to the exact one that both tests agree; other tolerances take that one.
inline bool SimilarLow32(int32_t a, int32_t b, int32_t tolerance) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    const int64_t diff = a > b ? static_cast<int64_t>(a) - b : static_cast<int64_t>(b) - a;
    if (sum == 0) return 0 <= tolerance;
    if (tolerance >= 0 && tolerance <= kLargestExactTolerance) {
        if (sum < 0) return true;  // a quotient <= 0
        const int64_t twice = diff * 400;
        const int64_t bound = (2 * static_cast<int64_t>(tolerance) + 1) * sum;
        return twice < bound || (twice == bound && tolerance % 2 == 0);
    }
    const long double d = std::nearbyint(static_cast<long double>(diff) * 200.0L / static_cast<long double>(sum));
    return d <= tolerance;
}

} // namespace

int64_t SecondsOfDateTime(double t) {
    const long double x = static_cast<long double>(t) * 86400.0L;
    if (!std::isfinite(x) || x >= 9.2e18L || x <= -9.2e18L) throw Error("Invalid event time");
    return static_cast<int64_t>(std::nearbyint(x));
}

std::string TimeOfDayText(int64_t seconds) {
    int64_t s = seconds % 86400;
    if (s < 0) s += 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
    return buf;
}

bool SimilarSeconds(int64_t a64, int64_t b64, int32_t tolerance) { return SimilarLow32(Low32(a64), Low32(b64), tolerance); }

bool SimilarAmplitudes(long double a, long double b, int32_t tolerance) {
    const long double sum = a + b;
    long double d = 0;
    if (!(sum == 0 || std::isnan(sum))) d = std::nearbyint(std::fabs(a - b) * 200.0L / sum);
    return !(d > tolerance);  // a NaN difference (inf - inf) counts as similar, like a NaN sum
}

// A node as every window that passes through it sees it. Most nodes are passed by their creating
// window only (count 0): their means are that window's event, so only the tree links are kept, and
// the running means join when a second window arrives.
struct TPatternTreeSearch::Node {
    int32_t NextSibling = -1;
    int32_t FirstChild = -1;
    int32_t Parent = -1;
    int32_t Window = 0;  // the window that created the node; its event is Window + Depth - 1
    int32_t Depth = 1;
    int32_t Stats = -1;  // index of its NodeStats; -1 while the count is 0
    int32_t NextSameType = -1;  // the next sibling of the same type, in lists that keep type chains
};

struct TPatternTreeSearch::NodeStats {
    int64_t MeanDuration = 0;
    int64_t MeanInterval = 0;
    int64_t MeanGap = 0;     // minutes
    int64_t SumSquares = 0;  // minutes squared
    int32_t Count = 0;
    int32_t LastEvent = 0;   // the node's event in the latest window through it
    int32_t Depth = 1;
    int32_t LastChild = -1;
};

struct TPatternTreeSearch::EventKey {
    int32_t Type = 0;
    int32_t Level = 0;
    int32_t Duration = 0;  // low 32 bits of end - start
    int32_t Gap = 0;       // low 32 bits of start - the previous end
    int32_t Interval = 0;  // low 32 bits of a new node's interval: the gap, 0 when not positive
};

// The nodes each window created have consecutive depths, so a window's ids follow from its first
// created depth and their number.
struct TPatternTreeSearch::WindowNodes {
    int32_t FirstDepth = 0;
    int32_t Created = 0;
};

// A sibling list is named by its parent's stats index + 1 (0: the root list).
struct TPatternTreeSearch::ChainSlot {
    uint64_t Key = ~uint64_t{0};  // list << 32 | type; all ones: empty
    int32_t First = -1;
    int32_t Last = -1;
};

// Nodes in chunks, so that a growing tree never copies itself (and never needs twice its size).
struct TPatternTreeSearch::NodeStore {
    std::vector<std::unique_ptr<Node[]>> chunks;
    Node& at(int64_t i) { return chunks[static_cast<size_t>(i >> kChunkBits)][i & (kChunkSize - 1)]; }
    void ensure(int64_t count) {
        while (static_cast<int64_t>(chunks.size()) * kChunkSize < count) chunks.push_back(std::make_unique<Node[]>(kChunkSize));
    }
};

TPatternTreeSearch::TPatternTreeSearch() : nodes_(std::make_unique<NodeStore>()) {}
TPatternTreeSearch::~TPatternTreeSearch() = default;

TPatternTreeSearch::Node& TPatternTreeSearch::At(int32_t index) const { return nodes_->at(index); }

void TPatternTreeSearch::Reset() {
    FreeTree();
    events_.clear();
    events_.shrink_to_fit();
    keys_.clear();
    keys_.shrink_to_fit();
    names_.clear();
}

void TPatternTreeSearch::FreeTree() {
    nodes_->chunks.clear();
    nodes_->chunks.shrink_to_fit();
    stats_.clear();
    stats_.shrink_to_fit();
    amplitudes_.clear();
    amplitudes_.shrink_to_fit();
    nodeCount_ = 0;
    storedCount_ = 0;
    root_ = -1;
    rootLast_ = -1;
    chains_.clear();
    chains_.shrink_to_fit();
    chainsUsed_ = 0;
    depth_ = 0;
    last_.clear();
    last_.shrink_to_fit();
    windowNodes_.clear();
    windowNodes_.shrink_to_fit();
    occurrences_ = 0;
    firstId_.clear();
    firstId_.shrink_to_fit();
    idsValid_ = false;
}

int64_t TPatternTreeSearch::MemoryBytes() const {
    return static_cast<int64_t>(nodes_->chunks.size()) * kChunkSize * static_cast<int64_t>(sizeof(Node)) +
           static_cast<int64_t>(stats_.capacity() * sizeof(NodeStats) + amplitudes_.capacity() * sizeof(long double) +
                                events_.capacity() * sizeof(TSearchEvent) + keys_.capacity() * sizeof(EventKey) +
                                last_.capacity() * sizeof(int32_t) + windowNodes_.capacity() * sizeof(WindowNodes) +
                                firstId_.capacity() * sizeof(int32_t) + chains_.capacity() * sizeof(ChainSlot));
}

void TPatternTreeSearch::LoadEvents(const tEventDefinitionWriteList& types, const tEventDataWriteList& events,
                                    const TPatternMatchSettings& settings) {
    Reset();
    settings_ = settings;
    names_.resize(static_cast<size_t>(types.Count()));
    for (int32_t t = 0; t < types.Count(); ++t)
        if (const TEventDefinition* d = types.Get(t)) names_[static_cast<size_t>(t)] = d->Name;
    std::vector<TSearchEvent> loaded;
    loaded.reserve(static_cast<size_t>(events.Count()));
    int32_t index = 0;
    for (const auto& e : events) {
        ++index;
        if (!e) continue;
        if (e->Type < 0 || e->Type >= types.Count() || types.Get(e->Type) == nullptr)
            throw Error("Event " + std::to_string(index) + " refers to event type " + std::to_string(e->Type) +
                        ", which the chart does not have");
        const std::string& name = names_[static_cast<size_t>(e->Type)];
        if (settings.IgnoreZeroEvents && !name.empty() && name.back() == '0') continue;
        TSearchEvent s;
        s.Type = e->Type;
        s.Start = SecondsOfDateTime(e->Start);
        s.End = SecondsOfDateTime(e->End);
        s.Amplitude = e->AmplitudeValue();
        s.Level = e->Level;
        loaded.push_back(s);
    }
    // By start; equal starts keep their list order (what repeated neighbour swaps of strictly earlier
    // starts give, in O(n log n)).
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](const TSearchEvent& a, const TSearchEvent& b) { return a.Start < b.Start; });
    events_ = std::move(loaded);
    keys_.resize(events_.size());
    for (size_t i = 0; i < events_.size(); ++i) {
        const TSearchEvent& e = events_[i];
        EventKey& k = keys_[i];
        k.Type = e.Type;
        k.Level = e.Level;
        k.Duration = Low32(e.End - e.Start);
        if (i > 0) {
            const TSearchEvent& p = events_[i - 1];
            k.Gap = Low32(e.Start - p.End);
            k.Interval = p.End < e.Start ? k.Gap : 0;
        }
    }
}


bool TPatternTreeSearch::Matches(const Node& n, int32_t i, bool belowRoot) const {
    // Callers offer siblings of the event's type only.
    const EventKey& e = keys_[static_cast<size_t>(i)];
    const EventKey& own = keys_[static_cast<size_t>(n.Window + n.Depth - 1)];
    int32_t duration = own.Duration, interval = own.Interval;
    if (n.Stats >= 0) {
        const NodeStats& s = stats_[static_cast<size_t>(n.Stats)];
        duration = Low32(s.MeanDuration);
        interval = Low32(s.MeanInterval);
    }
    if (!SimilarLow32(duration, e.Duration, settings_.DurationTolerance)) return false;
    if (belowRoot && !SimilarLow32(interval, e.Gap, settings_.IntervalTolerance)) return false;
    if (settings_.AmplitudeTolerance != -1) {
        const long double amplitude = events_[static_cast<size_t>(i)].Amplitude;
        const long double mean = n.Stats >= 0 ? amplitudes_[static_cast<size_t>(n.Stats)]
                                              : events_[static_cast<size_t>(n.Window + n.Depth - 1)].Amplitude;
        if (!std::isnan(amplitude) && !SimilarAmplitudes(mean, amplitude, settings_.AmplitudeTolerance)) return false;
    }
    if (settings_.LevelMatching && own.Level != e.Level) return false;
    return true;
}

// The running means of a node, started from its creating event when a second window arrives.
TPatternTreeSearch::NodeStats& TPatternTreeSearch::StatsOf(Node& n) {
    if (n.Stats < 0) {
        const int32_t own = n.Window + n.Depth - 1;
        const TSearchEvent& e = events_[static_cast<size_t>(own)];
        NodeStats s;
        s.MeanDuration = e.End - e.Start;
        if (own > 0 && events_[static_cast<size_t>(own - 1)].End < e.Start) s.MeanInterval = e.Start - events_[static_cast<size_t>(own - 1)].End;
        s.LastEvent = own;
        s.Depth = n.Depth;
        if (stats_.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw Error("The pattern search tree is too large");
        n.Stats = static_cast<int32_t>(stats_.size());
        stats_.push_back(s);
        if (settings_.AmplitudeTolerance != -1) amplitudes_.push_back(e.Amplitude);
        // The list below now keeps type chains and stored nodes: the creating window's next node
        // (its only child) becomes a record.
        if (n.Depth < MaxDepthOf(n.Window)) {
            const int32_t self = last_[static_cast<size_t>(n.Window)];  // n is its window's deepest record
            if (self < 0 || &At(self) != &n) throw Error("The pattern search tree is inconsistent");
            const int32_t child = NewNode(self, n.Window, n.Depth + 1);
            Node& parent = At(self);
            parent.FirstChild = child;
            AddToChain(parent.Stats + 1, child);
            stats_[static_cast<size_t>(parent.Stats)].LastChild = child;
            last_[static_cast<size_t>(parent.Window)] = child;
        }
    }
    return stats_[static_cast<size_t>(n.Stats)];
}

void TPatternTreeSearch::UpdateNode(Node& node, int32_t i, int32_t first) {
    NodeStats& n = StatsOf(node);
    const TSearchEvent& e = events_[static_cast<size_t>(i)];
    const TSearchEvent& r = events_[static_cast<size_t>(first)];
    if (node.Depth > 1) occurrences_ += n.Count == 0 ? 2 : 1;
    n.Count += 1;
    const long double c = n.Count;
    const long double gap = static_cast<long double>(r.Start - events_[static_cast<size_t>(n.LastEvent)].End);
    n.MeanGap = SafeTrunc(((c - 1) * n.MeanGap + gap / 60.0L) / c);
    n.SumSquares += SafeTrunc(gap * gap / 3600.0L);
    n.LastEvent = i;
    n.MeanDuration = SafeRound((static_cast<long double>(n.MeanDuration) * c + static_cast<long double>(e.End - e.Start)) / (c + 1));
    if (settings_.AmplitudeTolerance != -1) {
        long double& amplitude = amplitudes_[static_cast<size_t>(node.Stats)];
        amplitude = (c * amplitude + e.Amplitude) / (c + 1);
    }
    if (i > 0) {
        const TSearchEvent& p = events_[static_cast<size_t>(i - 1)];
        if (p.End < e.Start)
            n.MeanInterval = SafeRound((static_cast<long double>(n.MeanInterval) * c + static_cast<long double>(e.Start - p.End)) / (c + 1));
        else
            n.MeanInterval = SafeRound(static_cast<long double>(n.MeanInterval) * c / (c + 1));
    }
}

namespace {

// The spread of the gaps (minutes) from a node's running sums; 0 until it has a second gap.
int64_t GapDeviationOf(int32_t count, int64_t meanGap, int64_t sumSquares) {
    if (count <= 1) return 0;
    const long double c = count;
    const long double m = meanGap;
    const long double variance = sumSquares / (c - 1) - m * m * c / (c - 1);
    // Truncated running means can leave a slightly negative variance: no spread then.
    return variance > 0 ? SafeTrunc(std::sqrt(variance)) : 0;
}

} // namespace

// Counts the window's new nodes at depths depth .. depth + added - 1 (stored or not).
void TPatternTreeSearch::CountNodes(int32_t window, int32_t depth, int32_t added) {
    if (nodeCount_ + added > nodeLimit_ || nodeCount_ + added > std::numeric_limits<int32_t>::max() - 1)
        throw Error("The pattern search tree grew beyond " + std::to_string(nodeLimit_) +
                    " nodes; narrow the tolerances or search fewer events");
    WindowNodes& w = windowNodes_[static_cast<size_t>(window)];
    if (w.Created == 0)
        w.FirstDepth = depth;
    else if (w.FirstDepth + w.Created != depth)
        throw Error("The pattern search tree is inconsistent");  // the ids rely on consecutive depths
    w.Created += added;
    nodeCount_ += added;
}

// Deepest depth of the nodes the window created (0: none).
int32_t TPatternTreeSearch::MaxDepthOf(int32_t window) const {
    const WindowNodes& w = windowNodes_[static_cast<size_t>(window)];
    return w.Created == 0 ? 0 : w.FirstDepth + w.Created - 1;
}

// A record for a node already counted: the window's node at that depth.
int32_t TPatternTreeSearch::NewNode(int32_t parent, int32_t window, int32_t depth) {
    if (storedCount_ >= std::numeric_limits<int32_t>::max() - 1) throw Error("The pattern search tree is too large");
    const int32_t index = static_cast<int32_t>(storedCount_);
    nodes_->ensure(storedCount_ + 1);
    ++storedCount_;
    Node& n = At(index);
    n = Node{};
    n.Parent = parent;
    n.Depth = depth;
    n.Window = window;
    return index;
}

namespace {

uint64_t ChainKey(int32_t list, int32_t type) {
    return static_cast<uint64_t>(static_cast<uint32_t>(list)) << 32 | static_cast<uint32_t>(type);
}

size_t ChainHash(uint64_t key, size_t mask) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

} // namespace

TPatternTreeSearch::ChainSlot* TPatternTreeSearch::FindChain(int32_t list, int32_t type) const {
    if (chains_.empty()) return nullptr;
    const uint64_t key = ChainKey(list, type);
    const size_t mask = chains_.size() - 1;
    for (size_t k = ChainHash(key, mask);; k = (k + 1) & mask) {
        ChainSlot& slot = chains_[k];
        if (slot.Key == key) return &slot;
        if (slot.Key == ~uint64_t{0}) return nullptr;
    }
}

void TPatternTreeSearch::AddToChain(int32_t list, int32_t node) {
    const Node& n = At(node);
    const int32_t type = keys_[static_cast<size_t>(n.Window + n.Depth - 1)].Type;
    if (ChainSlot* slot = FindChain(list, type)) {
        At(slot->Last).NextSameType = node;
        slot->Last = node;
        return;
    }
    if ((chainsUsed_ + 1) * 2 > chains_.size()) {
        // Open addressing at most half full: double and reinsert.
        std::vector<ChainSlot> old(std::max<size_t>(1024, chains_.size() * 2));
        old.swap(chains_);
        const size_t mask = chains_.size() - 1;
        for (const ChainSlot& slot : old) {
            if (slot.Key == ~uint64_t{0}) continue;
            size_t k = ChainHash(slot.Key, mask);
            while (chains_[k].Key != ~uint64_t{0}) k = (k + 1) & mask;
            chains_[k] = slot;
        }
    }
    const uint64_t key = ChainKey(list, type);
    const size_t mask = chains_.size() - 1;
    size_t k = ChainHash(key, mask);
    while (chains_[k].Key != ~uint64_t{0}) k = (k + 1) & mask;
    chains_[k] = ChainSlot{key, node, node};
    ++chainsUsed_;
}

// Links a new node at the end of parent's sibling list (-1: the root list).
void TPatternTreeSearch::AppendChild(int32_t parent, int32_t node) {
    if (parent < 0) {
        if (rootLast_ >= 0)
            At(rootLast_).NextSibling = node;
        else
            root_ = node;
        rootLast_ = node;
        AddToChain(0, node);
        return;
    }
    // Below the root only nodes with running means get new children (a window reached them).
    Node& p = At(parent);
    NodeStats& s = stats_[static_cast<size_t>(p.Stats)];
    if (s.LastChild >= 0)
        At(s.LastChild).NextSibling = node;
    else
        p.FirstChild = node;
    s.LastChild = node;
    AddToChain(p.Stats + 1, node);
}

// Inserts events from..last of window `window` below `parent` (-1: the root list), the window's
// deepest record so far.
void TPatternTreeSearch::InsertWindow(int32_t window, int32_t from, int32_t parent, int32_t last) {
    const int32_t first = window;
    int32_t depth = from - window;  // of the path so far
    if (parent >= 0 && At(parent).Stats < 0) {
        // Only this window passed its path's end so far: the new events continue its own nodes.
        CountNodes(window, depth + 1, last - from + 1);
        return;
    }
    for (int32_t i = from; i <= last; ++i) {
        // The first sibling, in list order, that matches; only those of the event's type can.
        int32_t match = -1;
        const bool belowRoot = parent >= 0;
        const ChainSlot* chain = FindChain(belowRoot ? At(parent).Stats + 1 : 0, keys_[static_cast<size_t>(i)].Type);
        for (int32_t s = chain ? chain->First : -1; s >= 0; s = At(s).NextSameType)
            if (Matches(At(s), i, belowRoot)) {
                match = s;
                break;
            }
        ++depth;
        if (match >= 0) {
            last_[static_cast<size_t>(window)] = match;
            UpdateNode(At(match), i, first);
            parent = match;
            continue;
        }
        // A new path for events i..last: the first node joins the list just scanned, the rest hang
        // below it one by one (and stay unstored while only this window passes them).
        CountNodes(window, depth, last - i + 1);
        const int32_t node = NewNode(parent, window, depth);
        AppendChild(parent, node);
        last_[static_cast<size_t>(window)] = node;
        return;
    }
}

void TPatternTreeSearch::Build(int32_t depth, const std::function<void(int64_t, int64_t)>& progress) {
    if (depth < 1) depth = 1;
    if (depth < depth_) FreeTree();
    const int32_t n = EventCount();
    idsValid_ = false;
    if (depth_ == 0) {
        last_.assign(static_cast<size_t>(n), -1);
        windowNodes_.assign(static_cast<size_t>(n), WindowNodes{});
        for (int32_t s = 0; s < n; ++s) {
            InsertWindow(s, s, -1, std::min<int64_t>(static_cast<int64_t>(s) + depth - 1, n - 1));
            if (occurrences_ > occurrenceLimit_) break;
            if (progress && s % 10 == 0) progress(s, n);
        }
    } else {
        // Extension: continue every window that reached the old depth below its deepest node.
        for (int32_t s = 0; s < n; ++s) {
            const int64_t from = static_cast<int64_t>(s) + depth_;
            if (from > n - 1) break;
            InsertWindow(s, static_cast<int32_t>(from), last_[static_cast<size_t>(s)],
                         static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(s) + depth - 1, n - 1)));
            if (occurrences_ > occurrenceLimit_) break;
            if (progress && s % 10 == 0) progress(s, n);
        }
    }
    depth_ = depth;
    if (occurrences_ > occurrenceLimit_) {
        FreeTree();
        throw Error("The pattern search found more than " + std::to_string(occurrenceLimit_) +
                    " pattern occurrences; narrow the tolerances or search fewer events");
    }
    if (progress) progress(n, n);
}

int64_t TPatternTreeSearch::CountPatternsOfLength(int32_t k) const {
    // Only nodes with running means have a count above 0.
    int64_t count = 0;
    for (const NodeStats& s : stats_)
        if (s.Depth == k && s.Count > 0) ++count;
    return count;
}

// Ids as a build from scratch numbers the nodes: by creating window, then by depth.
void TPatternTreeSearch::ComputeIds() const {
    if (idsValid_) return;
    firstId_.assign(windowNodes_.size() + 1, 0);
    int32_t next = 0;
    for (size_t w = 0; w < windowNodes_.size(); ++w) {
        firstId_[w] = next;
        next += windowNodes_[w].Created;
    }
    firstId_[windowNodes_.size()] = next;
    idsValid_ = true;
}

int32_t TPatternTreeSearch::IdOf(const Node& n) const {
    return firstId_[static_cast<size_t>(n.Window)] + n.Depth - windowNodes_[static_cast<size_t>(n.Window)].FirstDepth;
}

// The creating window and depth of the node with the given id (0 <= id < node count).
void TPatternTreeSearch::WindowAndDepthOfId(int32_t id, int32_t& window, int32_t& depth) const {
    const auto it = std::upper_bound(firstId_.begin(), firstId_.end(), id);
    window = static_cast<int32_t>(it - firstId_.begin() - 1);
    depth = windowNodes_[static_cast<size_t>(window)].FirstDepth + id - firstId_[static_cast<size_t>(window)];
}

// The record of the window's path node at the depth; -1 when that node is not stored.
int32_t TPatternTreeSearch::StoredNodeAt(int32_t window, int32_t depth) const {
    int32_t node = last_[static_cast<size_t>(window)];
    while (node >= 0 && At(node).Depth > depth) node = At(node).Parent;
    return node >= 0 && At(node).Depth == depth ? node : -1;
}

int64_t TPatternTreeSearch::MeanDurationOf(const Node& n) const {
    if (n.Stats >= 0) return stats_[static_cast<size_t>(n.Stats)].MeanDuration;
    const TSearchEvent& e = events_[static_cast<size_t>(n.Window + n.Depth - 1)];
    return e.End - e.Start;
}

int64_t TPatternTreeSearch::MeanIntervalOf(const Node& n) const {
    if (n.Stats >= 0) return stats_[static_cast<size_t>(n.Stats)].MeanInterval;
    const size_t own = static_cast<size_t>(n.Window + n.Depth - 1);
    if (own == 0 || !(events_[own - 1].End < events_[own].Start)) return 0;
    return events_[own].Start - events_[own - 1].End;
}

std::string TPatternTreeSearch::PathDescription(int32_t node) const {
    std::vector<int32_t> path;
    for (int32_t n = node; n >= 0; n = At(n).Parent) path.push_back(n);
    std::string text;
    for (size_t k = path.size(); k-- > 0;) {
        const Node& n = At(path[k]);
        if (k + 1 != path.size()) text += " " + TimeOfDayText(MeanIntervalOf(n)) + " ";
        const int32_t type = keys_[static_cast<size_t>(n.Window + n.Depth - 1)].Type;
        const std::string& name = type >= 0 && type < static_cast<int32_t>(names_.size()) ? names_[static_cast<size_t>(type)] : std::string();
        text += "[" + name + " " + TimeOfDayText(MeanDurationOf(n)) + "]";
    }
    return text;
}

void TPatternTreeSearch::ExtractPatterns(tPatternDefinitionWriteList& out, const TPatternTreeFilter* filter) const {
    ComputeIds();
    auto qualifies = [&](int32_t depth, int32_t count, int64_t deviation) {
        if (depth <= 1 || count <= 0) return false;
        if (filter == nullptr) return true;
        const int64_t occ = static_cast<int64_t>(count) + 1;
        if (filter->LengthOn || filter->OccurrencesOn) {
            if (filter->LengthOn && (depth < filter->MinLength || depth > filter->MaxLength)) return false;
            if (filter->OccurrencesOn && (occ < filter->MinOccurrences || occ > filter->MaxOccurrences)) return false;
            if (filter->DeviationOn && (occ < 3 || deviation < filter->MinDeviation || deviation > filter->MaxDeviation))
                return false;
            return true;
        }
        if (filter->DeviationOn) {
            if (!filter->DeviationAlone) return false;
            return occ >= 3 && deviation >= filter->MinDeviation && deviation <= filter->MaxDeviation;
        }
        return true;
    };
    // Pre-order walk without recursion: a node, its children, then its next siblings. Below a node of
    // count 0 every count is 0 (each window through a node passes its parent), so such subtrees are
    // skipped.
    std::vector<int32_t> stack;
    if (root_ >= 0) stack.push_back(root_);
    while (!stack.empty()) {
        const int32_t index = stack.back();
        stack.pop_back();
        const Node& n = At(index);
        if (n.NextSibling >= 0) stack.push_back(n.NextSibling);
        if (n.Stats < 0) continue;
        if (n.FirstChild >= 0) stack.push_back(n.FirstChild);
        const NodeStats& s = stats_[static_cast<size_t>(n.Stats)];
        const int64_t deviation = GapDeviationOf(s.Count, s.MeanGap, s.SumSquares);
        if (!qualifies(n.Depth, s.Count, deviation)) continue;
        auto d = std::make_unique<TPatternDefinition>();
        d->Name = std::to_string(n.Depth) + "P" + std::to_string(out.Count() + 1);
        d->Description = PathDescription(index);
        d->Color = 0;
        d->Id = IdOf(n);
        d->Length = n.Depth;
        d->Occurrences = static_cast<int64_t>(s.Count) + 1;
        d->MeanGap = s.MeanGap;
        d->GapDeviation = deviation;
        out.Add(std::move(d));
    }
}

void TPatternTreeSearch::BuildOccurrences(const tPatternDefinitionWriteList& types, tPatternDataWriteList& out) const {
    ComputeIds();
    struct Hit {
        int64_t Start;
        int32_t LastEvent;
        int32_t Position;
        int32_t FirstEvent;
    };
    std::vector<Hit> hits;
    // Position of each listed node's pattern type in the list: by stats record for nodes with a
    // count; a node of count 0 lies on its creating window's path only, so its one occurrence is
    // known at once.
    std::vector<int32_t> position(stats_.size(), -1);
    std::unordered_set<int32_t> bare;  // ids of listed nodes of count 0
    int64_t expected = 0;
    for (int32_t t = 0; t < types.Count(); ++t) {
        const TPatternDefinition* d = types.Get(t);
        if (d == nullptr || d->Id < 0 || d->Id >= nodeCount_) continue;
        int32_t window = 0, depth = 0;
        WindowAndDepthOfId(d->Id, window, depth);
        const int32_t node = StoredNodeAt(window, depth);
        if (node >= 0 && At(node).Stats >= 0) {
            const int32_t stats = At(node).Stats;
            if (position[static_cast<size_t>(stats)] < 0) {
                position[static_cast<size_t>(stats)] = t;
                expected += static_cast<int64_t>(stats_[static_cast<size_t>(stats)].Count) + 1;
            }
        } else if (bare.insert(d->Id).second) {
            hits.push_back({events_[static_cast<size_t>(window)].Start, window + depth - 1, t, window});
            expected += 1;
        }
    }
    if (expected > occurrenceLimit_)
        throw Error("The pattern search found more than " + std::to_string(occurrenceLimit_) +
                    " pattern occurrences; narrow the tolerances or search fewer events");
    hits.reserve(static_cast<size_t>(expected));
    // Every window passes through one node per depth: each such node that is a listed pattern type
    // has an occurrence from the window's first event to the node's event.
    for (int32_t s = 0; s < static_cast<int32_t>(last_.size()); ++s) {
        for (int32_t node = last_[static_cast<size_t>(s)]; node >= 0;) {
            const Node& n = At(node);
            if (n.Stats >= 0) {
                const int32_t pos = position[static_cast<size_t>(n.Stats)];
                if (pos >= 0) hits.push_back({events_[static_cast<size_t>(s)].Start, s + n.Depth - 1, pos, s});
            }
            node = n.Parent;
        }
    }
    // The event array yields them by last event, then by type position; a stable sort by start
    // keeps that order among equal starts.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.Start != b.Start) return a.Start < b.Start;
        if (a.LastEvent != b.LastEvent) return a.LastEvent < b.LastEvent;
        return a.Position < b.Position;
    });
    out.Reserve(out.Count() + static_cast<int32_t>(hits.size()));
    for (const Hit& h : hits) {
        auto p = std::make_unique<TPatternData>();
        p->Type = types.Get(h.Position)->Id;
        p->Start = static_cast<double>(events_[static_cast<size_t>(h.FirstEvent)].Start) / 86400.0;
        p->End = static_cast<double>(events_[static_cast<size_t>(h.LastEvent)].End) / 86400.0;
        p->Amplitude = TExtended::FromLongDouble(0);
        p->Hit = TExtended::FromLongDouble(0);
        out.Add(std::move(p));
    }
}

} // namespace ws
