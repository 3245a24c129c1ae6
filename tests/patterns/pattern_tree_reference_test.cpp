// The prefix tree of the pattern search against a plain reference of the same rules on random event
// lists: every node a record with all its running means, children in a vector, ids in creation order
// of a build from scratch. Patterns, their order, ids, statistics and occurrences must agree exactly,
// for trees built at once and grown, and for type lists naming any node (also nodes of count 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/safe_integer.h"
#include "patterns/pattern_tree_search.h"

namespace ws {
namespace {

// The percent test as written: extended-precision quotient, rounded half to even.
bool ReferenceSimilarSeconds(int64_t a64, int64_t b64, int32_t tolerance) {
    // Both values are cut to their low 32 bits and read as signed, so 2^32 + 5 counts as 5. The
    // sum of two such values always fits in 64 bits.
    const int64_t a = static_cast<int32_t>(static_cast<uint32_t>(a64));
    const int64_t b = static_cast<int32_t>(static_cast<uint32_t>(b64));
    const int64_t sum = a + b;
    // A zero sum (both zero, or a == -b) passes exactly when the tolerance is not negative.
    if (sum == 0) return 0 <= tolerance;
    // The percent difference is taken against the mean of the two, as |a-b|*200/(a+b). In the
    // default rounding mode ties go to even: a=15, b=17 gives 400/32 = 12.5, which becomes 12, so
    // a tolerance of 12 passes. A negative sum gives a negative quotient, which passes any
    // tolerance at or above it.
    const long double d = std::nearbyint(static_cast<long double>(a > b ? a - b : b - a) * 200.0L / static_cast<long double>(sum));
    return d <= tolerance;
}

// One tree node. count is the number of matches after the node was created, so the pattern's
// occurrences are count+1. Gaps and their squares are kept in minutes. meanDuration and
// meanInterval are kept in seconds.
struct RefNode {
    int32_t type = 0, level = 0, count = 0, depth = 1, parent = -1;
    int64_t meanDuration = 0, meanInterval = 0, lastEnd = 0, meanGap = 0, sumSquares = 0, gapDeviation = 0;
    long double meanAmplitude = 0;
    std::vector<int32_t> children;
};

// Node ids are indexes into nodes_ in creation order. For each start event, Build walks down as
// far as depth events. At each level it takes the first child that matches, not the best one.
class ReferenceTree {
public:
    // Only a reference to the events is kept, so the events must outlive the tree.
    ReferenceTree(const std::vector<TSearchEvent>& events, const TPatternMatchSettings& settings)
        : ev_(events), set_(settings) {}

    void Build(int32_t depth) {
        const int32_t n = static_cast<int32_t>(ev_.size());
        // last_[s] ends up holding the deepest node reached by the window that starts at s.
        last_.assign(static_cast<size_t>(n), -1);
        for (int32_t s = 0; s < n; ++s) {
            int32_t parent = -1;
            // Near the end of the list the window is cut at the last event, so the chains there
            // are shorter than depth.
            for (int32_t i = s; i <= std::min(s + depth - 1, n - 1); ++i) {
                // This copies the candidate list: the roots at level one, otherwise the children
                // of the node just matched.
                const std::vector<int32_t> list = parent < 0 ? roots_ : nodes_[static_cast<size_t>(parent)].children;
                int32_t match = -1;
                for (int32_t c : list)
                    if (Matches(nodes_[static_cast<size_t>(c)], i)) {
                        match = c;
                        break;
                    }
                // With no match a new node is created and appended. It keeps count 0 until a later
                // window matches it.
                if (match < 0) {
                    match = New(i, parent);
                    (parent < 0 ? roots_ : nodes_[static_cast<size_t>(parent)].children).push_back(match);
                } else {
                    // s is passed on so that the gap is measured from the window's first event,
                    // not from the event being matched.
                    Update(nodes_[static_cast<size_t>(match)], i, s);
                }
                parent = match;
            }
            last_[static_cast<size_t>(s)] = parent;
        }
    }

    // A pattern as the search should report it. id is the node index.
    struct Pattern {
        std::string name, description;
        int32_t id, length;
        int64_t occurrences, meanGap, gapDeviation;
    };

