#include "app/pattern_operation.h"

#include <cmath>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/text_codec.h"
#include "core/regional_settings.h"
#include "patterns/pattern_operation.h"

namespace ws {

namespace {

double Real(const std::string& text, const char* what) {
    double v = 0;
    if (!TryStrToFloat(text, '.', v)) throw Error(std::string(what) + ": '" + text + "' is not a valid floating point value");
    return v;
}

// A range no occurrence can pass would empty the types in place, or fill a new type with nothing.
// lowest and highest bound what the measure can be; bounds tells them in words.
void CheckRange(double min, double max, double lowest, double highest, const std::string& what,
                const char* bounds = "") {
    if (!(min <= max)) throw Error(what + ": MIN is above MAX, so no occurrence can pass");
    if (min > highest || max < lowest) throw Error(what + ": " + bounds + ", so no occurrence can pass");
}

TCombineSettings CombineSettings(const TPatternOperationRequest& r) {
    TCombineSettings combine;
    combine.Operation = r.Operation == TPatternOperationKind::Intersection ? TCombineOperation::Intersection
                        : r.Operation == TPatternOperationKind::Overlap    ? TCombineOperation::Overlap
                                                                           : TCombineOperation::Union;
    RequireCp1252("Pattern type name", r.Name);
    combine.Name = r.Name;
    combine.ByPriority = !r.CombineAdjacent;
    if (r.Priority == "duration") combine.Primary = TPriorityPrimary::Duration;
    else if (r.Priority == "hit") combine.Primary = TPriorityPrimary::Hit;
    else throw Error("--priority must be duration or hit");
    combine.Long = !r.ShortFirst;
    return combine;
}

TFilterSettings FilterSettings(const TPatternOperationRequest& r) {
    TFilterSettings filter;
    RequireCp1252("Pattern type name", r.NewType);
    filter.ToNewType = !r.NewType.empty();
    filter.NewName = r.NewType;
    if (r.Group) {
        if (*r.Group < 0) throw Error("--group must be 0 or more seconds");
        filter.CombineOccurrences = true;
        filter.GroupingSeconds = *r.Group;
    }
    constexpr double unbounded = HUGE_VAL;
    if (r.Amplitude) {
        filter.AmplitudeOn = true;
        filter.MinAmplitude = Real(r.Amplitude->first, "--amplitude");
        filter.MaxAmplitude = Real(r.Amplitude->second, "--amplitude");
        CheckRange(filter.MinAmplitude, filter.MaxAmplitude, -unbounded, unbounded,
                   "--amplitude " + r.Amplitude->first + " " + r.Amplitude->second);
    }
    if (r.Hit) {
        filter.HitOn = true;
        filter.MinHit = Real(r.Hit->first, "--hit");
        filter.MaxHit = Real(r.Hit->second, "--hit");
        CheckRange(filter.MinHit, filter.MaxHit, 0, 100, "--hit " + r.Hit->first + " " + r.Hit->second,
                   "hits lie between 0 and 100 percent");
    }
    if (r.Duration) {
        filter.DurationOn = true;
        filter.MinDuration = r.Duration->first;
        filter.MaxDuration = r.Duration->second;
        CheckRange(static_cast<double>(filter.MinDuration), static_cast<double>(filter.MaxDuration), 0, unbounded,
                   "--duration " + std::to_string(filter.MinDuration) + " " + std::to_string(filter.MaxDuration),
                   "durations are 0 seconds or more");
    }
    return filter;
}

// Type positions of the names or numbers; a name wins over a number when a type is so named.
template <typename Types>
std::vector<int32_t> TypePositions(const std::vector<std::string>& items, const Types& types) {
    std::vector<int32_t> out;
    for (const std::string& item : items) {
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

} // namespace

TPatternOperationResult RunPatternOperation(const TPatternOperationRequest& r) {
    if (r.Output.empty()) throw Error("No output file given (-o)");
    CheckOutputWritable(r.Output);
    const bool filtering = r.Operation == TPatternOperationKind::Filter;
    TCombineSettings combine;
    TFilterSettings filter;
    if (filtering) filter = FilterSettings(r);
    else combine = CombineSettings(r);

    ResultDataPtr document = OpenDocument(r.Chart, LoadFull,
                                          KindBit(TFileKind::ESX) | KindBit(TFileKind::MEX) | KindBit(TFileKind::PSX) |
                                              KindBit(TFileKind::MPX),
                                          nullptr);
    TPatternOperationResult result;
    if (auto* events = dynamic_cast<TEventDocument*>(document.get())) {
        CheckOccurrenceTypes(*events);
        if (filtering && filter.HitOn) throw Error("Event charts have no hit values (--hit)");
        if (!filtering && combine.Primary == TPriorityPrimary::Hit)
            throw Error("Event charts have no hit values (--priority hit)");
        const auto checked = TypePositions(r.Types, events->EventDefinitions());
        const int32_t before = events->EventCount();
        result.Change = filtering ? FilterTypes(*events, checked, filter) - before : CombineTypes(*events, checked, combine);
        result.Types = events->EventDefinitionCount();
        result.Count = events->EventCount();
    } else if (auto* patterns = dynamic_cast<TPatternDocument*>(document.get())) {
        CheckOccurrenceTypes(*patterns);
        const auto checked = TypePositions(r.Types, patterns->PatternDefinitions());
        const int32_t before = patterns->PatternCount();
        result.Change =
            filtering ? FilterTypes(*patterns, checked, filter) - before : CombineTypes(*patterns, checked, combine);
        result.Types = patterns->PatternDefinitionCount();
        result.Count = patterns->PatternCount();
    } else {
        throw Error("Invalid file type");
    }
    document->SetFileName(r.Output);
    document->Save();
    result.Written = r.Output;
    return result;
}

} // namespace ws
