// Pattern chart creation after the search: page cutting, the chart's contents and the search report
// in its history, saving and reading back, and multi-pattern charts from multi-event charts.
// Expected figures are worked out by hand from the event lists below.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "patterns/pattern_chart_creation.h"
#include "patterns/pattern_search.h"
#include "support/temp_dir.h"

namespace ws {
namespace {

constexpr double kBase = 45000.0;
double At(double seconds) { return kBase + seconds / 86400.0; }

// Each call builds its own SignalDefinitionManager and takes the Celsius temperature unit from it,
// so every definition made here has the same unit and differs only in its description.
std::unique_ptr<TSignalDefinition> Definition(const std::string& description) {
    auto d = std::make_unique<TSignalDefinition>(
        SignalDefinitionManager().FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt));
    d->Description = description;
    return d;
}

// A B A B A B: events of 300 s, 600 s apart, over a signal sampled every 60 s whose value is the
// sample's index, so the amplitude over [start, end] is (end - start) / 60.
std::unique_ptr<TSignalEventChartData> AlternatingChart() {
    auto c = std::make_unique<TSignalEventChartData>();
    c->Definitions().Add(Definition("Water temperature"));
    c->PointArrays().Add(std::make_unique<ArrayOfSignalPoint>());
    // Samples k = 0..100 at 60 s steps with value k, so the series covers 100 × 60 = 6000 s, which
    // the report shows as the total duration 01:40:00, and the value at t seconds is t / 60.
    for (int k = 0; k <= 100; ++k) c->AppendPoint(k + 1, At(60.0 * k), k);
    (c->Headers().Count() > 0 ? c->Header0() : c->Headers().NewHeader())->Recorder = "LOGGER7.DAT";
    c->AddEventDefinition("A", "Celsius", 0, 0);
    c->AddEventDefinition("B", "Celsius", 1, 0);
    // Type i % 2 gives A B A B A B; starts are 0, 900, ..., 4500 s and each event lasts 300 s,
    // leaving 600 s from one event's end to the next one's start.
    for (int i = 0; i < 6; ++i) c->AppendEvent(i % 2, At(900.0 * i), At(900.0 * i + 300), 0, 1);
    c->SetFileName("/tmp/project/src.ESX");
    // This entry precedes everything the creation writes, so it must stay first in the created
    // chart's history.
    c->AddHistory("src.ESX", "SGNL", "Created a Signal Chart");
    return c;
}

// Keeps only the entries from the first PTRN code onward, dropping the source's inherited history;
// a chart without a PTRN entry gives an empty report.
std::vector<std::pair<std::string, std::string>> ReportOf(const TWavesifterResultData& chart) {
    std::vector<std::pair<std::string, std::string>> out;
    bool on = false;
    for (const auto& e : const_cast<TWavesifterResultData&>(chart).OperationHistory()) {
        if (e.Code == "PTRN") on = true;
        if (on) out.emplace_back(e.Code, e.Text);
    }
    return out;
}

// nth counts only entries with a matching code, so nth = 1 returns the second match; a missing
// entry yields a readable placeholder that shows up in the failure message instead of an index
// error.
std::string TextOf(const std::vector<std::pair<std::string, std::string>>& report, const std::string& code, int nth = 0) {
    for (const auto& [c, t] : report)
        if (c == code && nth-- == 0) return t;
    return "<missing " + code + ">";
}

bool HasCode(const std::vector<std::pair<std::string, std::string>>& report, const std::string& code) {
    for (const auto& e : report)
        if (e.first == code) return true;
    return false;
}

TEST(PatternChartCreation, AlternatingEventsGiveASortedChartWithTheFullReport) {
    auto source = AlternatingChart();
    TPatternSearch engine;
    TPatternSelectionFilter filter;
    // The default filter applies no limits, so every type found reaches the chart.
    RunPatternSearch(engine, source->EventDefinitions(), source->EventList(), {}, filter);
    RefreshSelection(engine, filter);
    TPatternChartOptions options;
    options.Filter = filter;
    auto chart = CreatePatternChart(engine, *source, options);

    // Sorted by length, occurrences, total minutes: 4P3 (2, 100), 3P2 (2, 70) and 3P5 (2, 70) in
    // extraction order, 2P1 (3, 60), 2P4 (2, 40).
    ASSERT_EQ(chart->PatternDefinitionCount(), 5);
    const char* order[] = {"4P3", "3P2", "3P5", "2P1", "2P4"};
    for (int32_t t = 0; t < 5; ++t) {
        EXPECT_EQ(chart->PatternDefinition(t)->Name, order[t]);
        EXPECT_EQ(chart->PatternDefinition(t)->Id, t);  // ids are positions in a chart
    }
    // Composition text from the type's name and its first occurrence (ABAB: 3000 s).
    EXPECT_EQ(chart->PatternDefinition(0)->MixText, "4P3;3000;");
    // ABAB at events 0 and 2, ABA at 0 and 2, BAB at 1 and 3, AB at 0, 2 and 4, BA at 1 and 3: 2 +
    // 2 + 2 + 3 + 2 = 11.
    ASSERT_EQ(chart->PatternCount(), 11);
    // The first occurrence starts at event 0: 2P1 (type 3) ends at 1200 s; amplitude (1200-0)/60 = 20.
    const TPatternData& first = *chart->Pattern(0);
    EXPECT_EQ(first.Type, 3);
    // The value at 1200 s is sample 20 and at 0 s sample 0, so 20 − 0 = 20.
    EXPECT_DOUBLE_EQ(static_cast<double>(first.AmplitudeValue()), 20.0);
    EXPECT_EQ(chart->PointCount(), 101);
    EXPECT_EQ(chart->Header0()->Recorder, "LOGGER7.DAT");
    EXPECT_EQ(chart->Definition(0)->Description, "Water temperature");
    // The engine is reset when creation ends.
    EXPECT_EQ(engine.Result().Count(), 0);
    EXPECT_EQ(engine.Tree().NodeCount(), 0);

    // The source's history comes first.
    ASSERT_FALSE(chart->OperationHistory().empty());
    EXPECT_EQ(chart->OperationHistory().front().Text, "Created a Signal Chart");
    const auto r = ReportOf(*chart);
    // Both rule lines are 120 characters; '-' rules bracket the report and '=' rules bracket the
    // table.
    const std::string sep(120, '-'), eq(120, '=');
    EXPECT_EQ(r[0], (std::pair<std::string, std::string>{"PTRN", "Created a Pattern chart"}));
    EXPECT_EQ(r[1], (std::pair<std::string, std::string>{"ORIG", "Origins from file src.ESX"}));
    EXPECT_EQ(r[2], (std::pair<std::string, std::string>{"SEP", sep}));
    // The second HEAD entry (nth = 1) opens the block for signal 1, and the third opens the search
    // criteria.
    EXPECT_EQ(TextOf(r, "HEAD", 1), "Signal 1:");
    EXPECT_EQ(TextOf(r, "SIGNAME1"), "- Name: Water temperature");
    EXPECT_EQ(TextOf(r, "SIGUNIT1"), "- Unit: Celsius");
    EXPECT_EQ(TextOf(r, "SIGDUR1"), "- Total duration: 01:40:00");  // 100 x 60 s
    EXPECT_EQ(TextOf(r, "HEAD", 2), "Pattern search critera:");
    EXPECT_EQ(TextOf(r, "EDURT"), "Event duration tolerance: 0");
    EXPECT_EQ(TextOf(r, "EINTT"), "Event interval tolerance: 0");
    // Five types and eleven occurrences, matching the counts traced above.
    EXPECT_EQ(TextOf(r, "SRCR", 0), "Total number of patterns found: 5");
    EXPECT_EQ(TextOf(r, "SRCR", 1), "Total occurrences: 11");
    // TBL entries in order: the opening '=' rule, the header line, one row per length from 4 down
    // to 2, and the closing rule.
    EXPECT_EQ(TextOf(r, "TBL", 0), eq);
    EXPECT_EQ(TextOf(r, "TBL", 1), PatternTableHeaderLine);
    // Length 4: one pattern, 2 occurrences; cells " 4" ... prefixed by a blank and padded.
    auto cell = [](const std::string& s, size_t w) { return s + std::string(w - s.size(), ' ') + "|"; };
    EXPECT_EQ(TextOf(r, "TBL", 2), cell("  4", 14) + cell("  1", 14) + cell("  2", 15) + cell("  2.0", 15) +
                                       cell("  2", 15) + cell("  0", 20) + cell("  0", 20));
    // Length 2 holds AB (3 occurrences) and BA (2), giving 3 as the larger count, 5 / 2 = 2.5 and
    // 5 in all.
    EXPECT_EQ(TextOf(r, "TBL", 4), cell("  2", 14) + cell("  2", 14) + cell("  3", 15) + cell("  2.5", 15) +
                                       cell("  5", 15) + cell("  0", 20) + cell("  0", 20));
    EXPECT_EQ(TextOf(r, "TBL", 5), eq);
    EXPECT_EQ(TextOf(r, "PEVENTS"), "- With events from: 2 - 10");
    // With LimitOn left false, neither limit line is written.
    EXPECT_FALSE(HasCode(r, "PTOPOCC"));
    EXPECT_FALSE(HasCode(r, "PTOPSTDEV"));
    EXPECT_EQ(TextOf(r, "PTYPES"), "Total number of patterns selected: 5");
    EXPECT_EQ(TextOf(r, "PCOUNT"), "Total number of pattern occurrences: 11");
    // Each event is shown with its 300 s duration, and each gap of 600 s between events is shown
    // between the brackets.
    EXPECT_EQ(TextOf(r, "PDEF0"),
              "4P3: [A 00:05:00] 00:10:00 [B 00:05:00] 00:10:00 [A 00:05:00] 00:10:00 [B 00:05:00]");
    EXPECT_EQ(TextOf(r, "POCC0"), "- Number of occurrences: 2");
    // Both ABAB occurrences last 50 minutes, so the total is 100, the mean 50 and the deviation 0.
    EXPECT_EQ(TextOf(r, "PDUR0"), "- Duration total: 100 mins");
    EXPECT_EQ(TextOf(r, "PAVGDUR0"), "- Duration avg.: 50 mins");
    EXPECT_EQ(TextOf(r, "PSTDDEV0"), "- Duration std. dev: 0 mins");
    // The two ABAB windows overlap: from the first's end (3000 s) to the second's start (1800 s)
    // is -20 minutes.
    EXPECT_EQ(TextOf(r, "PAVGINT0"), "- Interval avg.: -20 mins");
    EXPECT_EQ(TextOf(r, "PSTDINT0"), "- Interval std. dev.: -");  // two occurrences
    // 2P1's occurrences are 0–1200, 1800–3000 and 3600–4800 s, giving two 600 s gaps: a mean of 10
    // minutes with no spread.
    EXPECT_EQ(TextOf(r, "PSTDINT3"), "- Interval std. dev.: 0 mins");  // 2P1 has three
    EXPECT_EQ(TextOf(r, "PAVGINT3"), "- Interval avg.: 10 mins");
    EXPECT_EQ(r.back(), (std::pair<std::string, std::string>{"SEP", sep}));
    // The chart has not been saved yet, so the PTRN entry's source names it as unsaved.
    for (const auto& e : chart->OperationHistory()) {
        if (e.Code == "PTRN") {
            EXPECT_NE(e.Source.find("UnSaved"), std::string::npos);
        }
    }
}

TEST(PatternChartCreation, LimitWeightingIsReported) {
    // A limit of one per length keeps a single type for each of lengths 2, 3 and 4, and the report
    // line names the weighting that chose it.
    for (auto [weighting, code, text] :
         std::vector<std::tuple<TPatternWeighting, std::string, std::string>>{
             {TPatternWeighting::ByOccurrences, "PTOPOCC", "- Max results from each event length: 1 (weighted by #occurrences)"},
             {TPatternWeighting::ByDeviation, "PTOPSTDEV", "- Max results from each event length: 1 (weighted by std. dev)"}}) {
        auto source = AlternatingChart();
        TPatternSearch engine;
        TPatternSelectionFilter filter;
        filter.LimitOn = true;
        filter.Limit = 1;
        filter.Weighting = weighting;
        RunPatternSearch(engine, source->EventDefinitions(), source->EventList(), {}, filter);
        RefreshSelection(engine, filter);
        TPatternChartOptions options;
        options.Filter = filter;
        auto chart = CreatePatternChart(engine, *source, options);
        EXPECT_EQ(chart->PatternDefinitionCount(), 3);  // one per length 2, 3, 4
        EXPECT_EQ(TextOf(ReportOf(*chart), code), text);
    }
}

TEST(PatternChartCreation, PageThreeOfTwentyFiveKeepsTheLastFiveOfTheSortedOrder) {
    tPatternDefinitionWriteList types;
    tPatternDataWriteList occ;
    // Lengths 2..26 in ascending order: the sort puts length 26 first, so page 3 (positions 20..24)
    // holds lengths 6, 5, 4, 3, 2.
    for (int32_t i = 0; i < 25; ++i) {
        auto d = std::make_unique<TPatternDefinition>();
        d->Id = 100 + i;
        d->Name = std::to_string(i + 2) + "P" + std::to_string(i + 1);
        d->Length = i + 2;
        types.Add(std::move(d));
        auto o = std::make_unique<TPatternData>();
        o->Type = 100 + i;
        occ.Add(std::move(o));
    }
    // Page 3 at 10 per page covers positions 20..29, but only 25 types exist, so five remain.
    CutPatternPage(types, occ, 3, 10);
    ASSERT_EQ(types.Count(), 5);
    EXPECT_EQ(types.Get(0)->Length, 6);
    EXPECT_EQ(types.Get(4)->Length, 2);
    ASSERT_EQ(occ.Count(), 5);  // the dropped types' occurrences are gone
    // The kept types have Ids 104..100 (lengths 6..2); the first surviving occurrence is the one
    // of type 100, so occurrences keep their order and their original type ids here.
    EXPECT_EQ(occ.Get(0)->Type, 100);
}

TEST(PatternChartCreation, AnOccurrenceOfAMissingTypeIsAnError) {
    tPatternDefinitionWriteList types;
    auto d = std::make_unique<TPatternDefinition>();
    d->Id = 4;
    d->Name = "2P1";
    types.Add(std::move(d));
    tPatternDataWriteList occ;
    auto o = std::make_unique<TPatternData>();
    o->Type = 5;
    occ.Add(std::move(o));
    auto def = Definition("x");
    // Occurrence type 5 names no definition (only Id 4 exists), so creation throws before using
    // the null arguments.
    EXPECT_THROW(NewPatternChartDocument(nullptr, "", occ, types, def.get(), nullptr, {}), Error);
}

TEST(PatternChartCreation, SavedChartReadsBackWithTypesOccurrencesAndHistory) {
    auto source = AlternatingChart();
    TPatternSearch engine;
    TPatternSelectionFilter filter;
    RunPatternSearch(engine, source->EventDefinitions(), source->EventList(), {}, filter);
    RefreshSelection(engine, filter);
    TPatternChartOptions options;
    options.Filter = filter;
    // Two per page puts sorted positions 2 and 3 on page 2, giving 3P5 (2 occurrences) and 2P1
    // (3), 5 occurrences in all.
    options.PatternsPerPage = 2;
    options.Page = 2;  // 3P5 and 2P1
    auto chart = CreatePatternChart(engine, *source, options);
    ASSERT_EQ(chart->PatternDefinitionCount(), 2);
    EXPECT_EQ(chart->PatternDefinition(0)->Name, "3P5");
    EXPECT_EQ(chart->PatternCount(), 5);

    const wstest::TempDir dir("pattern_chart");
    const std::filesystem::path file = dir / "out.PSX";
    chart->SetFileName(file);
    chart->Save();
    // Opening with LoadFull and every file kind, then casting, checks that the saved file is read
    // back as a pattern chart and not as another document kind.
    ResultDataPtr back = OpenDocument(file, LoadFull, AllFileKinds, nullptr);
    auto* loaded = dynamic_cast<TPatternChartData*>(back.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->PatternDefinitionCount(), 2);
    EXPECT_EQ(loaded->PatternDefinition(1)->Name, "2P1");
    ASSERT_EQ(loaded->PatternCount(), 5);
    // Comparing by index checks that reading back keeps the occurrences' order along with their
    // types and starts.
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(loaded->Pattern(i)->Type, chart->Pattern(i)->Type);
        EXPECT_EQ(loaded->Pattern(i)->Start, chart->Pattern(i)->Start);
    }
    // The search report is stored with the chart and survives the round trip.
    EXPECT_EQ(TextOf(ReportOf(*loaded), "PTYPES"), "Total number of patterns selected: 2");
}