    // A depth-first preorder over the roots in creation order, which fixes the order of the
    // patterns and their running numbers.
    std::vector<Pattern> Extract(const std::vector<std::string>& names) const {
        std::vector<Pattern> out;
        for (int32_t r : roots_) Visit(r, names, out);
        return out;
    }

    // start and end are in days, as seconds divided by 86400.
    struct Occurrence {
        int32_t id;
        double start, end;
    };

    // Occurrences of the listed ids (the first listing of an id counts), by start, then last event,
    // then list position.
    std::vector<Occurrence> Occurrences(const std::vector<int32_t>& ids) const {
        // firstEvent is s. lastEvent is s + depth - 1 of the node being hit. position is the
        // node's index in the id list.
        struct Hit {
            int64_t start;
            int32_t lastEvent, position, firstEvent;
        };
        std::vector<Hit> hits;
        for (int32_t s = 0; s < static_cast<int32_t>(last_.size()); ++s)
            for (int32_t node = last_[static_cast<size_t>(s)]; node >= 0; node = nodes_[static_cast<size_t>(node)].parent) {
                // find stops at the first listing, so an id listed twice gives one hit, at its
                // first position.
                const auto it = std::find(ids.begin(), ids.end(), node);
                if (it == ids.end()) continue;
                hits.push_back({ev_[static_cast<size_t>(s)].Start, s + nodes_[static_cast<size_t>(node)].depth - 1,
                                static_cast<int32_t>(it - ids.begin()), s});
            }
        // Ties on start go by shorter window first, then by earlier position in the list.
        std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
            if (a.start != b.start) return a.start < b.start;
            if (a.lastEvent != b.lastEvent) return a.lastEvent < b.lastEvent;
            return a.position < b.position;
        });
        std::vector<Occurrence> out;
        for (const Hit& h : hits)
            out.push_back({ids[static_cast<size_t>(h.position)], static_cast<double>(ev_[static_cast<size_t>(h.firstEvent)].Start) / 86400.0,
                           static_cast<double>(ev_[static_cast<size_t>(h.lastEvent)].End) / 86400.0});
        return out;
    }

    int32_t NodeCount() const { return static_cast<int32_t>(nodes_.size()); }
    const RefNode& Node(int32_t i) const { return nodes_[static_cast<size_t>(i)]; }

private:
    // A node matches when the event has the same type and a similar duration. Below the root the
    // interval to the previous event must also be similar. The amplitude is tested unless the
    // tolerance is -1 or the event's amplitude is NaN. The level is tested only when level
    // matching is on.
    bool Matches(const RefNode& n, int32_t i) const {
        const TSearchEvent& e = ev_[static_cast<size_t>(i)];
        if (n.type != e.Type) return false;
        if (!ReferenceSimilarSeconds(n.meanDuration, e.End - e.Start, set_.DurationTolerance)) return false;
        // i > s >= 0 here, so i-1 is valid. The interval passed is signed, so overlapping events
        // give a negative value.
        if (n.parent >= 0 && !ReferenceSimilarSeconds(n.meanInterval, e.Start - ev_[static_cast<size_t>(i - 1)].End, set_.IntervalTolerance))
            return false;
        if (set_.AmplitudeTolerance != -1 && !std::isnan(e.Amplitude) &&
            !SimilarAmplitudes(n.meanAmplitude, e.Amplitude, set_.AmplitudeTolerance))
            return false;
        return !(set_.LevelMatching && n.level != e.Level);
    }

    int32_t New(int32_t i, int32_t parent) {
        const TSearchEvent& e = ev_[static_cast<size_t>(i)];
        RefNode n;
        n.type = e.Type;
        n.level = e.Level;
        n.meanDuration = e.End - e.Start;
        // The interval counts only when the previous event ends before this one starts.
        // Overlapping or touching events, and the very first event, leave it at 0.
        if (i > 0 && ev_[static_cast<size_t>(i - 1)].End < e.Start) n.meanInterval = e.Start - ev_[static_cast<size_t>(i - 1)].End;
        n.lastEnd = e.End;
        n.meanAmplitude = e.Amplitude;
        n.parent = parent;
        n.depth = parent < 0 ? 1 : nodes_[static_cast<size_t>(parent)].depth + 1;
        nodes_.push_back(n);
        return static_cast<int32_t>(nodes_.size()) - 1;
    }

