// The event-pattern search called directly, on an alternating event chart: A B A B A B, events of
// 300 s every 900 s. By hand: length 2 has AB (3 times) and BA (2), length 3 ABA (2) and BAB (2),
// length 4 ABAB (2; BABA occurs once): five pattern types with eleven occurrences.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/pattern_search.h"
#include "charts/event_signal_chart_data.h"
#include "core/errors.h"
#include "core/program_settings.h"
#include "model/signal_definition_manager.h"
#include "support/temp_dir.h"

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace ws {
namespace pattern_search_test_file {
namespace {

// At maps a second offset to a day number past kBase; 86400 is the number of seconds in a day.
constexpr double kBase = 45000.0;
double At(double seconds) { return kBase + seconds / 86400.0; }

class PatternSearchTest : public ::testing::Test {
protected:
    // Writes a one-signal event chart with the given number of alternating A and B events, each
    // 300 s long and 900 s apart, and returns its path.
    std::filesystem::path WriteEventChart(const std::string& name, int events) {
        TSignalEventChartData c;
        auto d = std::make_unique<TSignalDefinition>(
            SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
        c.AddSignal(std::move(d));
        for (int k = 0; k <= 100; ++k) c.AppendPoint(k + 1, At(60.0 * k), k);
        c.AddEventDefinition("A", "Celsius", 0, 0);
        c.AddEventDefinition("B", "Celsius", 1, 0);
        for (int i = 0; i < events; ++i) c.AppendEvent(i % 2, At(900.0 * i), At(900.0 * i + 300), 0, 1);
        c.SetFileName(dir_.path() / name);
        c.Save();
        return dir_.path() / name;
    }
    TPatternSearchRequest Request(const std::string& chart) {
        TPatternSearchRequest r;
        // The file name picks the event count: once.ESX holds 2 events (A then B once), empty.ESX
        // holds none, and any other name holds 6. The data root is a home folder inside the
        // temporary directory.
        r.Chart = WriteEventChart(chart, chart == "once.ESX" ? 2 : chart == "empty.ESX" ? 0 : 6);
        r.DataRoot = dir_.path() / "home";
        r.Output = dir_.path() / "out.PSX";
        return r;
    }
    wstest::TempDir dir_{"app-pattern-search"};
};

TEST_F(PatternSearchTest, FindsThePatternsAndWritesTheReport) {
    const TPatternSearchResult result = RunEventPatternSearch(Request("a.ESX"));
    EXPECT_EQ(result.FoundTypes, 5);
    EXPECT_EQ(result.FoundOccurrences, 11);
    EXPECT_EQ(result.Selected, 5);
    EXPECT_EQ(result.Pages, 1);  // 5 types, 10 per page by default
    EXPECT_EQ(result.PatternTypes, 5);
    EXPECT_EQ(result.Patterns, 11);
    EXPECT_TRUE(std::filesystem::exists(result.Written));

    // SearchReport reads the result's history, which must begin with the creation line and the
    // source chart's name.
    const std::vector<std::string> report = SearchReport(result.History);
    ASSERT_GE(report.size(), 2u);
    EXPECT_EQ(report[0], "Created a Pattern chart");
    EXPECT_EQ(report[1], "Origins from file a.ESX");
    EXPECT_NE(std::find(report.begin(), report.end(), "Total number of patterns found: 5"), report.end());
}

// Traced from the cases: with one type per page, page 2 holds one type and its 2 occurrences out
// of 2 pages. With two per page, one page holds both types and 4 occurrences. PerPage 0 falls back
// to the settings file's PatternNumberMaximum, here 1, which reproduces the first case.
TEST_F(PatternSearchTest, PagesOfTheSelection) {
    struct Case {
        int32_t perPage, page;
        bool settings;  // the page size from the settings file instead
        int32_t pages, types, count;
    };
    // Length 3 only: ABA and BAB, two occurrences each.
    const Case cases[] = {
        {1, 2, false, 2, 1, 2},
        {2, 1, false, 1, 2, 4},
        {0, 2, true, 2, 1, 2},  // PatternNumberMaximum=1
    };
    for (const Case& c : cases) {
        TPatternSearchRequest r = Request("a.ESX");
        r.MinLength = r.MaxLength = 3;
        r.PerPage = c.perPage;
        r.Page = c.page;
        if (c.settings) {
            // The settings folder under the data root is created before the settings are saved
            // there.
            std::filesystem::create_directories(r.DataRoot / "settings");
            TProgramSettings s(r.DataRoot);
            s.SetPatternNumberMaximum(1);
            s.Save();
        }
        const TPatternSearchResult result = RunEventPatternSearch(r);
        EXPECT_EQ(result.Selected, 2);
        EXPECT_EQ(result.Pages, c.pages) << c.perPage;
        EXPECT_EQ(result.PatternTypes, c.types) << c.perPage;
        EXPECT_EQ(result.Patterns, c.count) << c.perPage;
    }
}

TEST_F(PatternSearchTest, BadRequestsFailWithTheCommandsMessagesAndWriteNothing) {
    struct Case {
        const char* name;
        const char* chart;
        void (*change)(TPatternSearchRequest&);
        std::string message;
    };
    // Each case makes one field invalid or picks a chart with no usable events. Page 9 fails
    // because the 5 default types fit on one page, and once.ESX, with its single A B pair, yields
    // nothing to report.
    const Case cases[] = {
        {"no output", "a.ESX", [](TPatternSearchRequest& r) { r.Output.clear(); }, "No output file given (-o)"},
        {"duration", "a.ESX", [](TPatternSearchRequest& r) { r.DurationTolerance = "101"; },
         "Event duration must be in the range 0 - 100%"},
        {"interval", "a.ESX", [](TPatternSearchRequest& r) { r.IntervalTolerance = "x"; },
         "Event interval tolerance must numeric, in the range 0 - 100%"},
        {"amplitude", "a.ESX", [](TPatternSearchRequest& r) { r.AmplitudeTolerance = "200"; },
         "Amplitude tolerance must be in the range 0 - 100%"},
        {"lengths", "a.ESX", [](TPatternSearchRequest& r) { r.MinLength = 1; },
         "--min-length must be at least 2 and not above --max-length"},
        {"occurrences with deviation", "a.ESX",
         [](TPatternSearchRequest& r) { r.Deviation = std::make_pair(0, 10); r.Occurrences = std::make_pair(5, 4); },
         "--occurrences MIN MAX needs 3 <= MIN <= MAX"},
        {"limit", "a.ESX", [](TPatternSearchRequest& r) { r.Limit = 21; }, "--limit must be between 1 and 20"},
        {"weight", "a.ESX", [](TPatternSearchRequest& r) { r.Weight = "x"; }, "--weight must be occurrences or deviation"},
        {"page", "a.ESX", [](TPatternSearchRequest& r) { r.Page = 9; }, "--page 9 is out of range: the selection has 1 page(s)"},
        {"no events", "empty.ESX", [](TPatternSearchRequest&) {}, "The event chart has no events: there is nothing to search"},
        {"nothing found", "once.ESX", [](TPatternSearchRequest&) {}, "Nothing found.  Try extending the pattern tolerances."},
    };
    for (const Case& c : cases) {
        TPatternSearchRequest r = Request(c.chart);
        c.change(r);
        try {
            RunEventPatternSearch(r);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        // Whatever the refusal, out.PSX must not appear.
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "out.PSX")) << c.name;
    }
}

// SearchReport keeps the texts from the last PTRN entry to the end: PTRN sits at indexes 1 and 3,
// so the report is "second", "y". A history with no PTRN gives an empty report.
TEST(SearchReport, StartsAtTheLastSearch) {
    const THistoryList history = {
        {"a", "DAT", "DAT file"}, {"a", "PTRN", "first"}, {"a", "SEP", "x"}, {"a", "PTRN", "second"}, {"a", "SEP", "y"}};
    EXPECT_EQ(SearchReport(history), (std::vector<std::string>{"second", "y"}));
    EXPECT_TRUE(SearchReport({{"a", "DAT", "DAT file"}}).empty());
}

} // namespace
}  // namespace pattern_search_test_file
} // namespace ws