TEST(MultiPatternChartCreation, TreeFiltersPickTheTypesAndEverySignalIsReported) {
    auto mex = std::make_unique<TMultiEventChartData>();
    for (int s = 0; s < 2; ++s) {
        mex->AddSignal(Definition("Signal " + std::to_string(s + 1)));
        mex->AddEmptyHeader()->Recorder = "S" + std::to_string(s + 1) + ".ESX";
        // The two signals differ only by an offset of 10 in value; each has 101 points.
        for (int k = 0; k <= 100; ++k) mex->AppendPoint(s, k, At(60.0 * k), s * 10 + k);
    }
    mex->AddEventDefinition("1A", "Celsius", 0, 0);
    mex->AddEventDefinition("2B", "Celsius", 1, 0);
    // The events take the same layout as in the single-signal chart: 1A and 2B alternate 900 s
    // apart, each lasting 300 s.
    for (int i = 0; i < 6; ++i) mex->AppendEvent(i % 2, At(900.0 * i), At(900.0 * i + 300), 0, 0);
    mex->SetFileName("/tmp/m.MEX");

    TPatternSearch engine;
    TPatternSelectionFilter filter;
    // Limiting the search to length 3 leaves ABA and BAB, each occurring twice, hence four
    // occurrences.
    filter.MinLength = 3;
    filter.MaxLength = 3;
    RunPatternSearch(engine, mex->EventDefinitions(), mex->EventList(), {}, filter);
    RefreshSelection(engine, filter);
    TPatternChartOptions options;
    options.Filter = filter;
    auto chart = CreateMultiPatternChart(engine, *mex, options);
    // ABA and BAB, length 3 only; numbered in the filtered walk's own order.
    ASSERT_EQ(chart->PatternDefinitionCount(), 2);
    EXPECT_EQ(chart->PatternDefinition(0)->Name, "3P1");
    EXPECT_EQ(chart->PatternDefinition(1)->Name, "3P2");
    EXPECT_EQ(chart->PatternCount(), 4);
    EXPECT_EQ(chart->DefinitionCount(), 2);
    EXPECT_EQ(chart->PointCount(1), 101);
    EXPECT_EQ(chart->Header(1)->Recorder, "S2.ESX");
    const auto r = ReportOf(*chart);
    EXPECT_EQ(r[0].second, "Created a Multi Pattern chart");
    // HEAD entries: nth 1 is signal 1 and nth 2 is signal 2, one block per signal.
    EXPECT_EQ(TextOf(r, "HEAD", 2), "Signal 2:");
    EXPECT_EQ(TextOf(r, "SIGNAME2"), "- Name: Signal 2");
    // A multi-pattern report writes the length range as PWIDTH and has no PEVENTS entry.
    EXPECT_EQ(TextOf(r, "PWIDTH"), "- With events from: 3 - 3");
    EXPECT_FALSE(HasCode(r, "PEVENTS"));
    // Multi-pattern table cells: the second column is 15 wide.
    EXPECT_EQ(TextOf(r, "TBL", 2).substr(15, 16), "  1            |");
}

