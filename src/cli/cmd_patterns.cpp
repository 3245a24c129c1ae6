// wavesifter-cli patterns ESX|MEX [tolerances, filters, limits] -o OUT.PSX|OUT.MPX [--report]: the
// event-pattern search over an event chart and the pattern chart made from its selection, with the
// search report in the chart's history.
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "app/data_root_request.h"
#include "app/pattern_search.h"
#include "cli/command.h"

namespace ws::cli {

namespace {

// Tolerances stay as strings and pass unparsed to the search request; each default of "0" means no
// tolerance.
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
    std::optional<int> limit;          // unset: no per-length limit
    std::string weight = "occurrences";
    bool filterSimilar = false;
    int page = 1;
    int perPage = 0;  // 0: the setting "PatternNumberMaximum"
    std::optional<std::string> home;  // given empty: an error
    std::string output;
    bool report = false;
    bool json = false;
};

// Copies the options into the search request. --no-length-filter is inverted, MIN/MAX pairs are
// set only when given, and --home goes through DataRootForHomeOption.
TPatternSearchRequest RequestOf(const PatternsOptions& o) {
    TPatternSearchRequest r;
    r.Chart = o.chart;
    r.DurationTolerance = o.durationTolerance;
    r.IntervalTolerance = o.intervalTolerance;
    r.AmplitudeTolerance = o.amplitudeTolerance;
    r.LevelMatching = o.levelMatching;
    r.IgnoreZeroEvents = o.ignoreZero;
    // Because the flag defaults to false, the filter is on by default and --min-length and
    // --max-length (2 and 10) apply unless --no-length-filter is given.
    r.LengthFilter = !o.noLengthFilter;
    r.MinLength = o.minLength;
    r.MaxLength = o.maxLength;
    // Both vectors are either empty or hold two values, because of expected(2) at registration;
    // index 1 depends on that.
    if (!o.occurrences.empty()) r.Occurrences = std::make_pair(o.occurrences[0], o.occurrences[1]);
    if (!o.deviation.empty()) r.Deviation = std::make_pair(o.deviation[0], o.deviation[1]);
    r.Limit = o.limit;
    r.Weight = o.weight;
    r.FilterSimilar = o.filterSimilar;
    r.Page = o.page;
    r.PerPage = o.perPage;
    r.DataRoot = DataRootForHomeOption(o.home);
    r.Output = o.output;
    return r;
}

// Chooses one of three outputs: JSON, where the history is included only with --report; the report
// lines alone; or a one-line summary. --report changes what is printed, not what is written to the
// chart.
void RunPatterns(const PatternsOptions& o) {
    const TPatternSearchResult result = RunEventPatternSearch(RequestOf(o));
    if (o.json) {
        nlohmann::json j;
        j["file"] = result.Written.string();
        j["depth"] = result.Depth;
        j["found"] = {{"types", result.FoundTypes}, {"occurrences", result.FoundOccurrences}};
        j["selected"] = result.Selected;
        j["pages"] = result.Pages;
        j["patterns"] = {{"types", result.PatternTypes}, {"count", result.Patterns}};
        if (o.report) {
            nlohmann::json r = nlohmann::json::array();
            for (const auto& e : result.History) r.push_back({{"code", e.Code}, {"text", e.Text}});
            j["history"] = r;
        }
        // error_handler_t::replace makes dump substitute U+FFFD for invalid UTF-8 in strings such
        // as history texts or type names, instead of throwing.
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else if (o.report) {
        for (const std::string& line : SearchReport(result.History)) std::cout << line << "\n";
    } else {
        std::cout << "Wrote " << result.Patterns << " occurrence(s) of " << result.PatternTypes
                  << " pattern type(s) to " << result.Written.string() << "\n";
    }
    SetExitCode(0);
}

// Runs RegisterCommand during static initialization through the namespace-scope const.
const bool patterns_registered = RegisterCommand("patterns", "Event-pattern search over an event chart, written as a pattern chart",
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
    // The option fills the optional only when given; unset passes through RequestOf as no
    // per-length limit.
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
