// The ordered pattern list, the pattern operations (intersection, overlap, union, filter, amplitude)
// and pattern editing. Spans are in minutes after an arbitrary base day; expected results follow the
// worked edge cases by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "patterns/ordered_pattern_list.h"
#include "patterns/pattern_editing.h"
#include "patterns/pattern_operation.h"

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace ws {
namespace pattern_operation_test_file {
namespace {

constexpr double kBase = 45000.0;
// Times are held in days, so minutes are divided by 1440; for example, M(10) = 45000 + 10 / 1440.
double M(double minutes) { return kBase + minutes / 1440.0; }
// Rounds to a thousandth of a minute so that floating-point error from the day conversion does not
// break exact comparisons such as 10.5.
double Minutes(double t) { return std::round((t - kBase) * 1440.0 * 1000) / 1000; }

using Spans = std::vector<std::pair<double, double>>;

// Spans are returned in the chart's pattern list order, which the tests rely on when comparing
// whole vectors.
Spans SpansOfType(const TPatternDocument& c, int32_t type) {
    Spans s;
    for (const auto& p : c.PatternList())
        if (p->Type == type) s.emplace_back(Minutes(p->Start), Minutes(p->End));
    return s;
}

// A pattern chart with the given types, each with its spans (minutes) and hits.
std::unique_ptr<TPatternChartData> Chart(const std::vector<Spans>& types, const std::vector<std::vector<double>>& hits = {}) {
    // When hits is given it must hold a value for every span of every type; otherwise each
    // occurrence gets a hit of 50.
    auto c = std::make_unique<TPatternChartData>();
    c->AddSignal(std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt)));
    for (int k = 0; k <= 600; ++k) c->AppendPoint(k + 1, M(k), k % 50);
    for (size_t t = 0; t < types.size(); ++t) {
        // Type t is named 'A' + t and has Id t, so the 300-type chart further down has Ids 0..299.
        c->AddPatternDefinition(std::string(1, static_cast<char>('A' + t)), "", "", static_cast<int32_t>(t), 0);
        for (size_t i = 0; i < types[t].size(); ++i)
            c->AppendPattern(static_cast<int32_t>(t), M(types[t][i].first), M(types[t][i].second),
                             hits.empty() ? 50.0L : static_cast<long double>(hits[t][i]));
    }
    return c;
}

// --- Ordered list ---

TEST(OrderedPatternList, UnionModesOnTheWorkedSpans) {
    // A = [0,10], B = [5,25]: merging gives [0,25]; by priority (duration, long) only B's [5,25].
    TPatternData a, b;
    a.Start = M(0), a.End = M(10);
    b.Start = M(5), b.End = M(25);
    {
        // In Merge mode the first PopBest returns the union [0, 25] through s and e, and the list
        // is then spent.
        tOrderedPatternList l(2, tOrderedPatternList::Merge, PriorityComparitor(TPriorityPrimary::Duration, true));
        l.Insert(&a);
        l.Insert(&b);
        double s, e;
        ASSERT_NE(l.PopBest(s, e), nullptr);
        EXPECT_EQ(Minutes(s), 0);
        EXPECT_EQ(Minutes(e), 25);
        EXPECT_EQ(l.PopBest(s, e), nullptr);
        // Inserting after popping throws.
        EXPECT_THROW(l.Insert(&a), Error);
    }
    {
        // With the long duration first, B (20 min) is taken first, and taking it removes the
        // overlapping A.
        tOrderedPatternList l(2, tOrderedPatternList::RemoveOverlaps, PriorityComparitor(TPriorityPrimary::Duration, true));
        l.Insert(&a);
        l.Insert(&b);
        double s, e;
        EXPECT_EQ(l.PopBest(s, e), &b);
        EXPECT_EQ(l.PopBest(s, e), nullptr);
    }
    {   // "Short" takes A first, which removes B.
        tOrderedPatternList l(2, tOrderedPatternList::RemoveOverlaps, PriorityComparitor(TPriorityPrimary::Duration, false));
        l.Insert(&a);
        l.Insert(&b);
        double s, e;
        EXPECT_EQ(l.PopBest(s, e), &a);
        EXPECT_EQ(l.PopBest(s, e), nullptr);
    }
}

TEST(OrderedPatternList, TouchingSpansMergeButDoNotRemoveEachOther) {
    TPatternData a, b;
    a.Start = M(0), a.End = M(10);
    b.Start = M(10), b.End = M(20);
    // [0,10] and [10,20] touch at minute 10, so merging gives one 20-minute span.
    tOrderedPatternList merge(1, tOrderedPatternList::Merge, PriorityComparitor(TPriorityPrimary::Duration, true));
    merge.Insert(&a);
    merge.Insert(&b);
    double s, e;
    ASSERT_NE(merge.PopBest(s, e), nullptr);
    EXPECT_EQ(Minutes(e) - Minutes(s), 20);
    EXPECT_EQ(merge.PopBest(s, e), nullptr);
    // Touching spans do not count as overlapping here, so both are returned.
    tOrderedPatternList keep(1, tOrderedPatternList::RemoveOverlaps, PriorityComparitor(TPriorityPrimary::Duration, true));
    keep.Insert(&a);
    keep.Insert(&b);
    // Equal durations: the one inserted first comes first.
    EXPECT_EQ(keep.PopBest(s, e), &a);
    EXPECT_EQ(keep.PopBest(s, e), &b);
}

TEST(OrderedPatternList, HitComparisonRanksNumbersAboveNaNAndPatternsAboveEvents) {
    TPatternData high, low, nan;
    TEventData event;
    high.SetHit(90);
    low.SetHit(80);
    nan.Hit = TExtended::NaN();
    // ComparePatternHit returns 1, −1 or 0; a number outranks NaN, two NaNs are equal, and a
    // pattern outranks a plain event.
    EXPECT_EQ(ComparePatternHit(high, low), 1);
    EXPECT_EQ(ComparePatternHit(low, high), -1);
    EXPECT_EQ(ComparePatternHit(low, nan), 1);
    EXPECT_EQ(ComparePatternHit(nan, nan), 0);
    EXPECT_EQ(ComparePatternHit(low, event), 1);
    EXPECT_EQ(ComparePatternHit(event, event), 0);
    TPatternData almost;
    almost.SetHit(90.0L + 1e-16L);
    // 1e-16 relative to 90 is below the comparison's resolution, so the two hits count as equal.
    EXPECT_EQ(ComparePatternHit(high, almost), 0);  // within the relative resolution
}

// --- Combine ---

TEST(PatternOperation, IntersectionOfTheWorkedSpans) {
    // A's [0,10] is paired with each of B's spans: [5,15] gives [5,10] and [8,20] gives [8,10].
    EXPECT_EQ(IntersectSpans({{{0, 10}}, {{5, 15}, {8, 20}}}), (Spans{{5, 10}, {8, 10}}));
    auto c = Chart({{{0, 10}}, {{5, 15}, {8, 20}}});
    TCombineSettings s;
    s.Name = "AB";
    // The return value is the number of new occurrences; the new type gets the next Id, 2.
    EXPECT_EQ(CombineTypes(*c, {0, 1}, s), 2);
    ASSERT_EQ(c->PatternDefinitionCount(), 3);
    const TPatternDefinition& r = *c->PatternDefinition(2);
    EXPECT_EQ(r.Id, 2);
    EXPECT_EQ(r.Description, "");
    EXPECT_EQ(r.Color, 0xFF0000);
    // Composition texts: B's in front of A's, each from its first occurrence (600 s, 600 s).
    EXPECT_EQ(r.MixText, "B;600;A;600;");
    EXPECT_EQ(SpansOfType(*c, 2), (Spans{{5, 10}, {8, 10}}));
    // Patterns 0..2 are the originals, so index 3 is the first new one; its amplitude is NaN.
    EXPECT_TRUE(std::isnan(c->Pattern(3)->AmplitudeValue()));
}

TEST(PatternOperation, OverlapQualifiesOnlyOccurrencesMetByEveryOtherType) {
    // A = {[0,10], [30,40]}, B = {[5,15]}: A's [0,10] and B's [5,15] qualify, [30,40] does not.
    auto merged = Chart({{{0, 10}, {30, 40}}, {{5, 15}}});
    TCombineSettings s;
    s.Operation = TCombineOperation::Overlap;
    s.Name = "AND";
    s.ByPriority = false;
    EXPECT_EQ(CombineTypes(*merged, {0, 1}, s), 1);
    EXPECT_EQ(merged->PatternDefinition(2)->Description, "AND");
    // Without priority, A's [0,10] and B's [5,15] merge into [0,15]; A's [30,40] meets no B
    // occurrence and is left out.
    EXPECT_EQ(SpansOfType(*merged, 2), (Spans{{0, 15}}));

    // By priority, hit first: B (hit 70) beats A's [0,10] (hit 60).
    auto priority = Chart({{{0, 10}, {30, 40}}, {{5, 15}}}, {{60, 99}, {70}});
    s.ByPriority = true;
    s.Primary = TPriorityPrimary::Hit;
    // With hit as the priority, B's 70 beats A's 60 and B's span is kept whole, carrying its hit.
    EXPECT_EQ(CombineTypes(*priority, {0, 1}, s), 1);
    EXPECT_EQ(SpansOfType(*priority, 2), (Spans{{5, 15}}));
    EXPECT_EQ(static_cast<double>(priority->Pattern(3)->HitValue()), 70.0);
}

TEST(PatternOperation, CombineValidation) {
    auto c = Chart({{{0, 10}}, {{5, 15}}});
    TCombineSettings s;
    s.Operation = TCombineOperation::Union;
    struct Case {
        std::string name;
        std::vector<int32_t> checked;
        const char* message;
    };
    // The cases cover an empty name, a name already used by type A, and a single checked type,
    // each expected to throw its own message.
    const Case cases[] = {{"", {0, 1}, NoNameMessage}, {"A", {0, 1}, TypeNameExistsMessage}, {"U", {0}, AtLeastTwoTypesMessage}};
    for (const Case& k : cases) {
        s.Name = k.name;
        try {
            CombineTypes(*c, k.checked, s);
            ADD_FAILURE() << k.message;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
    }
    // None of the failing calls changed the chart.
    EXPECT_EQ(c->PatternDefinitionCount(), 2);  // nothing changed
    EXPECT_EQ(c->PatternCount(), 2);
}

TEST(PatternOperation, TypesAbove255TakePart) {
    // Only types 256 and 299 have occurrences, so the new type gets Id 300.
    std::vector<Spans> types(300);
    types[256] = {{0, 10}};
    types[299] = {{20, 30}};
    auto c = Chart(types);
    TCombineSettings s;
    s.Operation = TCombineOperation::Union;
    s.Name = "Union of 256 and 299";
    EXPECT_EQ(CombineTypes(*c, {256, 299}, s), 2);
    EXPECT_EQ(SpansOfType(*c, 300), (Spans{{0, 10}, {20, 30}}));
}

// --- Filter ---

TEST(PatternOperation, GroupingMergesCloseOccurrencesInTwoPasses) {
    struct Case {
        const char* what;
        Spans spans;
        int64_t n;
        Spans want;
    };
    const Case cases[] = {
        {"30 s apart, N = 60 s", {{0, 10}, {10.5, 20}}, 60, {{0, 20}}},
        {"30 s apart, N = 0", {{0, 10}, {10.5, 20}}, 0, {{0, 10}, {10.5, 20}}},
        {"overlapping, N = 0", {{0, 10}, {5, 20}}, 0, {{0, 20}}},
        // Pass two: two 3-hour occurrences 90 minutes apart merge.
        {"pass two", {{0, 180}, {270, 450}}, 0, {{0, 450}}},
    };
    for (const Case& k : cases) {
        auto c = Chart({k.spans});
        TFilterSettings f;
        f.CombineOccurrences = true;
        // 10.5 − 10 = 0.5 min = 30 s of gap: within 60 s the occurrences merge, while at N = 0
        // only overlapping ones do.
        f.GroupingSeconds = k.n;
        FilterTypes(*c, {0}, f);
        EXPECT_EQ(SpansOfType(*c, 0), k.want) << k.what;
    }
}

TEST(PatternOperation, FilterBoundsInPlaceAndToANewType) {
    // Hits are 95, 40 and 80; amplitudes are then set to 5, 50 and NaN.
    auto c = Chart({{{0, 10}, {20, 25}, {40, 70}}}, {{95, 40, 80}});
    c->Pattern(0)->SetAmplitude(5);
    c->Pattern(1)->SetAmplitude(50);
    c->Pattern(2)->Amplitude = TExtended::NaN();
    // To a new type: amplitude 0..10 keeps only the first (the NaN amplitude fails).
    TFilterSettings f;
    f.ToNewType = true;
    f.NewName = "Low";
    f.AmplitudeOn = true;
    // Only the maximum is set, so 5 passes while 50 and NaN fail.
    f.MaxAmplitude = 10;
    FilterTypes(*c, {0}, f);
    ASSERT_EQ(c->PatternDefinitionCount(), 2);
    EXPECT_EQ(c->PatternDefinition(1)->Description, "Filter");
    EXPECT_EQ(c->PatternDefinition(1)->Color, 0x00FFFF);
    EXPECT_EQ(SpansOfType(*c, 1), (Spans{{0, 10}}));
    // The filtered type keeps all three occurrences.
    EXPECT_EQ(SpansOfType(*c, 0).size(), 3u);  // the filtered type is untouched

    // In place: hit 50..100 and duration 300..3600 s drop [20,25] (hit 40, 300 s) ... and keep the rest.
    TFilterSettings g;
    g.HitOn = true;
    g.MinHit = 50;
    g.MaxHit = 100;
    g.DurationOn = true;
    g.MinDuration = 300;
    g.MaxDuration = 3600;
    // [0,10] is 600 s with hit 95 and [40,70] is 1800 s with hit 80, so both pass; [20,25] fails
    // on its hit of 40.
    FilterTypes(*c, {0}, g);
    EXPECT_EQ(SpansOfType(*c, 0), (Spans{{0, 10}, {40, 70}}));

    TFilterSettings two;
    two.ToNewType = true;
    two.NewName = "X";
    try {
        // Filtering to a new type accepts exactly one selected type, and an empty selection throws
        // as well.
        FilterTypes(*c, {0, 1}, two);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "When filtering to a new type\nonly a single type can be selected");
    }
    EXPECT_THROW(FilterTypes(*c, {}, g), Error);
}

TEST(PatternOperation, AmplitudesFromASignalCountTheOccurrencesOutsideIt) {
    auto c = Chart({{{0, 10}, {590, 700}}});
    std::vector<SignalPoint> signal;
    // The signal's value at minute k is 2k, so [0,10] spans 20 − 0 = 20.
    for (int k = 0; k <= 600; ++k) signal.push_back(MakePoint(k, k * 2.0, M(k)));
    // The signal ends at minute 600, so [590, 700] is counted as outside and the return value is
    // 1.
    EXPECT_EQ(RecomputeAmplitudes(*c, {0}, signal), 1);  // [590, 700] runs past the last point
    EXPECT_EQ(static_cast<double>(c->Pattern(0)->AmplitudeValue()), 20.0);
    EXPECT_EQ(OutsideSeriesMessage(1), "There were 1 occurrences outside selected series");
}

TEST(PatternOperation, OccurrencesOfMissingTypesAreReported) {
    auto c = Chart({{{0, 10}}});
    c->AppendPattern(4, M(0), M(1), 0);
    try {
        CheckOccurrenceTypes(*c);
        FAIL();
    } catch (const Error& e) {
        // The message counts occurrences from 1, so the second occurrence is reported as 2.
        EXPECT_STREQ(e.what(), "Pattern occurrence 2 refers to type 4, which the chart does not have");
    }
}

// --- Editing ---

TEST(PatternEditing, DeletingTypeZeroRenumbersTypesAndOccurrences) {
    auto c = Chart({{{0, 10}}, {{20, 30}}, {{40, 50}, {60, 70}}});
    EXPECT_EQ(DeletePatternTypeQuestion(*c, 0), "Delete pattern type: A");
    // Removing type 0 shifts B to Id 0 and C to Id 1, and C's occurrences follow it to type 1.
    DeletePatternType(*c, 0);
    ASSERT_EQ(c->PatternDefinitionCount(), 2);
    EXPECT_EQ(c->PatternDefinition(0)->Name, "B");
    EXPECT_EQ(c->PatternDefinition(0)->Id, 0);
    EXPECT_EQ(c->PatternDefinition(1)->Id, 1);
    EXPECT_EQ(SpansOfType(*c, 1), (Spans{{40, 50}, {60, 70}}));
    const auto& h = c->OperationHistory();
    ASSERT_GE(h.size(), 2u);
    // The removal is recorded as a 66-character '-' rule followed by the removal entry.
    EXPECT_EQ(h[h.size() - 2].Text, std::string(66, '-'));
    EXPECT_EQ(h.back().Text, "Removed pattern definition \"A\"");
    EXPECT_EQ(h.back().Source, "Unsaved");
}

TEST(PatternEditing, ManualOccurrenceRemovesTheOverlappingOnesAfterOneQuestion) {
    auto c = Chart({{{0, 10}, {15, 25}, {100, 110}}});
    int asked = 0;
    // Duration of the type's last occurrence (10 min) at cursor 5: overlaps [0,10] and [15,25]? [5,15]
    // meets [0,10] and, touching only, not [15,25]: start 15 < 15 fails. Cursor 8: [8,18] meets both.
    EXPECT_TRUE(AddManualOccurrence(*c, 0, std::nullopt, M(8), [&] { return ++asked, true; }));
    EXPECT_EQ(asked, 1);
    // The new occurrence is appended after the ones that remain.
    EXPECT_EQ(SpansOfType(*c, 0), (Spans{{100, 110}, {8, 18}}));
    EXPECT_EQ(c->OperationHistory().back().Text, "Added manual occurence to \"A\" and removed 2 overlapping occurences");
    // Cancel leaves the chart unchanged.
    EXPECT_FALSE(AddManualOccurrence(*c, 0, std::nullopt, M(105), [] { return false; }));
    EXPECT_EQ(c->PatternCount(), 2);
    // A type without occurrences and components adds nothing.
    c->AddPatternDefinition("Empty", "", "", 1, 0);
    // With no occurrence and no composition text, there is no duration to use, so nothing is
    // added.
    EXPECT_FALSE(AddManualOccurrence(*c, 1, std::nullopt, M(300), [] { return true; }));
    // A component's duration: "X;120;" is two minutes.
    c->AddPatternDefinition("Mix", "", "X;120;", 2, 0);
    // Passing component 0 takes the duration from the composition text: 120 s, which gives [300,
    // 302].
    EXPECT_TRUE(AddManualOccurrence(*c, 2, 0, M(300), [] { return true; }));
    EXPECT_EQ(SpansOfType(*c, 2), (Spans{{300, 302}}));
    EXPECT_TRUE(RemovePatternOccurrence(*c, 0));
    EXPECT_EQ(c->OperationHistory().back().Text, "Removed occurence from \"A\"");
    // Index 99 is past the last occurrence, so nothing is removed and the call returns false.
    EXPECT_FALSE(RemovePatternOccurrence(*c, 99));
}

TEST(PatternEditing, RenamingWritesAnEntryOnlyWhenTheNameChanges) {
    auto c = Chart({{{0, 10}}});
    const size_t before = c->OperationHistory().size();
    // The name is unchanged, so false is returned and no entry is written, yet the new color is
    // still stored.
    EXPECT_FALSE(EditPatternType(*c, 0, "A", "new text", 0x123456));
    EXPECT_EQ(c->OperationHistory().size(), before);
    EXPECT_EQ(c->PatternDefinition(0)->Color, 0x123456);
    EXPECT_TRUE(EditPatternType(*c, 0, "Dive", "", 0));
    EXPECT_EQ(c->OperationHistory().back().Text, "Pattern definition name changed from \"A\" to \"Dive\"");
}

TEST(PatternEditing, MultiPatternChartFromTwoChartsNumbersTheTypes) {
    auto a = Chart({{{0, 10}}, {{20, 30}}, {{40, 50}}});
    auto b = Chart({{{5, 15}}, {{25, 35}}});
    a->SetFileName("/p/A.PSX");
    b->SetFileName("/p/B.PSX");
    TWavesifterProject* project = reinterpret_cast<TWavesifterProject*>(a.get());  // only compared, never used
    // A null project makes the combination throw.
    EXPECT_THROW(CombinePatternCharts({a.get(), b.get()}, nullptr, "/p"), Error);
    auto m = CombinePatternCharts({a.get(), b.get()}, project, "/p");
    ASSERT_EQ(m->PatternDefinitionCount(), 5);
    // The second chart's types get a "2 " prefix and follow the first chart's three, which makes
    // them Ids 3 and 4.
    EXPECT_EQ(m->PatternDefinition(3)->Name, "2 A");
    EXPECT_EQ(m->PatternDefinition(4)->Id, 4);
    // Each source chart contributes its one signal definition.
    EXPECT_EQ(m->DefinitionCount(), 2);
    EXPECT_EQ(SpansOfType(*m, 4), (Spans{{25, 35}}));
    const auto& h = m->OperationHistory();
    ASSERT_EQ(h.size(), 5u);
    EXPECT_EQ(h[0].Text, "Created multi pattern graph");
    EXPECT_EQ(h[4].Text, "B.PSX");
    EXPECT_EQ(h[4].Code, "CMPX");
    // The entry's source joins the directory and "UnSaved" with a backslash.
    EXPECT_EQ(h[4].Source, "/p\\UnSaved");
}

} // namespace
}  // namespace pattern_operation_test_file
} // namespace ws
