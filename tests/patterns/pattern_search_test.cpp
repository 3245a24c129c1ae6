// The event-pattern search: matching, the prefix tree, extraction, occurrences, filters, similar-pattern
// reduction and statistics. Expected values are worked out by hand from the tree-building rules
// (each case notes how), or come from a literal reference of the rules the engine must reproduce.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "patterns/pattern_search.h"
#include "patterns/pattern_tree_search.h"

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace ws {
namespace pattern_search_test_file {
namespace {

constexpr double kBase = 45000.0;  // days; an arbitrary date in 2023

struct Ev {
    int type;
    double start, end;  // seconds after kBase
    long double amplitude = 0;
    int level = 0;
};

struct Chart {
    tEventDefinitionWriteList types;
    tEventDataWriteList events;
};

Chart MakeChart(const std::vector<std::string>& names, const std::vector<Ev>& evs) {
    Chart c;
    for (size_t i = 0; i < names.size(); ++i) {
        auto d = std::make_unique<TEventDefinition>();
        d->Name = names[i];
        d->Id = static_cast<int32_t>(i);
        c.types.Add(std::move(d));
    }
    for (const Ev& e : evs) {
        auto d = std::make_unique<TEventData>();
        d->Type = e.type;
        d->Start = kBase + e.start / 86400.0;
        d->End = kBase + e.end / 86400.0;
        d->SetAmplitude(e.amplitude);
        d->Level = e.level;
        c.events.Add(std::move(d));
    }
    return c;
}

// Events of the given types one after another: each `duration` seconds long, `gap` seconds apart.
Chart Sequence(const std::vector<std::string>& names, const std::string& order, double duration = 300, double gap = 600) {
    std::vector<Ev> evs;
    double t = 0;
    for (char c : order) {
        const int type = static_cast<int>(std::find(names.begin(), names.end(), std::string(1, c)) - names.begin());
        evs.push_back({type, t, t + duration});
        t += duration + gap;
    }
    return MakeChart(names, evs);
}

struct Found {
    std::string name;
    int occurrences;
    std::string description;
};

std::vector<Found> Types(const TPatternSearch& s) {
    std::vector<Found> out;
    for (const auto& d : s.Result()) out.push_back({d->Name, static_cast<int>(d->Occurrences), d->Description});
    return out;
}

std::string Names(const TPatternSearch& s) {
    std::string out;
    for (const auto& d : s.Result()) out += d->Name + "(" + std::to_string(d->Occurrences) + ") ";
    return out;
}

// --- Small helpers ---

TEST(PatternSimilarity, PercentDifferenceRoundsHalvesToEven) {
    struct Case {
        int64_t a, b;
        int32_t tolerance;
        bool similar;
        const char* why;
    };
    const Case cases[] = {
        {301, 300, 0, true, "1 x 200 / 601 = 0.33 -> 0"},
        {310, 300, 0, false, "10 x 200 / 610 = 3.28 -> 3"},
        {310, 300, 3, true, "3 <= 3"},
        {399, 401, 0, true, "2 x 200 / 800 = 0.5 -> 0 (even)"},
        {397, 403, 1, false, "6 x 200 / 800 = 1.5 -> 2 (even)"},
        {0, 0, 0, true, "a + b = 0 gives 0"},
        {5, -5, 0, true, "a + b = 0 gives 0"},
        {100, 300, 99, false, "200 x 200 / 400 = 100"},
        {100, 300, 100, true, "100 <= 100"},
        // Only the low 32 bits count: 2^32 + 300 reads as 300.
        {(int64_t{1} << 32) + 300, 300, 0, true, "low 32 bits"},
    };
    for (const Case& c : cases) EXPECT_EQ(SimilarSeconds(c.a, c.b, c.tolerance), c.similar) << c.why;
    EXPECT_TRUE(SimilarAmplitudes(1.0L, 1.004L, 0));   // 0.4 -> 0
    EXPECT_FALSE(SimilarAmplitudes(1.0L, 1.1L, 5));    // 9.52 -> 10
    EXPECT_TRUE(SimilarAmplitudes(std::numeric_limits<long double>::quiet_NaN(), 5.0L, 0));  // NaN sum: 0
    EXPECT_TRUE(SimilarAmplitudes(-2.0L, 2.0L, 0));    // zero sum: 0
}

TEST(PatternSeconds, RoundsToNearestSecondHalvesToEvenAndRejectsNaN) {
    // 1/256 day = 337.5 s and 3/256 day = 1012.5 s exactly: halves go to the even neighbour.
    EXPECT_EQ(SecondsOfDateTime(1.0 / 256), 338);
    EXPECT_EQ(SecondsOfDateTime(3.0 / 256), 1012);
    EXPECT_EQ(SecondsOfDateTime(-1.0 / 256), -338);
    EXPECT_EQ(SecondsOfDateTime(kBase + 299.6 / 86400), 3888000000LL + 300);
    EXPECT_THROW(SecondsOfDateTime(std::numeric_limits<double>::quiet_NaN()), Error);
    EXPECT_THROW(SecondsOfDateTime(1e300), Error);
    EXPECT_EQ(TimeOfDayText(300), "00:05:00");
    EXPECT_EQ(TimeOfDayText(86400 + 3723), "01:02:03");
    EXPECT_EQ(TimeOfDayText(-60), "23:59:00");
}

// --- The search ---

TEST(PatternSearch, AlternatingSixEventsGiveFivePatterns) {
    // A B A B A B, 300 s each, 600 s gaps, tolerances 0: five pattern types in order, their names,
    // counts and descriptions worked out by hand from the tree-building rules.
    Chart c = Sequence({"A", "B"}, "ABABAB");
    TPatternSearch s;
    s.Search(c.types, c.events, 10, {});
    const std::vector<Found> got = Types(s);
    const std::vector<std::pair<std::string, int>> want = {{"2P1", 3}, {"3P2", 2}, {"4P3", 2}, {"2P4", 2}, {"3P5", 2}};
    ASSERT_EQ(got.size(), want.size()) << Names(s);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].first);
        EXPECT_EQ(got[i].occurrences, want[i].second) << got[i].name;
    }
    EXPECT_EQ(got[0].description, "[A 00:05:00] 00:10:00 [B 00:05:00]");
    EXPECT_EQ(got[4].description, "[B 00:05:00] 00:10:00 [A 00:05:00] 00:10:00 [B 00:05:00]");

    // 2P1's gap statistics by hand: gaps from the previous occurrence's last end to the next first start
    // are 600 s = 10 min twice: mean 10, sum of squares 200, deviation sqrt(200 - 100 x 2) = 0.
    EXPECT_EQ(s.Result().Get(0)->MeanGap, 10);
    EXPECT_EQ(s.Result().Get(0)->GapDeviation, 0);

    // 3 + 2 + 2 + 2 + 2 occurrences, sorted by start; overlapping windows count.
    ASSERT_EQ(s.ResultOccurrences().Count(), 11);
    for (int32_t i = 1; i < s.ResultOccurrences().Count(); ++i)
        EXPECT_LE(s.ResultOccurrences().Get(i - 1)->Start, s.ResultOccurrences().Get(i)->Start);
    // The first occurrences start at event 0 (AB, ABA, ABAB: produced by last event 1, 2, 3).
    const int32_t abId = s.Result().Get(0)->Id, abaId = s.Result().Get(1)->Id, ababId = s.Result().Get(2)->Id;
    EXPECT_EQ(s.ResultOccurrences().Get(0)->Type, abId);
    EXPECT_EQ(s.ResultOccurrences().Get(1)->Type, abaId);
    EXPECT_EQ(s.ResultOccurrences().Get(2)->Type, ababId);
    EXPECT_DOUBLE_EQ(s.ResultOccurrences().Get(0)->Start, kBase);
    EXPECT_DOUBLE_EQ(s.ResultOccurrences().Get(0)->End, kBase + 1200.0 / 86400);
    EXPECT_EQ(s.CountPatternsOfLength(2), 2);
    EXPECT_EQ(s.CountPatternsOfLength(4), 1);
    EXPECT_EQ(s.CountPatternsOfLength(5), 0);
}