    // count goes up first, so c is the number of earlier samples at the next mean. Example:
    // lastEnd 1000 s and a window start of 1600 s give a gap of 10 min, so meanGap is 10 and
    // sumSquares is 100. Next, a gap of 20 min with c=2 gives meanGap 15 and sumSquares 500. The
    // variance is then 500/1 - 225*2/1 = 50, so gapDeviation is trunc(sqrt 50) = 7.
    void Update(RefNode& n, int32_t i, int32_t first) const {
        const TSearchEvent& e = ev_[static_cast<size_t>(i)];
        n.count += 1;
        const long double c = n.count;
        const long double gap = static_cast<long double>(ev_[static_cast<size_t>(first)].Start - n.lastEnd);
        // The gap uses lastEnd before it is overwritten below, so this order is needed.
        n.meanGap = SafeTrunc(((c - 1) * n.meanGap + gap / 60.0L) / c);
        n.sumSquares += SafeTrunc(gap * gap / 3600.0L);
        if (n.count > 1) {
            const long double m = n.meanGap;
            // This uses the already truncated meanGap, as the tree under test is expected to do.
            const long double variance = n.sumSquares / (c - 1) - m * m * c / (c - 1);
            n.gapDeviation = variance > 0 ? SafeTrunc(std::sqrt(variance)) : 0;
        }
        n.lastEnd = e.End;
        n.meanDuration = SafeRound((static_cast<long double>(n.meanDuration) * c + static_cast<long double>(e.End - e.Start)) / (c + 1));
        // Once a NaN amplitude arrives, this mean stays NaN from then on.
        n.meanAmplitude = (c * n.meanAmplitude + e.Amplitude) / (c + 1);
        if (i > 0) {
            const TSearchEvent& p = ev_[static_cast<size_t>(i - 1)];
            // An overlapping or touching pair adds an interval of 0 to the mean, which pulls it
            // down.
            n.meanInterval = p.End < e.Start
                                 ? SafeRound((static_cast<long double>(n.meanInterval) * c + static_cast<long double>(e.Start - p.End)) / (c + 1))
                                 : SafeRound(static_cast<long double>(n.meanInterval) * c / (c + 1));
        }
    }

    // Only chains longer than one event that occurred at least twice become patterns. The name is
    // length, "P", then a running number, e.g. "3P7". The description alternates bracketed type
    // and duration with the mean interval before each later node.
    void Visit(int32_t index, const std::vector<std::string>& names, std::vector<Pattern>& out) const {
        const RefNode& n = nodes_[static_cast<size_t>(index)];
        if (n.depth > 1 && n.count > 0) {
            std::string text;
            std::vector<int32_t> path;
            for (int32_t k = index; k >= 0; k = nodes_[static_cast<size_t>(k)].parent) path.insert(path.begin(), k);
            for (size_t k = 0; k < path.size(); ++k) {
                const RefNode& p = nodes_[static_cast<size_t>(path[k])];
                if (k > 0) text += " " + TimeOfDayText(p.meanInterval) + " ";
                text += "[" + names[static_cast<size_t>(p.type)] + " " + TimeOfDayText(p.meanDuration) + "]";
            }
            out.push_back({std::to_string(n.depth) + "P" + std::to_string(out.size() + 1), text, index, n.depth, n.count + 1,
                           n.meanGap, n.gapDeviation});
        }
        for (int32_t c : n.children) Visit(c, names, out);
    }

    const std::vector<TSearchEvent>& ev_;
    TPatternMatchSettings set_;
    std::vector<RefNode> nodes_;
    std::vector<int32_t> roots_;
    std::vector<int32_t> last_;
};

