// Pattern operations called directly, on the alternating event chart A B A B A B (events of 300 s
// every 900 s) and on the pattern chart its search gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/pattern_operation.h"
#include "app/pattern_search.h"
#include "charts/event_signal_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

// At turns a second offset into a day number past kBase, e.g. At(900) = 45000 + 900 / 86400 ≈
// 45000.0104.
constexpr double kBase = 45000.0;
double At(double seconds) { return kBase + seconds / 86400.0; }

// SetUp writes the event chart a.ESX, then runs the pattern search on it to write p.PSX, so every
// test has both an event chart and the pattern chart derived from it.
class PatternOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSignalEventChartData c;
        c.AddSignal(std::make_unique<TSignalDefinition>(
            SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt)));
        // 101 signal points, one per minute, covering 0 to 6000 s; the events end at 4800 s, so
        // all of them fall inside the signal.
        for (int k = 0; k <= 100; ++k) c.AppendPoint(k + 1, At(60.0 * k), k);
        c.AddEventDefinition("A", "Celsius", 0, 0);
        c.AddEventDefinition("B", "Celsius", 1, 0);
        // i % 2 alternates type 0 (A) and type 1 (B): A at 0–300 s, B at 900–1200 s, and so on up
        // to B at 4500–4800 s.
        for (int i = 0; i < 6; ++i) c.AppendEvent(i % 2, At(900.0 * i), At(900.0 * i + 300), 0, 1);
        c.SetFileName(events_);
        c.Save();
        TPatternSearchRequest search;
        search.Chart = events_;
        search.DataRoot = dir_.path();
        search.Output = patterns_;
        // The search reads and writes inside the temporary directory and uses it as the data root.
        RunEventPatternSearch(search);
    }
    // Every request defaults to out.chart, the path the bad-request test checks stays absent.
    TPatternOperationRequest Request(const std::filesystem::path& chart, TPatternOperationKind operation) const {
        TPatternOperationRequest r;
        r.Chart = chart;
        r.Operation = operation;
        r.Output = dir_.path() / "out.chart";
        return r;
    }
    wstest::TempDir dir_{"app-pattern-operation"};
    std::filesystem::path events_ = dir_.path() / "a.ESX";
    std::filesystem::path patterns_ = dir_.path() / "p.PSX";
};

TEST_F(PatternOperationTest, CombinesAndFiltersTypes) {
    struct Case {
        const char* name;
        bool onPatterns;
        TPatternOperationKind operation;
        std::vector<std::string> types;
        int32_t typesAfter, count, change;
    };
    // The pattern chart has 5 types with 11 occurrences. Its two-event types are AB (0-1200,
    // 1800-3000, 3600-4800 s) and BA (900-2100, 2700-3900 s): merged, all five windows touch or
    // overlap one another, one span from 0 to 4800 s.
    // The event chart has 2 types with 6 events; A and B never overlap: their intersection is empty,
    // their union as one new type holds all six.
    const Case cases[] = {
        {"union of AB and BA", true, TPatternOperationKind::Union, {"2P1", "2P4"}, 6, 12, 1},
        {"union of A and B", false, TPatternOperationKind::Union, {"A", "B"}, 3, 12, 6},
        {"intersection of A and B", false, TPatternOperationKind::Intersection, {"0", "1"}, 3, 6, 0},
    };
    // Traced from the table: on the pattern chart, 5 types plus the new "All" make 6, and 11
    // occurrences plus the one merged span make 12. On the event chart, the union adds a third
    // type holding all 6 events (12 in total, change 6). The intersection also adds a type (3) but
    // with nothing in it, so count 6 and change 0.
    for (const Case& c : cases) {
        TPatternOperationRequest r = Request(c.onPatterns ? patterns_ : events_, c.operation);
        r.Types = c.types;
        r.Name = "All";
        r.CombineAdjacent = true;
        // Each case writes its own file, with the extension matching the chart it came from, so
        // every output can be checked after the loop.
        r.Output = dir_.path() / (std::string(c.name) + (c.onPatterns ? ".PSX" : ".ESX"));
        const TPatternOperationResult result = RunPatternOperation(r);
        EXPECT_EQ(result.Types, c.typesAfter) << c.name;
        EXPECT_EQ(result.Count, c.count) << c.name;
        EXPECT_EQ(result.Change, c.change) << c.name;
        EXPECT_EQ(result.Written, r.Output) << c.name;
        EXPECT_TRUE(std::filesystem::exists(r.Output)) << c.name;
    }
}