TEST(PatternSearch, HandWorkedEventListsGiveExactlyTheirRecurringSequences) {
    struct Case {
        const char* name;
        std::vector<std::string> types;
        std::string order;
        std::vector<std::pair<std::string, int>> want;  // name, occurrences, in extraction order
    };
    const Case cases[] = {
        // Distinct events never repeat; single events are never patterns.
        {"no repeat", {"A", "B", "C", "D"}, "ABCD", {}},
        {"single events", {"A", "B"}, "AB", {}},
        // X A B C Y A B C Z A B: the root A path gives AB (windows 1, 5, 9) and ABC (1, 5); the root B
        // path gives BC (2, 6). The C below Y and Z never repeats.
        {"nested", {"A", "B", "C", "X", "Y", "Z"}, "XABCYABCZAB", {{"2P1", 3}, {"3P2", 2}, {"2P3", 2}}},
        // Four equal events: AA from windows 0, 1, 2 and AAA from windows 0, 1 overlap each other.
        {"overlapping", {"A"}, "AAAA", {{"2P1", 3}, {"3P2", 2}}},
        // The repeat closes the list: the last window (A B at events 4, 5) matches the first path.
        {"repeat at the end", {"A", "B", "C", "D"}, "ABCDAB", {{"2P1", 2}}},
    };
    for (const Case& k : cases) {
        Chart c = Sequence(k.types, k.order);
        TPatternSearch s;
        s.SearchAllLengths(c.types, c.events, {});
        const std::vector<Found> got = Types(s);
        ASSERT_EQ(got.size(), k.want.size()) << k.name << ": " << Names(s);
        for (size_t i = 0; i < k.want.size(); ++i) {
            EXPECT_EQ(got[i].name, k.want[i].first) << k.name;
            EXPECT_EQ(got[i].occurrences, k.want[i].second) << k.name << " " << got[i].name;
        }
    }
}