// Events of `types` types from small sets of durations and gaps (minutes), so that windows recur,
// with some equal starts, overlaps, missing amplitudes and levels.
void RandomEvents(std::mt19937& rng, int count, int types, tEventDefinitionWriteList& defs, tEventDataWriteList& events) {
    // Types index this table, so at most six types are allowed.
    const std::vector<std::string> names = {"A", "B0", "C", "D", "E1", "F"};
    for (int t = 0; t < types; ++t) {
        auto d = std::make_unique<TEventDefinition>();
        d->Name = names[static_cast<size_t>(t)];
        d->Id = t;
        defs.Add(std::move(d));
    }
    // Repeated and near-equal values (60 and 61, 10 to 12) put candidates on both sides of the
    // tolerance tests. A gap of -3 makes an event overlap the one before it.
    const int durations[] = {5, 5, 10, 11, 12, 30, 60, 61};
    const int gaps[] = {0, 0, 1, 2, 15, 16, -3};
    double t = 45000.0;
    for (int k = 0; k < count; ++k) {
        auto e = std::make_unique<TEventData>();
        e->Type = static_cast<int32_t>(rng() % static_cast<unsigned>(types));
        if (k % 7 != 3) t += gaps[rng() % 7] / 1440.0;  // sometimes the same start as the one before
        e->Start = t;
        e->End = t + durations[rng() % 8] / 1440.0;
        t = e->End;
        const unsigned a = rng() % 6;
        // About one event in six gets a NaN amplitude.
        e->SetAmplitude(a == 5 ? std::numeric_limits<long double>::quiet_NaN() : 1.0L + a * 0.05L);
        e->Level = static_cast<int32_t>(rng() % 3);
        events.Add(std::move(e));
    }
}

// Tolerances are percentages. An amplitude of -1 turns the amplitude test off.
struct Setting {
    int32_t duration, interval, amplitude;
    bool level, ignoreZero;
    int32_t depth;
    bool grown;  // built at a smaller depth first, then extended
};

// gtest uses this to print the parameter in failure messages.
void PrintTo(const Setting& p, std::ostream* os) {
    *os << "duration " << p.duration << " interval " << p.interval << " amplitude " << p.amplitude << " level " << p.level
        << " zero " << p.ignoreZero << " depth " << p.depth << " grown " << p.grown;
}

class PatternTreeAgainstReference : public ::testing::TestWithParam<Setting> {};

TEST_P(PatternTreeAgainstReference, SamePatternsIdsStatisticsAndOccurrences) {
    const Setting p = GetParam();
    int32_t patterns = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        // Mixing in depth gives each setting its own event lists.
        std::mt19937 rng(seed * 7919 + static_cast<unsigned>(p.depth));
        tEventDefinitionWriteList defs;
        tEventDataWriteList events;
        // There are 190 to 390 events over 2 to 5 types, both depending on the seed.
        RandomEvents(rng, 150 + static_cast<int>(seed) * 40, 2 + static_cast<int>(seed % 4), defs, events);
        TPatternMatchSettings m;
        m.DurationTolerance = p.duration;
        m.IntervalTolerance = p.interval;
        m.AmplitudeTolerance = p.amplitude;
        m.LevelMatching = p.level;
        m.IgnoreZeroEvents = p.ignoreZero;
        TPatternTreeSearch tree;
        tree.LoadEvents(defs, events, m);
        // Growing builds at depth-4 (at least 1) first, then extends to full depth. The tree must
        // then equal a build from scratch.
        if (p.grown) tree.Build(std::max(1, p.depth - 4));
        tree.Build(p.depth);
        // The reference reads the events as the tree holds them after loading, so both compare the
        // same seconds.
        ReferenceTree ref(tree.Events(), m);
        ref.Build(p.depth);
        SCOPED_TRACE("seed " + std::to_string(seed));

        ASSERT_EQ(tree.NodeCount(), ref.NodeCount());
        for (int32_t k = 1; k <= p.depth; ++k) {
            int64_t expected = 0;
            // The bool adds 0 or 1.
            for (int32_t i = 0; i < ref.NodeCount(); ++i) expected += ref.Node(i).depth == k && ref.Node(i).count > 0;
            EXPECT_EQ(tree.CountPatternsOfLength(k), expected) << "length " << k;
        }

        tPatternDefinitionWriteList found;
        tree.ExtractPatterns(found);
        const auto expected = ref.Extract(tree.NameTable());
        ASSERT_EQ(found.Count(), static_cast<int32_t>(expected.size()));
        patterns += found.Count();
        for (int32_t i = 0; i < found.Count(); ++i) {
            const TPatternDefinition& a = *found.Get(i);
            const auto& b = expected[static_cast<size_t>(i)];
            EXPECT_EQ(a.Name, b.name);
            EXPECT_EQ(a.Description, b.description) << a.Name;
            EXPECT_EQ(a.Id, b.id) << a.Name;
            EXPECT_EQ(a.Length, b.length) << a.Name;
            EXPECT_EQ(a.Occurrences, b.occurrences) << a.Name;
            EXPECT_EQ(a.MeanGap, b.meanGap) << a.Name;
            EXPECT_EQ(a.GapDeviation, b.gapDeviation) << a.Name;
        }

        // Every third pattern type, plus nodes picked at random (mostly ones of count 0, also
        // listed twice), in a shuffled list.
        tPatternDefinitionWriteList listed;
        // ids runs parallel to listed and gives the order the reference uses for position ties.
        std::vector<int32_t> ids;
        auto list = [&](int32_t id) {
            auto d = std::make_unique<TPatternDefinition>();
            d->Id = id;
            listed.Add(std::move(d));
            ids.push_back(id);
        };
        for (int32_t i = 0; i < found.Count(); i += 3) list(found.Get(i)->Id);
        // These are arbitrary node indexes, including roots and nodes of count 0.
        for (int k = 0; k < 25; ++k) list(static_cast<int32_t>(rng() % static_cast<unsigned>(ref.NodeCount())));
        // The first id is listed again to exercise the rule that the first listing counts.
        list(ids.front());
        tPatternDataWriteList occurrences;
        tree.BuildOccurrences(listed, occurrences);
        const auto want = ref.Occurrences(ids);
        ASSERT_EQ(occurrences.Count(), static_cast<int32_t>(want.size()));
        for (int32_t i = 0; i < occurrences.Count(); ++i) {
            const TPatternData& o = *occurrences.Get(i);
            const auto& w = want[static_cast<size_t>(i)];
            EXPECT_EQ(o.Type, w.id) << i;
            EXPECT_EQ(o.Start, w.start) << i;
            EXPECT_EQ(o.End, w.end) << i;
        }
    }
    // This counts over all six seeds, so the test fails if the random lists stop producing
    // repeats.
    EXPECT_GT(patterns, 30);  // the lists do recur
}