TEST(MultiPatternChartCreation, DeviationFilterAloneAppliesItsTest) {
    TPatternTreeFilter f;
    f.DeviationOn = true;
    f.MinDeviation = 0;
    f.MaxDeviation = 0;
    auto mex = std::make_unique<TMultiEventChartData>();
    mex->AddSignal(Definition("S"));
    mex->AddEmptyHeader();
    mex->AddEventDefinition("1A", "", 0, 0);
    mex->AddEventDefinition("1B", "", 1, 0);
    for (int i = 0; i < 6; ++i) mex->AppendEvent(i % 2, At(900.0 * i), At(900.0 * i + 300), 0, 0);
    TPatternSearch engine;
    // Searches all lengths directly and extracts with only the tree filter, with no selection
    // filter involved.
    engine.SearchAllLengths(mex->EventDefinitions(), mex->EventList(), {});
    tPatternDefinitionWriteList types;
    tPatternDataWriteList occ;
    engine.ExtractFiltered(f, types, occ);
    // Only AB has three occurrences (the deviation test needs count + 1 >= 3).
    ASSERT_EQ(types.Count(), 1);
    EXPECT_EQ(types.Get(0)->Name, "2P1");
    EXPECT_EQ(occ.Count(), 3);
}

} // namespace
} // namespace ws