TEST(PatternSearch, RepeatAtTheVeryEndEndsAtTheLastEvent) {
    Chart c = Sequence({"A", "B", "C", "D"}, "ABCDAB");
    TPatternSearch s;
    s.SearchAllLengths(c.types, c.events, {});
    ASSERT_EQ(s.ResultOccurrences().Count(), 2);
    // Event 5 is the last: it starts at 5 x 900 s and lasts 300 s.
    EXPECT_EQ(SecondsOfDateTime(s.ResultOccurrences().Get(1)->Start), SecondsOfDateTime(kBase) + 4 * 900);
    EXPECT_EQ(SecondsOfDateTime(s.ResultOccurrences().Get(1)->End), SecondsOfDateTime(kBase) + 5 * 900 + 300);
}

TEST(PatternSearch, DurationToleranceDecidesAtTheRoundedBoundary) {
    // A(300) B A(d) B: the second A matches the root A only when 300 and d are similar; then AB repeats.
    struct Case {
        double d;
        int32_t tolerance;
        size_t patterns;
    };
    const Case cases[] = {{301, 0, 1}, {310, 0, 0}, {310, 3, 1}, {310, 2, 0}, {300.4, 0, 1}};
    for (const Case& k : cases) {
        Chart c = MakeChart({"A", "B"}, {{0, 0, 300}, {1, 900, 1200}, {0, 1800, 1800 + k.d}, {1, 2700 + k.d - 300, 3000 + k.d - 300}});
        TPatternMatchSettings m;
        m.DurationTolerance = k.tolerance;
        TPatternSearch s;
        s.SearchAllLengths(c.types, c.events, m);
        EXPECT_EQ(static_cast<size_t>(s.Result().Count()), k.patterns) << "d=" << k.d << " tol=" << k.tolerance;
    }
}

TEST(PatternSearch, IntervalToleranceAppliesBelowTheRoot) {
    // A B with a 600 s gap, then A B with a 630 s gap: 30 x 200 / 1230 = 4.9 -> 5.
    Chart c = MakeChart({"A", "B"}, {{0, 0, 300}, {1, 900, 1200}, {0, 5000, 5300}, {1, 5930, 6230}});
    for (auto [tol, found] : std::vector<std::pair<int32_t, int>>{{4, 0}, {5, 1}}) {
        TPatternMatchSettings m;
        m.IntervalTolerance = tol;
        TPatternSearch s;
        s.SearchAllLengths(c.types, c.events, m);
        EXPECT_EQ(s.Result().Count(), found) << "tolerance " << tol;
    }
}

