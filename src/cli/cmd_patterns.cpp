// wavesifter-cli patterns ESX|MEX [tolerances, filters, limits] -o OUT.PSX|OUT.MPX [--report]: the
// event-pattern search over an event chart and the pattern chart made from its selection, with the
// search report in the chart's history.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "cli/command.h"
#include "core/data_root.h"
#include "core/errors.h"
#include "core/program_settings.h"
#include "patterns/pattern_chart_creation.h"
#include "patterns/pattern_search.h"

namespace ws::cli {

namespace {

struct PatternsOptions {
    std::string chart;
    std::string durationTolerance = "0";
    std::string intervalTolerance = "0";
    std::string amplitudeTolerance;  // empty: amplitudes are not compared
    bool levelMatching = false;
    bool ignoreZero = false;
    bool noLengthFilter = false;
    int minLength = 2, maxLength = 10;
    std::vector<int64_t> occurrences;  // MIN MAX
    std::vector<int64_t> deviation;    // MIN MAX
    int limit = 0;                     // 0: no per-length limit
    std::string weight = "occurrences";
    bool filterSimilar = false;
    int page = 1;
    int perPage = 0;  // 0: the setting "PatternNumberMaximum"
    std::string home;
    std::string output;
    bool report = false;
    bool json = false;
};

std::filesystem::path DataRootFor(const std::string& home) {
    DataRootSources s;
    if (!home.empty()) s.HomeArgument = home;
    if (const char* env = std::getenv("WAVESIFTER_HOME"); env && *env) s.HomeEnvironment = env;
    s.ExecutableDirectory = ExecutableDirectory();
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) s.XdgDataHome = xdg;
    if (const char* h = std::getenv("HOME"); h && *h) s.UserHome = h;
    return ResolveDataRoot(s);
}

void RunPatterns(const PatternsOptions& o) {
    // --- Parameters first: nothing is read or written before they are known to be sound. ---
    if (o.output.empty()) throw Error("No output file given (-o)");
    if (const std::string problem = ValidateToleranceTexts(o.durationTolerance, o.intervalTolerance); !problem.empty())
        throw Error(problem);
    TPatternMatchSettings match;
    match.DurationTolerance = ToleranceValue(o.durationTolerance);
    match.IntervalTolerance = ToleranceValue(o.intervalTolerance);
    if (!o.amplitudeTolerance.empty()) {
        match.AmplitudeTolerance = ToleranceValue(o.amplitudeTolerance);
        if (match.AmplitudeTolerance < 0 || match.AmplitudeTolerance > 100)
            throw Error("Amplitude tolerance must be in the range 0 - 100%");
    }
    match.LevelMatching = o.levelMatching;
    match.IgnoreZeroEvents = o.ignoreZero;

    TPatternSelectionFilter filter;
    filter.LengthOn = !o.noLengthFilter;
    filter.MinLength = o.minLength;
    filter.MaxLength = o.maxLength;
    if (filter.LengthOn && (o.minLength < 2 || o.maxLength < o.minLength))
        throw Error("--min-length must be at least 2 and not above --max-length");
    if (!o.occurrences.empty()) {
        filter.OccurrencesOn = true;
        filter.MinOccurrences = o.occurrences[0];
        filter.MaxOccurrences = o.occurrences[1];
    }
    if (!o.deviation.empty()) {
        filter.DeviationOn = true;
        filter.MinDeviation = o.deviation[0];
        filter.MaxDeviation = o.deviation[1];
        // The dialog raises the occurrence bounds to at least 3 with the deviation filter.
        if (filter.OccurrencesOn) {
            filter.MinOccurrences = std::max<int64_t>(filter.MinOccurrences, 3);
            filter.MaxOccurrences = std::max<int64_t>(filter.MaxOccurrences, 3);
        }
    }
    const int64_t minOccurrences = filter.DeviationOn ? 3 : 2;
    if (filter.OccurrencesOn && (filter.MinOccurrences < minOccurrences || filter.MaxOccurrences < filter.MinOccurrences))
        throw Error("--occurrences MIN MAX needs " + std::to_string(minOccurrences) + " <= MIN <= MAX");
    if (filter.DeviationOn && (filter.MinDeviation < 0 || filter.MaxDeviation < filter.MinDeviation))
        throw Error("--deviation MIN MAX needs 0 <= MIN <= MAX");
    if (o.limit != 0) {
        if (o.limit < 1 || o.limit > 20) throw Error("--limit must be between 1 and 20");
        filter.LimitOn = true;
        filter.Limit = o.limit;
    }
    if (o.weight == "occurrences") filter.Weighting = TPatternWeighting::ByOccurrences;
    else if (o.weight == "deviation") filter.Weighting = TPatternWeighting::ByDeviation;
    else throw Error("--weight must be occurrences or deviation");
    filter.FilterSimilar = o.filterSimilar;
    if (o.page < 1) throw Error("--page must be at least 1");
    int perPage = o.perPage;
    if (perPage < 0) throw Error("--per-page must be at least 1");
    if (perPage == 0) perPage = TProgramSettings(DataRootFor(o.home)).PatternNumberMaximum();

    // --- The source ---
    ResultDataPtr document =
        OpenDocument(o.chart, LoadFull, KindBit(TFileKind::ESX) | KindBit(TFileKind::MEX), nullptr);
    auto* single = dynamic_cast<TSignalEventChartData*>(document.get());
    auto* multi = dynamic_cast<TMultiEventChartData*>(document.get());
    if (single == nullptr && multi == nullptr) throw Error(InvalidChartTypeMessage);
    TEventDocument& events = single ? static_cast<TEventDocument&>(*single) : static_cast<TEventDocument&>(*multi);
    if (events.EventCount() == 0) throw Error("The event chart has no events: there is nothing to search");

    TPatternSearch engine;
    const int32_t depth = RunPatternSearch(engine, events.EventDefinitions(), events.EventList(), match, filter);
    if (engine.Result().Count() == 0) throw Error(NothingFoundMessage);
    RefreshSelection(engine, filter);
    const int32_t selected = engine.Selection().Count();
    if (selected == 0) throw Error("No pattern passes the selection filters (" + std::to_string(engine.Result().Count()) +
                                   " pattern type(s) found)");
    const int32_t pages = PatternPageCount(selected, perPage);
    if (o.page > pages)
        throw Error("--page " + std::to_string(o.page) + " is out of range: the selection has " + std::to_string(pages) +
                    " page(s)");
    const int64_t foundTypes = engine.Result().Count();
    const int64_t foundOccurrences = engine.ResultOccurrences().Count();

    TPatternChartOptions options;
    options.DurationToleranceText = o.durationTolerance;
    options.IntervalToleranceText = o.intervalTolerance;
    options.Filter = filter;
    options.Page = o.page;
    options.PatternsPerPage = perPage;
    std::unique_ptr<TPatternDocument> chart;
    if (single)
        chart = CreatePatternChart(engine, *single, options);
    else
        chart = CreateMultiPatternChart(engine, *multi, options);

    chart->SetFileName(o.output);
    chart->Save();

    if (o.json) {
        nlohmann::json j;
        j["file"] = o.output;
        j["depth"] = depth;
        j["found"] = {{"types", foundTypes}, {"occurrences", foundOccurrences}};
        j["selected"] = selected;
        j["pages"] = pages;
        j["patterns"] = {{"types", chart->PatternDefinitionCount()}, {"count", chart->PatternCount()}};
        if (o.report) {
            nlohmann::json r = nlohmann::json::array();
            for (const auto& e : chart->OperationHistory()) r.push_back({{"code", e.Code}, {"text", e.Text}});
            j["history"] = r;
        }
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else if (o.report) {
        // The report: the entries this search appended, from the "PTRN" line on.
        const auto& h = chart->OperationHistory();
        size_t from = h.size();
        for (size_t i = h.size(); i-- > 0;)
            if (h[i].Code == "PTRN") {
                from = i;
                break;
            }
        for (size_t i = from; i < h.size(); ++i) std::cout << h[i].Text << "\n";
    } else {
        std::cout << "Wrote " << chart->PatternCount() << " occurrence(s) of " << chart->PatternDefinitionCount()
                  << " pattern type(s) to " << o.output << "\n";
    }
    SetExitCode(0);
}

const bool reg = RegisterCommand("patterns", "Event-pattern search over an event chart, written as a pattern chart",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<PatternsOptions>();
    sub.add_option("chart", o->chart, "Event chart (ESX) or multi-event chart (MEX)")->required();
    sub.add_option("--duration-tolerance", o->durationTolerance, "Event duration tolerance in percent, 0-100 (default 0)");
    sub.add_option("--interval-tolerance", o->intervalTolerance, "Event interval tolerance in percent, 0-100 (default 0)");
    sub.add_option("--amplitude-tolerance", o->amplitudeTolerance, "Compare amplitudes within this percentage (default off)");
    sub.add_flag("--level-matching", o->levelMatching, "Events must have equal levels");
    sub.add_flag("--ignore-zero-events", o->ignoreZero, "Ignore zero events (event names ending with 0)");
    sub.add_flag("--no-length-filter", o->noLengthFilter, "Select patterns of any length");
    sub.add_option("--min-length", o->minLength, "With events from (default 2)");
    sub.add_option("--max-length", o->maxLength, "... to (default 10)");
    sub.add_option("--occurrences", o->occurrences, "With occurrences from MIN to MAX")->expected(2);
    sub.add_option("--deviation", o->deviation, "With std. int. dev. from MIN to MAX (minutes)")->expected(2);
    sub.add_option("--limit", o->limit, "Max. results from each event length (1-20)");
    sub.add_option("--weight", o->weight, "Weighting of the limit: occurrences (default) or deviation");
    sub.add_flag("--filter-similar", o->filterSimilar, "Filter similar patterns");
    sub.add_option("--page", o->page, "Page of the selection to chart (default 1)");
    sub.add_option("--per-page", o->perPage, "Pattern types per page (default: the setting PatternNumberMaximum)");
    sub.add_option("--home", o->home, "Data root holding settings/wavesifter.ini");
    sub.add_option("-o,--output", o->output, "Pattern chart to write (PSX, or MPX from a multi-event chart)")->required();
    sub.add_flag("--report", o->report, "Print the search report written into the chart's history");
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunPatterns(*o); });
});

} // namespace

} // namespace ws::cli
