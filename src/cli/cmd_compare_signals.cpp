// wavesifter-cli compare-signals CHART OTHER --measure absolute|relative|ratio --relation OP --level X
// -o OUT.SDX [--json]: each point of CHART's signal against OTHER's value at that time; a signal chart
// with the 0/1 outcome and the measure.
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/compare_signals.h"
#include "cli/command.h"

namespace ws::cli {

namespace {

// Parsed values of the compare-signals command; with no options the request compares with measure
// "absolute", relation "<" and level 1 on the first signal of each chart.
struct CompareOptions {
    std::string chart, other, measure = "absolute", relation = "<", output;
    double level = 1;
    int signal = 0, otherSignal = 0;
    // notLarger is filled by --smaller-denominator and is inverted into LargerAsDenominator, so by
    // default the larger of the two values is the denominator.
    bool notLarger = false, discardZeroes = false, json = false;
};

// Copies the options into one request, turns the measure and relation text into parameters, runs
// the comparison once and prints its two counts.
void RunCompare(const CompareOptions& o) {
    TCompareSignalsRequest request;
    request.Chart = o.chart;
    request.Other = o.other;
    request.SignalIndex = o.signal;
    request.OtherSignalIndex = o.otherSignal;
    request.Parameters.Measure = ParseMeasure(o.measure);
    // The relation is set through the whole parameter block rather than one field, so SetRelation
    // decides which fields the operator text fills.
    SetRelation(request.Parameters, o.relation);
    request.Parameters.Level = o.level;
    request.Parameters.LargerAsDenominator = !o.notLarger;
    request.Parameters.DiscardZeroes = o.discardZeroes;
    request.Output = o.output;
    const TCompareSignalsResult r = CompareSignalsChart(request);
    if (o.json) {
        // ordered_json keeps the keys in the order written here. Measure and relation are printed
        // from the parsed parameters, not from the raw option text.
        nlohmann::ordered_json out = {{"points", r.Points},
                                      {"ones", r.Ones},
                                      {"measure", MeasureName(request.Parameters.Measure)},
                                      {"relation", RelationSign(request.Parameters)},
                                      {"level", o.level},
                                      {"output", o.output}};
        std::cout << out.dump() << "\n";
    } else {
        std::cout << "Wrote " << r.Points << " point(s), " << r.Ones << " one(s), to " << o.output << "\n";
    }
    // Reached only when CompareSignalsChart returns; an exception from parsing or comparing skips
    // the output and this exit code.
    SetExitCode(0);
}

const bool compare_signals_registered = RegisterCommand(
    "compare-signals", "Compare a signal with another one point by point against a level (SDX: outcome and measure)",
    [](CLI::App& sub) {
        // The options live in a shared_ptr so they outlive this setup lambda. CLI11 writes into
        // the fields bound below, and the callback reads the same object after parsing.
        auto o = std::make_shared<CompareOptions>();
        sub.add_option("chart", o->chart, "Signal chart to compare (SDX)")->required();
        sub.add_option("other", o->other, "Signal chart to compare to, same unit (SDX)")->required();
        sub.add_option("--signal", o->signal, "Signal of CHART (0 = first)");
        sub.add_option("--other-signal", o->otherSignal, "Signal of OTHER (0 = first)");
        sub.add_option("--measure", o->measure, "absolute (default), relative or ratio");
        sub.add_option("--relation", o->relation, "<, >, =, <= or >= (default <)");
        sub.add_option("--level", o->level, "Level the measure is compared with (default 1)");
        sub.add_flag("--smaller-denominator", o->notLarger,
                     "Relative and ratio: do not let the larger value define the denominator");
        sub.add_flag("--discard-zeroes", o->discardZeroes, "Outcome 0 wherever either value is 0");
        sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
        sub.add_flag("--json", o->json, "Print the counts as JSON");
        // The callback runs only after the whole subcommand line has been parsed into *o.
        sub.callback([o] { RunCompare(*o); });
    });

} // namespace

} // namespace ws::cli
