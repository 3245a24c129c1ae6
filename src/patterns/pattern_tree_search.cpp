#include "patterns/pattern_tree_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/errors.h"
#include "core/safe_integer.h"

namespace ws {

namespace {

int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

constexpr int32_t kChunkBits = 16;
constexpr int32_t kChunkSize = 1 << kChunkBits;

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

bool SimilarSeconds(int64_t a64, int64_t b64, int32_t tolerance) {
    const int64_t a = Low32(a64), b = Low32(b64);
    const int64_t sum = a + b;
    if (sum == 0) return 0 <= tolerance;
    const long double d = std::nearbyint(static_cast<long double>(a > b ? a - b : b - a) * 200.0L /
                                         static_cast<long double>(sum));
    return d <= tolerance;
}

bool SimilarAmplitudes(long double a, long double b, int32_t tolerance) {
    const long double sum = a + b;
    long double d = 0;
    if (!(sum == 0 || std::isnan(sum))) d = std::nearbyint(std::fabs(a - b) * 200.0L / sum);
    return !(d > tolerance);  // a NaN difference (inf - inf) counts as similar, like a NaN sum
}

struct TPatternTreeSearch::Node {
    long double MeanAmplitude = 0;
    int64_t MeanDuration = 0;
    int64_t MeanInterval = 0;
    int64_t LastEnd = 0;
    int64_t MeanGap = 0;      // minutes
    int64_t SumSquares = 0;   // minutes squared
    int64_t GapDeviation = 0; // minutes
    int32_t Type = 0;
    int32_t Count = 0;
    int32_t Level = 0;
    int32_t FirstChild = -1;
    int32_t NextSibling = -1;
    int32_t Parent = -1;
    int32_t Depth = 1;
    int32_t Window = 0;       // the window that created the node (for the ids of a from-scratch build)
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
    names_.clear();
}

void TPatternTreeSearch::FreeTree() {
    nodes_->chunks.clear();
    nodes_->chunks.shrink_to_fit();
    nodeCount_ = 0;
    root_ = -1;
    depth_ = 0;
    last_.clear();
    last_.shrink_to_fit();
    occurrences_ = 0;
    ids_.clear();
    byId_.clear();
    idsValid_ = false;
}

int64_t TPatternTreeSearch::MemoryBytes() const {
    return static_cast<int64_t>(nodes_->chunks.size()) * kChunkSize * static_cast<int64_t>(sizeof(Node)) +
           static_cast<int64_t>(events_.capacity() * sizeof(TSearchEvent) + last_.capacity() * sizeof(int32_t) +
                                ids_.capacity() * sizeof(int32_t) * 2);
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
}

bool TPatternTreeSearch::Matches(const Node& n, int32_t i) const {
    const TSearchEvent& e = events_[static_cast<size_t>(i)];
    if (n.Type != e.Type) return false;
    if (!SimilarSeconds(n.MeanDuration, e.End - e.Start, settings_.DurationTolerance)) return false;
    if (n.Parent >= 0) {
        const TSearchEvent& p = events_[static_cast<size_t>(i - 1)];
        if (!SimilarSeconds(n.MeanInterval, e.Start - p.End, settings_.IntervalTolerance)) return false;
    }
    if (settings_.AmplitudeTolerance != -1 && !std::isnan(e.Amplitude) &&
        !SimilarAmplitudes(n.MeanAmplitude, e.Amplitude, settings_.AmplitudeTolerance))
        return false;
    if (settings_.LevelMatching && n.Level != e.Level) return false;
    return true;
}

void TPatternTreeSearch::UpdateNode(Node& n, int32_t i, int32_t first) {
    const TSearchEvent& e = events_[static_cast<size_t>(i)];
    const TSearchEvent& r = events_[static_cast<size_t>(first)];
    if (n.Depth > 1) occurrences_ += n.Count == 0 ? 2 : 1;
    n.Count += 1;
    const long double c = n.Count;
    const long double gap = static_cast<long double>(r.Start - n.LastEnd);
    n.MeanGap = SafeTrunc(((c - 1) * n.MeanGap + gap / 60.0L) / c);
    n.SumSquares += SafeTrunc(gap * gap / 3600.0L);
    if (n.Count > 1) {
        const long double m = n.MeanGap;
        const long double variance = n.SumSquares / (c - 1) - m * m * c / (c - 1);
        // Truncated running means can leave a slightly negative variance: no spread then.
        n.GapDeviation = variance > 0 ? SafeTrunc(std::sqrt(variance)) : 0;
    }
    n.LastEnd = e.End;
    n.MeanDuration = SafeRound((static_cast<long double>(n.MeanDuration) * c + static_cast<long double>(e.End - e.Start)) / (c + 1));
    n.MeanAmplitude = (c * n.MeanAmplitude + e.Amplitude) / (c + 1);
    if (i > 0) {
        const TSearchEvent& p = events_[static_cast<size_t>(i - 1)];
        if (p.End < e.Start)
            n.MeanInterval = SafeRound((static_cast<long double>(n.MeanInterval) * c + static_cast<long double>(e.Start - p.End)) / (c + 1));
        else
            n.MeanInterval = SafeRound(static_cast<long double>(n.MeanInterval) * c / (c + 1));
    }
}

int32_t TPatternTreeSearch::NewNode(int32_t i, int32_t parent, int32_t window, int32_t depth) {
    if (nodeCount_ >= nodeLimit_ || nodeCount_ >= std::numeric_limits<int32_t>::max() - 1)
        throw Error("The pattern search tree grew beyond " + std::to_string(nodeLimit_) +
                    " nodes; narrow the tolerances or search fewer events");
    const int32_t index = static_cast<int32_t>(nodeCount_);
    nodes_->ensure(nodeCount_ + 1);
    ++nodeCount_;
    Node& n = At(index);
    n = Node{};
    const TSearchEvent& e = events_[static_cast<size_t>(i)];
    n.Type = e.Type;
    n.MeanDuration = e.End - e.Start;
    if (i > 0 && events_[static_cast<size_t>(i - 1)].End < e.Start) n.MeanInterval = e.Start - events_[static_cast<size_t>(i - 1)].End;
    n.LastEnd = e.End;
    n.MeanAmplitude = e.Amplitude;
    n.Level = e.Level;
    n.Parent = parent;
    n.Depth = depth;
    n.Window = window;
    return index;
}

// Inserts events from..last of window `window` below `parent` (-1: the root list).
void TPatternTreeSearch::InsertWindow(int32_t window, int32_t from, int32_t parent, int32_t last) {
    const int32_t first = window;
    int32_t depth = parent < 0 ? 0 : At(parent).Depth;
    for (int32_t i = from; i <= last; ++i) {
        int32_t sibling = parent < 0 ? root_ : At(parent).FirstChild;
        int32_t lastSibling = -1;
        int32_t match = -1;
        while (sibling >= 0) {
            const Node& n = At(sibling);
            if (Matches(n, i)) {
                match = sibling;
                break;
            }
            lastSibling = sibling;
            sibling = n.NextSibling;
        }
        ++depth;
        if (match >= 0) {
            UpdateNode(At(match), i, first);
            last_[static_cast<size_t>(window)] = match;
            parent = match;
            continue;
        }
        // A new path for events i..last: the first node joins the list just scanned, the rest hang
        // below it one by one.
        int32_t created = NewNode(i, parent, window, depth);
        if (lastSibling >= 0)
            At(lastSibling).NextSibling = created;
        else if (parent < 0)
            root_ = created;
        else
            At(parent).FirstChild = created;
        for (int32_t j = i + 1; j <= last; ++j) {
            const int32_t child = NewNode(j, created, window, ++depth);
            At(created).FirstChild = child;
            created = child;
        }
        last_[static_cast<size_t>(window)] = created;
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
    int64_t count = 0;
    for (int64_t i = 0; i < nodeCount_; ++i) {
        const Node& n = nodes_->at(i);
        if (n.Depth == k && n.Count > 0) ++count;
    }
    return count;
}

// Ids as a build from scratch numbers the nodes: by creating window, then by depth.
void TPatternTreeSearch::ComputeIds() const {
    if (idsValid_) return;
    byId_.resize(static_cast<size_t>(nodeCount_));
    for (int32_t i = 0; i < nodeCount_; ++i) byId_[static_cast<size_t>(i)] = i;
    std::sort(byId_.begin(), byId_.end(), [this](int32_t a, int32_t b) {
        const Node& x = At(a);
        const Node& y = At(b);
        return x.Window != y.Window ? x.Window < y.Window : x.Depth < y.Depth;
    });
    ids_.resize(static_cast<size_t>(nodeCount_));
    for (int32_t id = 0; id < nodeCount_; ++id) ids_[static_cast<size_t>(byId_[static_cast<size_t>(id)])] = id;
    idsValid_ = true;
}

std::string TPatternTreeSearch::PathDescription(int32_t node) const {
    std::vector<int32_t> path;
    for (int32_t n = node; n >= 0; n = At(n).Parent) path.push_back(n);
    std::string text;
    for (size_t k = path.size(); k-- > 0;) {
        const Node& n = At(path[k]);
        if (k + 1 != path.size()) text += " " + TimeOfDayText(n.MeanInterval) + " ";
        const std::string& name =
            n.Type >= 0 && n.Type < static_cast<int32_t>(names_.size()) ? names_[static_cast<size_t>(n.Type)] : std::string();
        text += "[" + name + " " + TimeOfDayText(n.MeanDuration) + "]";
    }
    return text;
}

void TPatternTreeSearch::ExtractPatterns(tPatternDefinitionWriteList& out, const TPatternTreeFilter* filter) const {
    ComputeIds();
    auto qualifies = [&](const Node& n) {
        if (n.Depth <= 1 || n.Count <= 0) return false;
        if (filter == nullptr) return true;
        const int64_t occ = static_cast<int64_t>(n.Count) + 1;
        if (filter->LengthOn || filter->OccurrencesOn) {
            if (filter->LengthOn && (n.Depth < filter->MinLength || n.Depth > filter->MaxLength)) return false;
            if (filter->OccurrencesOn && (occ < filter->MinOccurrences || occ > filter->MaxOccurrences)) return false;
            if (filter->DeviationOn &&
                (occ < 3 || n.GapDeviation < filter->MinDeviation || n.GapDeviation > filter->MaxDeviation))
                return false;
            return true;
        }
        if (filter->DeviationOn) {
            if (!filter->DeviationAlone) return false;
            return occ >= 3 && n.GapDeviation >= filter->MinDeviation && n.GapDeviation <= filter->MaxDeviation;
        }
        return true;
    };
    // Pre-order walk without recursion: a node, its children, then its next siblings.
    std::vector<int32_t> stack;
    if (root_ >= 0) stack.push_back(root_);
    while (!stack.empty()) {
        const int32_t index = stack.back();
        stack.pop_back();
        const Node& n = At(index);
        if (n.NextSibling >= 0) stack.push_back(n.NextSibling);
        if (n.FirstChild >= 0) stack.push_back(n.FirstChild);
        if (!qualifies(n)) continue;
        auto d = std::make_unique<TPatternDefinition>();
        d->Name = std::to_string(n.Depth) + "P" + std::to_string(out.Count() + 1);
        d->Description = PathDescription(index);
        d->Color = 0;
        d->Id = ids_[static_cast<size_t>(index)];
        d->Length = n.Depth;
        d->Occurrences = static_cast<int64_t>(n.Count) + 1;
        d->MeanGap = n.MeanGap;
        d->GapDeviation = n.GapDeviation;
        out.Add(std::move(d));
    }
}

void TPatternTreeSearch::BuildOccurrences(const tPatternDefinitionWriteList& types, tPatternDataWriteList& out) const {
    ComputeIds();
    // Node -> position of its pattern type in the list.
    std::vector<int32_t> position(static_cast<size_t>(nodeCount_), -1);
    int64_t expected = 0;
    for (int32_t t = 0; t < types.Count(); ++t) {
        const TPatternDefinition* d = types.Get(t);
        if (d == nullptr || d->Id < 0 || d->Id >= nodeCount_) continue;
        const int32_t node = byId_[static_cast<size_t>(d->Id)];
        if (position[static_cast<size_t>(node)] < 0) {
            position[static_cast<size_t>(node)] = t;
            expected += static_cast<int64_t>(At(node).Count) + 1;
        }
    }
    if (expected > occurrenceLimit_)
        throw Error("The pattern search found more than " + std::to_string(occurrenceLimit_) +
                    " pattern occurrences; narrow the tolerances or search fewer events");
    struct Hit {
        int64_t Start;
        int32_t LastEvent;
        int32_t Position;
        int32_t FirstEvent;
    };
    std::vector<Hit> hits;
    hits.reserve(static_cast<size_t>(expected));
    // Every window passes through one node per depth: each such node that is a listed pattern type
    // has an occurrence from the window's first event to the node's event.
    for (int32_t s = 0; s < static_cast<int32_t>(last_.size()); ++s) {
        for (int32_t node = last_[static_cast<size_t>(s)]; node >= 0; node = At(node).Parent) {
            const int32_t pos = position[static_cast<size_t>(node)];
            if (pos < 0) continue;
            hits.push_back({events_[static_cast<size_t>(s)].Start, s + At(node).Depth - 1, pos, s});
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