INSTANTIATE_TEST_SUITE_P(Settings, PatternTreeAgainstReference,
                         ::testing::Values(Setting{0, 0, -1, false, false, 6, false},
                                           Setting{10, 10, -1, false, false, 10, false},
                                           Setting{10, 10, -1, false, false, 10, true},
                                           Setting{25, 60, -1, false, true, 8, true},
                                           Setting{15, 15, 5, false, false, 7, false},
                                           Setting{15, 15, 5, true, false, 9, true},
                                           Setting{100, 100, -1, true, false, 5, false},
                                           Setting{0, 100, 0, false, false, 12, true}));

TEST(PatternSimilarity, IntegerTestAgreesWithTheExtendedQuotient) {
    // Near and on every rounding boundary for small tolerances, and across the 32-bit range.
    std::mt19937_64 rng(5);
    // Negative tolerances reject even equal values except where the sum is 0. 1<<20 accepts almost
    // any pair.
    for (int32_t tolerance : {0, 1, 2, 3, 10, 49, 50, 99, 100, 1 << 20, (1 << 20) + 1, -1, -7}) {
        for (int64_t a = 0; a < 420; ++a)
            for (int64_t b : {a, a + 1, a + 2, 3 * a, 401 - a, -a, 2 * a + 7}) {
                EXPECT_EQ(SimilarSeconds(a, b, tolerance), ReferenceSimilarSeconds(a, b, tolerance)) << a << " " << b << " " << tolerance;
            }
        for (int k = 0; k < 20000; ++k) {
            // Full 64-bit values exercise the cut to 32 bits. Half of the pairs lie within 1000 of
            // each other, so they are near the boundaries.
            const int64_t a = static_cast<int64_t>(rng());
            const int64_t b = k % 2 ? static_cast<int64_t>(rng()) : a + static_cast<int64_t>(rng() % 2000) - 1000;
            // ASSERT stops at the first mismatch rather than reporting thousands.
            ASSERT_EQ(SimilarSeconds(a, b, tolerance), ReferenceSimilarSeconds(a, b, tolerance)) << a << " " << b << " " << tolerance;
        }
    }
}

} // namespace
} // namespace ws