TEST_F(PatternOperationTest, BadRequestsFailWithTheCommandsMessagesAndWriteNothing) {
    struct Case {
        const char* name;
        bool onPatterns;
        TPatternOperationKind operation;
        void (*change)(TPatternOperationRequest&);
        std::string message;
    };
    // Each case applies one change to an otherwise complete request. The first seven check
    // argument parsing, the type names and the kind of chart; "2" fails on the event chart, whose
    // only types are 0 and 1.
    const Case cases[] = {
        {"no output", true, TPatternOperationKind::Union, [](TPatternOperationRequest& r) { r.Output.clear(); },
         "No output file given (-o)"},
        {"priority", true, TPatternOperationKind::Union, [](TPatternOperationRequest& r) { r.Priority = "x"; },
         "--priority must be duration or hit"},
        {"amplitude text", true, TPatternOperationKind::Filter,
         [](TPatternOperationRequest& r) { r.Amplitude = std::make_pair(std::string("x"), std::string("1")); },
         "--amplitude: 'x' is not a valid floating point value"},
        {"hit of events", false, TPatternOperationKind::Filter,
         [](TPatternOperationRequest& r) { r.Hit = std::make_pair(std::string("0"), std::string("1")); },
         "Event charts have no hit values (--hit)"},
        {"hit priority of events", false, TPatternOperationKind::Union,
         [](TPatternOperationRequest& r) { r.Priority = "hit"; }, "Event charts have no hit values (--priority hit)"},
        {"unknown type", true, TPatternOperationKind::Union, [](TPatternOperationRequest& r) { r.Types = {"Nope"}; },
         "The chart has no type \"Nope\""},
        {"type number out of range", false, TPatternOperationKind::Union,
         [](TPatternOperationRequest& r) { r.Types = {"0", "2"}; }, "The chart has no type \"2\""},
        // Ranges no occurrence can pass, and a negative grouping interval.
        {"inverted amplitudes", true, TPatternOperationKind::Filter,
         [](TPatternOperationRequest& r) { r.Amplitude = std::make_pair(std::string("3"), std::string("1")); },
         "--amplitude 3 1: MIN is above MAX, so no occurrence can pass"},
        {"hits above 100", true, TPatternOperationKind::Filter,
         [](TPatternOperationRequest& r) { r.Hit = std::make_pair(std::string("101"), std::string("200")); },
         "--hit 101 200: hits lie between 0 and 100 percent, so no occurrence can pass"},
        {"inverted durations", false, TPatternOperationKind::Filter,
         [](TPatternOperationRequest& r) { r.Duration = std::make_pair(int64_t{60}, int64_t{59}); },
         "--duration 60 59: MIN is above MAX, so no occurrence can pass"},
        {"negative durations", false, TPatternOperationKind::Filter,
         [](TPatternOperationRequest& r) { r.Duration = std::make_pair(int64_t{-9}, int64_t{-1}); },
         "--duration -9 -1: durations are 0 seconds or more, so no occurrence can pass"},
        {"negative grouping", false, TPatternOperationKind::Filter,
         [](TPatternOperationRequest& r) { r.Group = -1; }, "--group must be 0 or more seconds"},
    };
    for (const Case& c : cases) {
        TPatternOperationRequest r = Request(c.onPatterns ? patterns_ : events_, c.operation);
        r.Types = {"0", "1"};
        r.Name = "X";
        // The change runs after Types and Name are filled in, so a case can replace them, as the
        // unknown-type cases do.
        c.change(r);
        try {
            RunPatternOperation(r);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        // Every refusal must come before anything is written, whatever stage rejected the request.
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "out.chart")) << c.name;
    }
}

} // namespace
} // namespace ws