TEST(PatternSearch, ZeroEventsAreSkippedOnlyWhenAsked) {
    // A Z0 B A Z0 B: with Z0 the patterns are A Z0, A Z0 B and Z0 B; without it only A B.
    Chart c = MakeChart({"A", "Z0", "B"}, {{0, 0, 300}, {1, 900, 1200}, {2, 1800, 2100}, {0, 4000, 4300}, {1, 4900, 5200}, {2, 5800, 6100}});
    TPatternSearch s;
    s.SearchAllLengths(c.types, c.events, {});
    ASSERT_GE(s.Result().Count(), 1);
    EXPECT_EQ(s.Result().Get(1)->Description.find("Z0") != std::string::npos, true) << Names(s);
    TPatternMatchSettings m;
    m.IgnoreZeroEvents = true;
    s.SearchAllLengths(c.types, c.events, m);
    ASSERT_EQ(s.Result().Count(), 1) << Names(s);
    EXPECT_EQ(s.Result().Get(0)->Description.find("Z0"), std::string::npos);
    EXPECT_EQ(s.Tree().EventCount(), 4);
}

TEST(PatternSearch, LevelAndAmplitudeMatching) {
    // A A with different levels and amplitudes 1 and 2 (2 x 200 / 3... |1-2| x 200 / 3 = 66.7 -> 67).
    Chart c = MakeChart({"A"}, {{0, 0, 300, 1.0L, 1}, {0, 900, 1200, 2.0L, 2}, {0, 1800, 2100, 1.0L, 1}});
    struct Case {
        bool level;
        int32_t amplitude;
        int found;
    };
    // Without conditions: AA from windows 0 and 1. Level matching: event 1 makes its own root, and
    // the pair (1,2) differs from the pair (0,1): nothing. Amplitude tolerance 50: event 1 (2) vs node
    // mean 1 differs by 67 %: nothing; 70 %: AA again.
    const Case cases[] = {{false, -1, 1}, {true, -1, 0}, {false, 50, 0}, {false, 70, 1}};
    for (const Case& k : cases) {
        TPatternMatchSettings m;
        m.LevelMatching = k.level;
        m.AmplitudeTolerance = k.amplitude;
        TPatternSearch s;
        s.SearchAllLengths(c.types, c.events, m);
        EXPECT_EQ(s.Result().Count(), k.found) << "level " << k.level << " amplitude " << k.amplitude << ": " << Names(s);
    }
}

TEST(PatternSearch, UnsortedEventsAreOrderedByStartKeepingTiesInListOrder) {
    // The literal ordering: neighbour swaps of strictly earlier starts until no swap happens.
    std::mt19937 rng(7);
    std::vector<Ev> evs;
    for (int i = 0; i < 300; ++i) {
        const double start = 60.0 * static_cast<int>(rng() % 50);  // many equal starts
        evs.push_back({static_cast<int>(rng() % 3), start, start + 30, 0, i});
    }
    Chart c = MakeChart({"A", "B", "C"}, evs);
    std::vector<Ev> reference = evs;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < reference.size(); ++i)
            if (reference[i + 1].start < reference[i].start) {
                std::swap(reference[i], reference[i + 1]);
                swapped = true;
            }
    }
    TPatternTreeSearch tree;
    tree.LoadEvents(c.types, c.events, {});
    ASSERT_EQ(tree.EventCount(), 300);
    for (size_t i = 0; i < reference.size(); ++i) EXPECT_EQ(tree.Events()[i].Level, reference[i].level) << i;
}

