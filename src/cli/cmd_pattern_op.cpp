// wavesifter-cli pattern-op CHART (--intersection|--overlap|--union|--filter|--amplitudes) --types A,B,...
// -o OUT: the pattern operations on the types of an event chart (ESX, MEX) or a pattern chart (PSX, MPX).
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <utility>

#include "app/pattern_operation.h"
#include "cli/command.h"
#include "core/errors.h"

namespace ws::cli {

namespace {

// Holds one pattern-op invocation as CLI11 parses it; the registration lambda shares it with the
// callback through a shared_ptr, so the callback reads the values parsed into this same object.
struct OpOptions {
    std::string chart;
    // Exactly one of these five flags must be set; OperationOf rejects none and rejects several.
    bool intersection = false, overlap = false, unite = false, filter = false, amplitudes = false;
    std::string types;  // names or positions, comma separated
    std::string name;
    bool combineAdjacent = false;
    std::string priority = "duration";
    bool shortFirst = false;
    std::string newType;
    std::optional<int64_t> group;
    std::vector<std::string> amplitude, hit;
    std::vector<int64_t> duration;
    std::string source;
    int32_t sourceSignal = 0;
    std::string output;
    bool json = false;
};

// Counts the set flags as integers, so --union with --filter sums to 2 and no flag sums to 0, and
// both throw. With the count at 1, the chained conditional returns the one flag that is set, and
// Amplitudes is what remains when the other four are false.
TPatternOperationKind OperationOf(const OpOptions& o) {
    if (int(o.intersection) + int(o.overlap) + int(o.unite) + int(o.filter) + int(o.amplitudes) != 1)
        throw Error("Choose one of --intersection, --overlap, --union, --filter and --amplitudes");
    return o.intersection ? TPatternOperationKind::Intersection
           : o.overlap    ? TPatternOperationKind::Overlap
           : o.unite      ? TPatternOperationKind::Union
           : o.filter     ? TPatternOperationKind::Filter
                          : TPatternOperationKind::Amplitudes;
}

// Splits on commas with getline and does not trim. "A, B" yields "A" and " B", "A,,B" keeps an
// empty middle item, a trailing comma adds no empty item, and an empty text gives an empty list.
std::vector<std::string> CommaItems(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) items.push_back(item);
    return items;
}

// Expects v to be empty or to hold at least two items; expected(2) on --amplitude and --hit
// ensures this. Both bounds pass on as unparsed strings, and an empty vector means the option was
// not given.
std::optional<std::pair<std::string, std::string>> Range(const std::vector<std::string>& v) {
    if (v.empty()) return std::nullopt;
    return std::make_pair(v[0], v[1]);
}

// OperationOf is called while the request is built, so a bad flag combination throws before
// RunPatternOperation is reached.
TPatternOperationRequest RequestOf(const OpOptions& o) {
    TPatternOperationRequest r;
    r.Chart = o.chart;
    r.Operation = OperationOf(o);
    r.Types = CommaItems(o.types);
    r.Name = o.name;
    r.CombineAdjacent = o.combineAdjacent;
    r.Priority = o.priority;
    r.ShortFirst = o.shortFirst;
    r.NewType = o.newType;
    r.Group = o.group;
    r.Amplitude = Range(o.amplitude);
    r.Hit = Range(o.hit);
    // Relies on expected(2) on --duration, as Range does, and is left unset when the option is
    // absent.
    if (!o.duration.empty()) r.Duration = std::make_pair(o.duration[0], o.duration[1]);
    r.Source = o.source;
    r.SourceSignal = o.sourceSignal;
    r.Output = o.output;
    return r;
}

// Prints either a JSON summary or one line to stdout. Any Message goes to stderr afterwards, so
// the JSON on stdout stays parseable. An exception from RunPatternOperation leaves this function
// before SetExitCode(0).
void RunPatternOp(const OpOptions& o) {
    const TPatternOperationResult result = RunPatternOperation(RequestOf(o));
    if (o.json) {
        nlohmann::json j;
        j["file"] = result.Written.string();
        j["types"] = result.Types;
        j["count"] = result.Count;
        j["change"] = result.Change;
        // "outside" appears only for --amplitudes, so the JSON keys depend on the operation.
        if (o.amplitudes) j["outside"] = result.Outside;
        std::cout << j.dump(2) << "\n";
    } else {
        std::cout << "Wrote " << result.Count << " occurrence(s) of " << result.Types << " type(s) to "
                  << result.Written.string() << "\n";
    }
    // Occurrences the source signal does not cover keep their amplitude: worth a word, not a failure.
    if (!result.Message.empty()) std::cerr << result.Message << "\n";
    SetExitCode(0);
}

// Binding the result to a namespace-scope const makes RegisterCommand run during static
// initialization, which adds "pattern-op" before the command line is parsed.
const bool pattern_op_registered = RegisterCommand("pattern-op", "Pattern operations: intersection, overlap, union, filter or amplitudes of types",
                                 [](CLI::App& sub) {
    // The shared_ptr keeps the options alive after this lambda returns. CLI11 writes into them
    // while parsing, and the callback reads the same object.
    auto o = std::make_shared<OpOptions>();
    sub.add_option("chart", o->chart, "Event chart (ESX, MEX) or pattern chart (PSX, MPX)")->required();
    sub.add_flag("--intersection", o->intersection, "Intersection of occurrences");
    sub.add_flag("--overlap", o->overlap, "Overlapping occurrences");
    sub.add_flag("--union", o->unite, "Union of occurrences");
    sub.add_flag("--filter", o->filter, "Filter the occurrences of the types");
    sub.add_flag("--amplitudes", o->amplitudes, "Recompute the amplitudes of the types' occurrences over --source");
    sub.add_option("--types", o->types, "Checked types: names or positions, comma separated")->required();
    sub.add_option("--name", o->name, "Name of the combined type");
    sub.add_flag("--combine-adjacent", o->combineAdjacent, "Combine adjacent and overlapping occurrences (else by priority)");
    sub.add_option("--priority", o->priority, "Primary priority: duration (default) or hit");
    sub.add_flag("--short", o->shortFirst, "Shortest first (default: longest)");
    sub.add_option("--new-type", o->newType, "Filter to a new type of this name (else in place)");
    sub.add_option("--group", o->group, "Combine occurrences closer than N seconds first");
    // expected(2) makes --amplitude take exactly two values, MIN and MAX, and Range depends on
    // this.
    sub.add_option("--amplitude", o->amplitude, "Keep amplitudes MIN to MAX")->expected(2);
    sub.add_option("--hit", o->hit, "Keep hit percentages MIN to MAX")->expected(2);
    sub.add_option("--duration", o->duration, "Keep durations MIN to MAX seconds")->expected(2);
    sub.add_option("--source", o->source, "Amplitudes: chart or logger file whose signal gives the amplitudes");
    sub.add_option("--source-signal", o->sourceSignal, "Amplitudes: signal index in --source (0 = first)");
    sub.add_option("-o,--output", o->output, "Chart to write")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunPatternOp(*o); });
});

} // namespace

} // namespace ws::cli
