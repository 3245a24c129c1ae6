// wavesifter-cli pattern-op CHART (--intersection|--overlap|--union|--filter) --types A,B,... -o OUT: the
// pattern operations on the types of an event chart (ESX, MEX) or a pattern chart (PSX, MPX).
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "cli/command.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "patterns/pattern_operation.h"

namespace ws::cli {

namespace {

struct OpOptions {
    std::string chart;
    bool intersection = false, overlap = false, unite = false, filter = false;
    std::string types;  // names or positions, comma separated
    std::string name;
    bool combineAdjacent = false;
    std::string priority = "duration";
    bool shortFirst = false;
    std::string newType;
    int64_t group = -1;
    std::vector<std::string> amplitude, hit;
    std::vector<int64_t> duration;
    std::string output;
    bool json = false;
};

double Real(const std::string& text, const char* what) {
    double v = 0;
    if (!TryStrToFloat(text, '.', v)) throw Error(std::string(what) + ": '" + text + "' is not a valid floating point value");
    return v;
}

// Type positions from "name,name" or "0,2"; a name wins over a number when a type is so named.
template <typename Types>
std::vector<int32_t> ParseTypes(const std::string& text, const Types& types) {
    std::vector<int32_t> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        int32_t found = -1;
        for (int32_t t = 0; t < types.Count(); ++t)
            if (types.Get(t)->Name == item) {
                found = t;
                break;
            }
        if (found < 0) {
            int64_t v = -1;
            if (!TryStrToInt64(item, v) || v < 0 || v >= types.Count())
                throw Error("The chart has no type \"" + item + "\"");
            found = static_cast<int32_t>(v);
        }
        out.push_back(found);
    }
    return out;
}

void RunPatternOp(const OpOptions& o) {
    const int ops = int(o.intersection) + int(o.overlap) + int(o.unite) + int(o.filter);
    if (ops != 1) throw Error("Choose one of --intersection, --overlap, --union and --filter");
    if (o.output.empty()) throw Error("No output file given (-o)");
    TCombineSettings combine;
    TFilterSettings filter;
    if (!o.filter) {
        combine.Operation = o.intersection ? TCombineOperation::Intersection
                            : o.overlap    ? TCombineOperation::Overlap
                                           : TCombineOperation::Union;
        combine.Name = o.name;
        combine.ByPriority = !o.combineAdjacent;
        if (o.priority == "duration") combine.Primary = TPriorityPrimary::Duration;
        else if (o.priority == "hit") combine.Primary = TPriorityPrimary::Hit;
        else throw Error("--priority must be duration or hit");
        combine.Long = !o.shortFirst;
    } else {
        filter.ToNewType = !o.newType.empty();
        filter.NewName = o.newType;
        if (o.group >= 0) {
            filter.CombineOccurrences = true;
            filter.GroupingSeconds = o.group;
        }
        if (!o.amplitude.empty()) {
            filter.AmplitudeOn = true;
            filter.MinAmplitude = Real(o.amplitude[0], "--amplitude");
            filter.MaxAmplitude = Real(o.amplitude[1], "--amplitude");
        }
        if (!o.hit.empty()) {
            filter.HitOn = true;
            filter.MinHit = Real(o.hit[0], "--hit");
            filter.MaxHit = Real(o.hit[1], "--hit");
        }
        if (!o.duration.empty()) {
            filter.DurationOn = true;
            filter.MinDuration = o.duration[0];
            filter.MaxDuration = o.duration[1];
        }
    }

    ResultDataPtr document = OpenDocument(o.chart, LoadFull,
                                          KindBit(TFileKind::ESX) | KindBit(TFileKind::MEX) | KindBit(TFileKind::PSX) |
                                              KindBit(TFileKind::MPX),
                                          nullptr);
    int32_t created = 0;
    int32_t types = 0, count = 0;
    if (auto* events = dynamic_cast<TEventDocument*>(document.get())) {
        CheckOccurrenceTypes(*events);
        if (o.filter && filter.HitOn) throw Error("Event charts have no hit values (--hit)");
        if (!o.filter && combine.Primary == TPriorityPrimary::Hit) throw Error("Event charts have no hit values (--priority hit)");
        const auto checked = ParseTypes(o.types, events->EventDefinitions());
        const int32_t before = events->EventCount();
        if (o.filter) created = FilterTypes(*events, checked, filter) - before;
        else created = CombineTypes(*events, checked, combine);
        types = events->EventDefinitionCount();
        count = events->EventCount();
    } else if (auto* patterns = dynamic_cast<TPatternDocument*>(document.get())) {
        CheckOccurrenceTypes(*patterns);
        const auto checked = ParseTypes(o.types, patterns->PatternDefinitions());
        const int32_t before = patterns->PatternCount();
        if (o.filter) created = FilterTypes(*patterns, checked, filter) - before;
        else created = CombineTypes(*patterns, checked, combine);
        types = patterns->PatternDefinitionCount();
        count = patterns->PatternCount();
    } else {
        throw Error("Invalid file type");
    }
    document->SetFileName(o.output);
    document->Save();
    if (o.json) {
        nlohmann::json j;
        j["file"] = o.output;
        j["types"] = types;
        j["count"] = count;
        j["change"] = created;
        std::cout << j.dump(2) << "\n";
    } else {
        std::cout << "Wrote " << count << " occurrence(s) of " << types << " type(s) to " << o.output << "\n";
    }
    SetExitCode(0);
}

const bool reg = RegisterCommand("pattern-op", "Pattern operations: intersection, overlap, union or filter of types",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<OpOptions>();
    sub.add_option("chart", o->chart, "Event chart (ESX, MEX) or pattern chart (PSX, MPX)")->required();
    sub.add_flag("--intersection", o->intersection, "Intersection of occurrences");
    sub.add_flag("--overlap", o->overlap, "Overlapping occurrences");
    sub.add_flag("--union", o->unite, "Union of occurrences");
    sub.add_flag("--filter", o->filter, "Filter the occurrences of the types");
    sub.add_option("--types", o->types, "Checked types: names or positions, comma separated")->required();
    sub.add_option("--name", o->name, "Name of the combined type");
    sub.add_flag("--combine-adjacent", o->combineAdjacent, "Combine adjacent and overlapping occurrences (else by priority)");
    sub.add_option("--priority", o->priority, "Primary priority: duration (default) or hit");
    sub.add_flag("--short", o->shortFirst, "Shortest first (default: longest)");
    sub.add_option("--new-type", o->newType, "Filter to a new type of this name (else in place)");
    sub.add_option("--group", o->group, "Combine occurrences closer than N seconds first");
    sub.add_option("--amplitude", o->amplitude, "Keep amplitudes MIN to MAX")->expected(2);
    sub.add_option("--hit", o->hit, "Keep hit percentages MIN to MAX")->expected(2);
    sub.add_option("--duration", o->duration, "Keep durations MIN to MAX seconds")->expected(2);
    sub.add_option("-o,--output", o->output, "Chart to write")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunPatternOp(*o); });
});

} // namespace

} // namespace ws::cli