TEST(PatternSearch, GrowingTheTreeGivesTheSameResultAsBuildingItAgain) {
    // A strongly repeating list with loose tolerances, so patterns reach lengths past 10 and 15.
    std::mt19937 rng(11);
    std::vector<Ev> evs;
    double t = 0;
    const std::string motif = "ABCABDABCABE";
    for (int rep = 0; rep < 12; ++rep)
        for (char ch : motif) {
            const double d = 300 + static_cast<int>(rng() % 20);
            evs.push_back({ch - 'A', t, t + d, static_cast<long double>(rng() % 5)});
            t += d + 600 + static_cast<int>(rng() % 60);
        }
    for (int i = 0; i < 40; ++i) {  // a random tail
        const double d = 100 + static_cast<int>(rng() % 400);
        evs.push_back({static_cast<int>(rng() % 5), t, t + d});
        t += d + static_cast<int>(rng() % 900);
    }
    Chart c = MakeChart({"A", "B", "C", "D", "E"}, evs);
    TPatternMatchSettings m;
    m.DurationTolerance = 10;
    m.IntervalTolerance = 10;
    TPatternSearch grown;
    const int32_t depth = grown.SearchAllLengths(c.types, c.events, m);
    ASSERT_GT(depth, 15);  // the loop went round several times
    TPatternSearch scratch;
    scratch.Search(c.types, c.events, depth, m);
    ASSERT_EQ(grown.Result().Count(), scratch.Result().Count());
    ASSERT_GT(grown.Result().Count(), 20);
    for (int32_t i = 0; i < grown.Result().Count(); ++i) {
        const TPatternDefinition& a = *grown.Result().Get(i);
        const TPatternDefinition& b = *scratch.Result().Get(i);
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.Id, b.Id) << a.Name;
        EXPECT_EQ(a.Description, b.Description);
        EXPECT_EQ(a.Occurrences, b.Occurrences);
        EXPECT_EQ(a.MeanGap, b.MeanGap);
        EXPECT_EQ(a.GapDeviation, b.GapDeviation);
    }
    ASSERT_EQ(grown.ResultOccurrences().Count(), scratch.ResultOccurrences().Count());
    for (int32_t i = 0; i < grown.ResultOccurrences().Count(); ++i) {
        EXPECT_EQ(grown.ResultOccurrences().Get(i)->Type, scratch.ResultOccurrences().Get(i)->Type);
        EXPECT_EQ(grown.ResultOccurrences().Get(i)->Start, scratch.ResultOccurrences().Get(i)->Start);
        EXPECT_EQ(grown.ResultOccurrences().Get(i)->End, scratch.ResultOccurrences().Get(i)->End);
    }
    // Node ids of a build from scratch run in creation order: window by window, depth by depth.
    EXPECT_EQ(grown.Tree().NodeCount(), scratch.Tree().NodeCount());
}

TEST(PatternSearch, BadInputGivesAClearErrorOrAnEmptyResult) {
    Chart empty = MakeChart({"A"}, {});
    TPatternSearch s;
    s.SearchAllLengths(empty.types, empty.events, {});
    EXPECT_EQ(s.Result().Count(), 0);
    EXPECT_EQ(ResultsGridRows(s).size(), 0u);

    Chart missing = MakeChart({"A"}, {{0, 0, 10}, {3, 20, 30}});
    try {
        s.SearchAllLengths(missing.types, missing.events, {});
        FAIL() << "an event of a type that does not exist was accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Event 2 refers to event type 3, which the chart does not have");
    }
}

