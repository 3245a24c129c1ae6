/*
 * Runs a pattern operation (filter, union, intersection, overlap or amplitude recompute) on an
 * event or pattern chart. SettingsOf turns the request's options into filter or combine settings,
 * refusing unsound ranges and names; ApplyPatternOperation picks the chart's kind, refuses hit
 * options on event charts, and ApplyTo resolves the types and calls FilterTypes, CombineTypes or
 * RecomputeAmplitudes. RunPatternOperation validates output and settings before opening the chart,
 * then saves the result under the output path.
 */
#include "app/pattern_operation.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "app/open_named_document.h"
#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/text_codec.h"
#include "core/regional_settings.h"
#include "patterns/pattern_operation.h"

namespace ws {

namespace {

// '.' is the decimal separator whatever the regional settings, so "1,5" is refused with the option
// named.
double Real(const std::string& text, const char* what) {
    double v = 0;
    if (!TryStrToFloat(text, '.', v)) throw Error(std::string(what) + ": '" + text + "' is not a valid floating point value");
    return v;
}

// A range no occurrence can pass would empty the types in place, or fill a new type with nothing.
// lowest and highest bound what the measure can be; bounds tells them in words.
void CheckRange(double min, double max, double lowest, double highest, const std::string& what,
                const char* bounds = "") {
    // Written as !(min <= max) so a NaN bound is refused too.
    if (!(min <= max)) throw Error(what + ": MIN is above MAX, so no occurrence can pass");
    // The range must meet [lowest, highest]: "--hit 120 150" has MIN above 100 and fails.
    if (min > highest || max < lowest) throw Error(what + ": " + bounds + ", so no occurrence can pass");
}

TCombineSettings CombineSettings(const TPatternOperationRequest& r) {
    TCombineSettings combine;
    // Any kind other than Intersection or Overlap combines as Union; SettingsOf calls this only
    // for combining kinds.
    combine.Operation = r.Operation == TPatternOperationKind::Intersection ? TCombineOperation::Intersection
                        : r.Operation == TPatternOperationKind::Overlap    ? TCombineOperation::Overlap
                                                                           : TCombineOperation::Union;
    RequireCp1252("Pattern type name", r.Name);
    combine.Name = r.Name;
    // Priority ordering is used unless adjacent occurrences are to be combined.
    combine.ByPriority = !r.CombineAdjacent;
    // Only "duration" or "hit", exactly; any other text, empty included, is refused.
    if (r.Priority == "duration") combine.Primary = TPriorityPrimary::Duration;
    else if (r.Priority == "hit") combine.Primary = TPriorityPrimary::Hit;
    else throw Error("--priority must be duration or hit");
    combine.Long = !r.ShortFirst;
    return combine;
}

TFilterSettings FilterSettings(const TPatternOperationRequest& r) {
    TFilterSettings filter;
    RequireCp1252("Pattern type name", r.NewType);
    // An empty new type name filters the checked types in place.
    filter.ToNewType = !r.NewType.empty();
    filter.NewName = r.NewType;
    if (r.Group) {
        // 0 seconds is allowed; only negative grouping is refused.
        if (*r.Group < 0) throw Error("--group must be 0 or more seconds");
        filter.CombineOccurrences = true;
        filter.GroupingSeconds = *r.Group;
    }
    // Amplitudes have no natural bounds, so only MIN above MAX can make the range empty.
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
        // The duration bounds are converted to double for the check and printed with
        // std::to_string in the message.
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
        // Empty items are skipped rather than refused.
        if (item.empty()) continue;
        int32_t found = -1;
        // Names are tried first, so a type named "3" wins over the type at 0-based position 3; a
        // number is used only when no name matches and it is in range.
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

namespace {

struct TSettings {
    TCombineSettings combine;
    TFilterSettings filter;
};

TSettings SettingsOf(const TPatternOperationRequest& r) {
    TSettings s;
    // Only the settings the operation uses are built; Amplitudes needs none, so its options go
    // unchecked here.
    if (r.Operation == TPatternOperationKind::Filter) s.filter = FilterSettings(r);
    else if (r.Operation != TPatternOperationKind::Amplitudes) s.combine = CombineSettings(r);
    return s;
}

// The signal of the amplitude page, kept with the document that holds it.
struct TSourceSignal {
    // points views memory owned by document, so the span stays usable only while this struct keeps
    // the document.
    ResultDataPtr document;
    std::span<const SignalPoint> points;
};

TSourceSignal LoadSource(const TPatternOperationRequest& r) {
    // A source is needed only for the amplitude recompute and is loaded only after the types are
    // checked.
    if (r.Source.empty()) throw Error("No signal source given for the amplitudes (--source)");
    TSourceSignal s;
    s.document = OpenNamedDocument(r.Source, KindBit(TFileKind::SDX) | KindBit(TFileKind::DAT) | KindBit(TFileKind::ESX) |
                                                 KindBit(TFileKind::PSX) | KindBit(TFileKind::MEX) | KindBit(TFileKind::MPX));
    auto* signals = dynamic_cast<TSignalDocument*>(s.document.get());
    if (signals == nullptr) throw Error(r.Source.string() + ": Invalid file type");
    const int32_t count = std::min(signals->DefinitionCount(), signals->ArrayCount());
    if (r.SourceSignal < 0 || r.SourceSignal >= count)
        throw Error(r.Source.string() + ": signal index " + std::to_string(r.SourceSignal) +
                    " is out of range: the file has " + std::to_string(count) + " signal(s)");
    s.points = signals->PointArray(r.SourceSignal).Points();
    return s;
}

template <typename Doc, typename Types>
TPatternOperationResult ApplyTo(Doc& chart, const Types& types, int32_t count, const TPatternOperationRequest& r,
                                const TSettings& s) {
    CheckOccurrenceTypes(chart);
    // Types listed in the request by name or number replace the checked positions.
    const auto checked = r.Types.empty() ? r.Checked : TypePositions(r.Types, types);
    const int32_t before = count;
    TPatternOperationResult result;
    switch (r.Operation) {
    // For a filter, Change is FilterTypes' result less the count before; for combining it is
    // CombineTypes' result as it stands.
    case TPatternOperationKind::Filter: result.Change = FilterTypes(chart, checked, s.filter) - before; break;
    case TPatternOperationKind::Amplitudes: {
        if (checked.empty()) throw Error(AtLeastOneTypeMessage);
        const TSourceSignal source = LoadSource(r);
        // Outside is the count RecomputeAmplitudes reports, turned into the result's message.
        result.Outside = RecomputeAmplitudes(chart, checked, source.points);
        result.Message = OutsideSeriesMessage(result.Outside);
        break;
    }
    default: result.Change = CombineTypes(chart, checked, s.combine); break;
    }
    return result;
}

} // namespace

TPatternOperationResult ApplyPatternOperation(TWavesifterResultData& chart, const TPatternOperationRequest& r) {
    const TSettings s = SettingsOf(r);
    TPatternOperationResult result;
    if (auto* events = dynamic_cast<TEventDocument*>(&chart)) {
        // Event charts carry no hit values, so a hit filter or hit priority is refused before the
        // chart changes.
        if (r.Operation == TPatternOperationKind::Filter && s.filter.HitOn)
            throw Error("Event charts have no hit values (--hit)");
        if (r.Operation != TPatternOperationKind::Filter && r.Operation != TPatternOperationKind::Amplitudes &&
            s.combine.Primary == TPriorityPrimary::Hit)
            throw Error("Event charts have no hit values (--priority hit)");
        result = ApplyTo(*events, events->EventDefinitions(), events->EventCount(), r, s);
        result.Types = events->EventDefinitionCount();
        result.Count = events->EventCount();
    } else if (auto* patterns = dynamic_cast<TPatternDocument*>(&chart)) {
        result = ApplyTo(*patterns, patterns->PatternDefinitions(), patterns->PatternCount(), r, s);
        result.Types = patterns->PatternDefinitionCount();
        result.Count = patterns->PatternCount();
    } else {
        throw Error("Invalid file type");
    }
    return result;
}

TPatternOperationResult RunPatternOperation(const TPatternOperationRequest& r) {
    if (r.Output.empty()) throw Error("No output file given (-o)");
    CheckOutputWritable(r.Output);
    // The result is discarded; the call only throws for an unsound request.
    SettingsOf(r);  // an unsound request is refused before any file is read

    ResultDataPtr document = OpenDocument(r.Chart, LoadFull,
                                          KindBit(TFileKind::ESX) | KindBit(TFileKind::MEX) | KindBit(TFileKind::PSX) |
                                              KindBit(TFileKind::MPX),
                                          nullptr);
    TPatternOperationResult result = ApplyPatternOperation(*document, r);
    // The result is always written to Output; Written echoes the path after Save returns.
    document->SetFileName(r.Output);
    document->Save();
    result.Written = r.Output;
    return result;
}

} // namespace ws