TEST(PatternSearch, PeriodicListUnderWideTolerancesStopsAtTheLimitInsteadOfExhaustingMemory) {
    Chart c = Sequence({"A"}, std::string(400, 'A'));
    TPatternSearch s;
    s.Tree().SetLimits(1'000'000, 20'000);
    EXPECT_THROW(s.SearchAllLengths(c.types, c.events, {}), Error);
}

// --- Filter, statistics, similar patterns ---

std::unique_ptr<TPatternDefinition> Type(int32_t id, const std::string& name, int32_t length, int64_t occ, int64_t total = 0,
                                         int64_t deviation = 0) {
    auto d = std::make_unique<TPatternDefinition>();
    d->Id = id;
    d->Name = name;
    d->Length = length;
    d->Occurrences = occ;
    d->TotalDuration = total;
    d->GapDeviation = deviation;
    return d;
}

std::unique_ptr<TPatternData> Occ(int32_t id, double startMin, double endMin) {
    auto p = std::make_unique<TPatternData>();
    p->Type = id;
    p->Start = kBase + startMin / 1440;
    p->End = kBase + endMin / 1440;
    return p;
}

TEST(PatternStatistics, RecalculatedFromTheOccurrences) {
    tPatternDefinitionWriteList types;
    types.Add(Type(4, "2P1", 2, 0));
    types.Add(Type(9, "2P2", 2, 0));
    tPatternDataWriteList occ;
    // Durations 10, 20 and 40 minutes: total 70, mean trunc(23.3) = 23, deviation
    // trunc(sqrt(((10-23)^2 + (20-23)^2 + (40-23)^2) / 3)) = trunc(sqrt(467/3)) = trunc(12.47) = 12.
    occ.Add(Occ(4, 0, 10));
    occ.Add(Occ(4, 100, 120));
    occ.Add(Occ(4, 200, 240));
    TPatternSearch::RecalculateStatistics(types, occ);
    EXPECT_EQ(types.Get(0)->Occurrences, 3);
    EXPECT_EQ(types.Get(0)->TotalDuration, 70);
    EXPECT_EQ(types.Get(0)->MeanDuration, 23);
    EXPECT_EQ(types.Get(0)->DurationDeviation, 12);
    EXPECT_EQ(types.Get(1)->Occurrences, 0);  // none: all four are 0
    EXPECT_EQ(types.Get(1)->TotalDuration, 0);
}

TEST(PatternSimilar, OverlappingOccurrencesOfOneTypeKeepTheLongerSpan) {
    tPatternDataWriteList occ;
    occ.Add(Occ(1, 0, 10));    // overlapped by the longer [5, 30]
    occ.Add(Occ(1, 5, 30));
    occ.Add(Occ(2, 6, 8));     // another type: untouched
    occ.Add(Occ(1, 40, 50));
    TPatternSearch::RemoveOverlappingOccurrences(occ);
    ASSERT_EQ(occ.Count(), 3);
    EXPECT_DOUBLE_EQ(occ.Get(0)->Start, kBase + 5.0 / 1440);
    EXPECT_EQ(occ.Get(1)->Type, 2);
    EXPECT_DOUBLE_EQ(occ.Get(2)->Start, kBase + 40.0 / 1440);

    // A marked occurrence still marks later ones in the same pass: [0,100] is marked by the longer
    // [10,200] but first... P = [0,100] vs Q = [10, 200]: P shorter -> P marked; P vs [20,30]: P
    // longer -> [20,30] marked too.
    tPatternDataWriteList chain;
    chain.Add(Occ(1, 0, 100));
    chain.Add(Occ(1, 10, 200));
    chain.Add(Occ(1, 20, 30));
    TPatternSearch::RemoveOverlappingOccurrences(chain);
    ASSERT_EQ(chain.Count(), 1);
    EXPECT_DOUBLE_EQ(chain.Get(0)->Start, kBase + 10.0 / 1440);
}

TEST(PatternSimilar, CoveredTypesAreRemovedByTheThreeRules) {
    // Rule 1: equal occurrences, different totals, aligned by start or end: the smaller total goes.
    {
        tPatternDefinitionWriteList types;
        types.Add(Type(0, "2P1", 2, 0));
        types.Add(Type(1, "3P2", 3, 0));
        tPatternDataWriteList occ;
        occ.Add(Occ(0, 0, 10));
        occ.Add(Occ(1, 0, 20));
        occ.Add(Occ(0, 100, 110));
        occ.Add(Occ(1, 100, 120));
        TPatternSearch::RemoveSimilarPatterns(types, occ);
        ASSERT_EQ(types.Count(), 1);
        EXPECT_EQ(types.Get(0)->Name, "3P2");
        EXPECT_EQ(occ.Count(), 2);
        EXPECT_EQ(types.Get(0)->Occurrences, 2);
        EXPECT_EQ(types.Get(0)->TotalDuration, 40);
    }
    // Rule 2: equal occurrences and totals, same starts: the smaller number before "P" goes.
    {
        tPatternDefinitionWriteList types;
        types.Add(Type(0, "3P1", 3, 0));
        types.Add(Type(1, "2P2", 2, 0));
        tPatternDataWriteList occ;
        occ.Add(Occ(0, 0, 10));
        occ.Add(Occ(1, 0, 10));
        occ.Add(Occ(0, 100, 110));
        occ.Add(Occ(1, 100, 110));
        TPatternSearch::RemoveSimilarPatterns(types, occ);
        ASSERT_EQ(types.Count(), 1);
        EXPECT_EQ(types.Get(0)->Name, "3P1");
    }
    // Not aligned: both stay.
    {
        tPatternDefinitionWriteList types;
        types.Add(Type(0, "2P1", 2, 0));
        types.Add(Type(1, "2P2", 2, 0));
        tPatternDataWriteList occ;
        occ.Add(Occ(0, 0, 10));
        occ.Add(Occ(1, 20, 30));
        occ.Add(Occ(0, 100, 110));
        occ.Add(Occ(1, 120, 130));
        TPatternSearch::RemoveSimilarPatterns(types, occ);
        EXPECT_EQ(types.Count(), 2);
        EXPECT_EQ(occ.Count(), 4);
    }
    // A type left with one occurrence after the overlap removal goes with it.
    {
        tPatternDefinitionWriteList types;
        types.Add(Type(0, "2P1", 2, 0));
        tPatternDataWriteList occ;
        occ.Add(Occ(0, 0, 10));
        occ.Add(Occ(0, 5, 12));
        TPatternSearch::RemoveSimilarPatterns(types, occ);
        EXPECT_EQ(types.Count(), 0);
        EXPECT_EQ(occ.Count(), 0);
    }
}

TEST(PatternFilter, BoundsLimitAndStableWeighting) {
    // Four events repeating twice give types of lengths 2..4; the filter works on the full result.
    Chart c = Sequence({"A", "B"}, "ABABAB");
    TPatternSearch s;
    s.SearchAllLengths(c.types, c.events, {});
    TPatternSelectionFilter f;
    f.MinLength = 3;
    f.MaxLength = 3;
    s.Filter(f);
    ASSERT_EQ(s.Selection().Count(), 2);
    EXPECT_EQ(s.Selection().Get(0)->Name, "3P2");
    EXPECT_EQ(s.Selection().Get(1)->Name, "3P5");
    EXPECT_EQ(s.SelectionOccurrences().Count(), 4);

    f = {};
    f.OccurrencesOn = true;
    f.MinOccurrences = 3;
    f.MaxOccurrences = 10;
    s.Filter(f);
    ASSERT_EQ(s.Selection().Count(), 1);
    EXPECT_EQ(s.Selection().Get(0)->Name, "2P1");

    // One per length, weighted by occurrences: length 4: 4P3; length 3: 3P2 and 3P5 tie on every key
    // (2 occurrences, total 0) and keep their order; length 2: 2P1 (3 occurrences) before 2P4.
    f = {};
    f.LimitOn = true;
    f.Limit = 1;
    s.Filter(f);
    std::string names;
    for (const auto& d : s.Selection()) names += d->Name + " ";
    EXPECT_EQ(names, "4P3 3P2 2P1 ");

    // Without weighting no sort: runs of equal length in extraction order (2,3,4,2,3), each run
    // of one, so nothing is dropped.
    f.Weighting = TPatternWeighting::None;
    s.Filter(f);
    EXPECT_EQ(s.Selection().Count(), 5);
}

TEST(PatternStatistics, PerLengthRowsAndResultsGrid) {
    Chart c = Sequence({"A", "B"}, "ABABAB");
    TPatternSearch s;
    RunPatternSearch(s, c.types, c.events, {}, {});
    // Length 2: AB (3) and BA (2): 2 patterns, max 3, total 5, average 2.5 -> "2.5"; deviations 0.
    const auto rows = ResultsGridRows(s);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (TPatternGridRow{" 4", " 1", " 2", " 2.0", " 2", " 0", " 0"}));
    EXPECT_EQ(rows[1], (TPatternGridRow{" 3", " 2", " 2", " 2.0", " 4", " 0", " 0"}));
    EXPECT_EQ(rows[2], (TPatternGridRow{" 2", " 2", " 3", " 2.5", " 5", " 0", " 0"}));
    EXPECT_EQ(s.LengthRows().size(), 10u);
    EXPECT_EQ(s.LengthRows()[0].MinGapDeviation, -1);  // no patterns of length 1
    EXPECT_EQ(PatternPageCount(25, 10), 3);
    EXPECT_EQ(PatternPageCount(0, 10), 0);
}

TEST(PatternDialog, ToleranceValidationInTheDialogsOrder) {
    EXPECT_EQ(ValidateToleranceTexts("0", "0"), "");
    EXPECT_EQ(ValidateToleranceTexts("x", "y"), DurationToleranceNotNumeric);
    EXPECT_EQ(ValidateToleranceTexts("5", "1e2"), IntervalToleranceNotNumeric);
    EXPECT_EQ(ValidateToleranceTexts("101", "5"), DurationToleranceOutOfRange);
    EXPECT_EQ(ValidateToleranceTexts("-1", "5"), DurationToleranceOutOfRange);
    EXPECT_EQ(ValidateToleranceTexts("5", "200"), IntervalToleranceOutOfRange);
    try {
        ValidateToleranceTexts("5.5", "0");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "'5.5' is not a valid integer value");
    }
}

} // namespace
}  // namespace pattern_search_test_file
} // namespace ws
