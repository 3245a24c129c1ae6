/*
 * Runs the filter, combine and amplitude operations on either an event chart or a pattern chart.
 * Each operation is written once as a template, and Traits supplies the per-chart definition list,
 * occurrence list, type creation and whether Hit exists. Each public entry point forwards to
 * CombineImpl, FilterImpl or AmplitudeImpl. Combine and Filter check the name and the checked
 * positions first and throw Error before changing the chart. Combine builds its occurrences in a
 * local vector, then adds the result type and appends them. Filter may add its type first, then
 * collects new records and a set of deleted pointers, appends the new records and rebuilds the
 * list without the deleted ones.
 */
#include "patterns/pattern_operation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "core/errors.h"
#include "events/event_chart_editor.h"
#include "patterns/pattern_chart_creation.h"

namespace ws {

namespace {

// What the operations need from the two kinds of chart.
template <typename Doc>
struct Traits;

// AddType passes the current definition count to the new definition, which matches the resultType
// or newType that callers read from types.Count() just before. The mix text is set after creation.
// HasHit is false so that every Hit assignment below is compiled out through if constexpr.
template <>
struct Traits<TEventDocument> {
    using Def = TEventDefinition;
    using Data = TEventData;
    static tEventDefinitionWriteList& Types(TEventDocument& c) { return c.EventDefinitions(); }
    static tEventDataWriteList& List(TEventDocument& c) { return c.EventList(); }
    static Def* AddType(TEventDocument& c, const std::string& name, const std::string& description, const std::string& mix,
                        int32_t color) {
        Def* d = c.AddEventDefinition(name, description, c.EventDefinitionCount(), color);
        d->SetMixText(mix);
        return d;
    }
    static constexpr bool HasHit = false;
};

// The pattern chart takes the mix text in the definition's constructor. HasHit is true, so merged
// and combined records also carry a Hit value.
template <>
struct Traits<TPatternDocument> {
    using Def = TPatternDefinition;
    using Data = TPatternData;
    static tPatternDefinitionWriteList& Types(TPatternDocument& c) { return c.PatternDefinitions(); }
    static tPatternDataWriteList& List(TPatternDocument& c) { return c.PatternList(); }
    static Def* AddType(TPatternDocument& c, const std::string& name, const std::string& description, const std::string& mix,
                        int32_t color) {
        return c.AddPatternDefinition(name, description, mix, c.PatternDefinitionCount(), color);
    }
    static constexpr bool HasHit = true;
};

// Gives NaN for anything but pattern data, so the hit range test in FilterImpl rejects it through
// its isnan check.
long double HitOf(const TData& d) {
    const auto* p = dynamic_cast<const TPatternData*>(&d);
    return p ? p->HitValue() : std::numeric_limits<long double>::quiet_NaN();
}

// Copies Hit only when both records are pattern data, and Level only when both are event data; a
// mismatched pair leaves the target's fields as they were constructed.
void CopyExtras(TData& to, const TData& from) {
    if (auto* p = dynamic_cast<TPatternData*>(&to))
        if (const auto* q = dynamic_cast<const TPatternData*>(&from)) p->Hit = q->Hit;
    if (auto* e = dynamic_cast<TEventData*>(&to))
        if (const auto* f = dynamic_cast<const TEventData*>(&from)) e->Level = f->Level;
}

// The duration in days times 86400, computed in long double; for example 0.5 day gives 43200.
// Non-finite values and values near or beyond the int64 range return 0 instead of overflowing the
// cast, and nearbyint rounds in the current rounding mode.
int64_t RoundedSeconds(const TData& d) {
    const long double x = (static_cast<long double>(d.End) - static_cast<long double>(d.Start)) * 86400.0L;
    if (!std::isfinite(x) || x >= 9.2e18L || x <= -9.2e18L) return 0;
    return static_cast<int64_t>(std::nearbyint(x));
}

// Entries are counted from 1 for the message, and null entries are skipped but still counted.
template <typename List>
void CheckTypesOf(const List& list, int32_t typeCount, const char* what) {
    int32_t index = 0;
    for (const auto& o : list) {
        ++index;
        if (o && (o->Type < 0 || o->Type >= typeCount))
            throw Error(std::string(what) + " " + std::to_string(index) + " refers to type " + std::to_string(o->Type) +
                        ", which the chart does not have");
    }
}

// An empty name is rejected before the duplicate scan; names are compared exactly, so "A" and "a"
// are different.
template <typename Types>
void CheckNewName(const Types& types, const std::string& name) {
    if (name.empty()) throw Error(NoNameMessage);
    for (const auto& d : types)
        if (d && d->Name == name) throw Error(TypeNameExistsMessage);
}

// Any position outside 0..Count()-1 throws. Duplicates are dropped and first-seen order is kept,
// so {3,1,3} gives {3,1}.
template <typename Types>
std::vector<int32_t> ValidChecked(const Types& types, const std::vector<int32_t>& checked) {
    std::vector<int32_t> out;
    std::unordered_set<int32_t> seen;
    for (int32_t t : checked) {
        if (t < 0 || t >= types.Count()) throw Error("Type " + std::to_string(t) + " does not exist");
        if (seen.insert(t).second) out.push_back(t);
    }
    return out;
}

template <typename Doc>
int32_t CombineImpl(Doc& chart, const std::vector<int32_t>& checkedIn, const TCombineSettings& s) {
    using T = Traits<Doc>;
    auto& types = T::Types(chart);
    auto& list = T::List(chart);
    CheckNewName(types, s.Name);
    const std::vector<int32_t> checked = ValidChecked(types, checkedIn);
    // The count is taken after duplicates are removed, so {2,2} is rejected as a single type.
    if (checked.size() < 2) throw Error(AtLeastTwoTypesMessage);

    std::vector<std::string> texts;
    for (int32_t t : checked) texts.push_back(types.Get(t)->MixText);
    // A type without its own text: its name and the rounded seconds of its first occurrence.
    for (size_t k = 0; k < checked.size(); ++k) {
        const auto& d = *types.Get(checked[k]);
        // The texts are parallel to checked, and a type with no occurrence at all keeps an empty
        // text.
        if (!texts[k].empty()) continue;
        for (const auto& o : list)
            if (o && o->Type == checked[k]) {
                // For example, type "A" whose first occurrence lasts 90 seconds gives "A;90;".
                texts[k] = d.Name + ";" + std::to_string(RoundedSeconds(*o)) + ";";
                break;
            }
    }
    // Intersection gets an empty description.
    const char* description = s.Operation == TCombineOperation::Overlap ? "AND"
                              : s.Operation == TCombineOperation::Union ? "OR" : "";
    // The type is only added after every result is built, and nothing adds types before then, so
    // this count is the position AddType will give the result type.
    const int32_t resultType = types.Count();

    using Data = typename T::Data;
    std::vector<std::unique_ptr<Data>> created;
    // Spans are gathered per checked type in list order and passed in checked order, so
    // IntersectSpans starts from the first checked type's spans.
    if (s.Operation == TCombineOperation::Intersection) {
        std::vector<std::vector<std::pair<double, double>>> spans(checked.size());
        for (size_t k = 0; k < checked.size(); ++k)
            for (const auto& o : list)
                if (o && o->Type == checked[k]) spans[k].emplace_back(o->Start, o->End);
        for (const auto& [a, b] : IntersectSpans(spans)) {
            auto d = std::make_unique<Data>();
            d->Type = resultType;
            d->Start = a;
            d->End = b;
            // An intersection span has no single source occurrence, so amplitude and hit start as
            // NaN.
            d->Amplitude = TExtended::NaN();
            if constexpr (T::HasHit) d->Hit = TExtended::NaN();
            created.push_back(std::move(d));
        }
    } else {
        // Every id takes part (a set, not a fixed table of ids).
        std::unordered_set<int32_t> ids(checked.begin(), checked.end());
        // Sized to the whole occurrence list. The mode follows ByPriority, and the ordering
        // follows Primary and Long.
        tOrderedPatternList ordered(list.Count(), s.ByPriority ? tOrderedPatternList::RemoveOverlaps : tOrderedPatternList::Merge,
                                    PriorityComparitor(s.Primary, s.Long));
        // Union inserts every occurrence of any checked type, with no overlap test.
        if (s.Operation == TCombineOperation::Union) {
            for (const auto& o : list)
                if (o && ids.count(o->Type)) ordered.Insert(o.get());
        } else {
            // Occurrences of each checked type, sorted by start, for the overlap test.
            std::unordered_map<int32_t, std::vector<std::pair<double, double>>> byType;
            for (const auto& o : list)
                if (o && ids.count(o->Type)) byType[o->Type].emplace_back(o->Start, o->End);
            std::unordered_map<int32_t, double> longest;
            for (auto& [id, v] : byType) {
                // Pairs sort by start, then end, which the lower_bound in overlapsAny relies on.
                std::sort(v.begin(), v.end());
                double m = 0;
                // The longest duration per type bounds how far back the scan must look; m starts
                // at 0, so negative spans do not lower it.
                for (const auto& [a, b] : v) m = std::max(m, b - a);
                longest[id] = m;
            }
            // lower_bound with (end, -inf) finds the first occurrence starting at or after end,
            // and the backward walk visits those starting earlier. With a longest duration of 2
            // and start 10, an occurrence starting at 7.5 ends by 9.5 at the latest, so the walk
            // stops there.
            auto overlapsAny = [&](int32_t id, double start, double end) {
                const auto it = byType.find(id);
                if (it == byType.end()) return false;
                const auto& v = it->second;
                // o.end > start and end > o.start: among those starting before `end`, look back as far
                // as the longest occurrence can reach.
                auto pos = std::lower_bound(v.begin(), v.end(), std::make_pair(end, -std::numeric_limits<double>::infinity()));
                while (pos != v.begin()) {
                    --pos;
                    if (pos->first < start - longest[id]) break;
                    if (pos->second > start && end > pos->first) return true;
                }
                return false;
            };
            // An occurrence qualifies only when every other checked type has an occurrence that
            // strictly overlaps it; spans that only touch do not count, and its own type is not
            // tested.
            for (const auto& o : list) {
                if (!o || !ids.count(o->Type)) continue;
                bool qualifies = true;
                for (int32_t other : checked)
                    if (other != o->Type && !overlapsAny(other, o->Start, o->End)) {
                        qualifies = false;
                        break;
                    }
                if (qualifies) ordered.Insert(o.get());
            }
        }
        double start = 0, end = 0;
        // PopBest writes the chosen span into start and end and returns its source record; the
        // loop ends when it returns null.
        while (const TData* best = ordered.PopBest(start, end)) {
            auto d = std::make_unique<Data>();
            d->Type = resultType;
            d->Start = start;
            d->End = end;
            d->Amplitude = best->Amplitude;
            CopyExtras(*d, *best);
            if constexpr (T::HasHit) {
                // A source that is not pattern data has no hit to copy, so the result's Hit is set
                // to NaN.
                if (!dynamic_cast<const TPatternData*>(best)) d->Hit = TExtended::NaN();
            }
            created.push_back(std::move(d));
        }
    }
    // The type is added even when no occurrence was created, and then the count returned is 0.
    T::AddType(chart, s.Name, description, CombinedCompositionText(texts), CombineResultColor);
    for (auto& d : created) list.Add(std::move(d));
    return static_cast<int32_t>(created.size());
}

template <typename Doc>
int32_t FilterImpl(Doc& chart, const std::vector<int32_t>& checkedIn, const TFilterSettings& s) {
    using T = Traits<Doc>;
    using Data = typename T::Data;
    auto& types = T::Types(chart);
    auto& list = T::List(chart);
    // The name is checked only when filtering to a new type.
    if (s.ToNewType) CheckNewName(types, s.NewName);
    const std::vector<int32_t> checked = ValidChecked(types, checkedIn);
    // This check comes before the empty check, so both messages can't show for one call.
    if (s.ToNewType && checked.size() > 1) throw Error(SingleTypeForNewMessage);
    if (checked.empty()) throw Error(AtLeastOneTypeMessage);

    // -1 means the filter works in place on the checked types.
    int32_t newType = -1;
    if (s.ToNewType) {
        newType = types.Count();
        // The type is added before the scan, so its position is known when merged records are
        // created.
        T::AddType(chart, s.NewName, "Filter", "", FilterResultColor);
    }
    // Deletion waits until the end, so the raw pointers held in w and added stay valid during the
    // scan.
    std::unordered_set<const TData*> deleted;
    std::vector<std::unique_ptr<Data>> added;  // new occurrences, appended at the end
    // w only gathers occurrences of checked types, and newType is never among them, so this picks
    // out the records created during this call.
    auto belongsToNew = [&](const TData* d) { return newType >= 0 && d->Type == newType; };
    // GroupingSeconds in days; 3600 seconds gives 1/24.
    const double n = static_cast<double>(s.GroupingSeconds) / 86400.0;
    // Two hours as a fraction of a day, 1/12.
    const double twoHours = 2.0 / 24.0;

    for (int32_t t : checked) {
        std::vector<Data*> w;
        for (const auto& o : list)
            if (o && o->Type == t) w.push_back(o.get());
        if (s.CombineOccurrences) {
            // Pass 1 merges occurrences whose gap is under n days. Pass 2 merges those within two
            // hours, but only when both last at least two hours. With n = 1/24, P [1.0,1.1] and D
            // [1.13,1.2] merge because 1.1 + 0.0417 > 1.13.
            for (int pass = 1; pass <= 2; ++pass) {
                size_t p = 0;
                // The size test keeps w.size() - 1 from wrapping around when w is empty.
                while (w.size() > 1 && p < w.size() - 1) {
                    bool restart = false;
                    size_t d = p + 1;
                    while (d < w.size()) {
                        Data* P = w[p];
                        Data* D = w[d];
                        const bool close =
                            pass == 1 ? (D->End + n > P->Start && P->End + n > D->Start)
                                      : (D->End + twoHours > P->Start && P->End + twoHours > D->Start &&
                                         P->End - P->Start >= twoHours && D->End - D->Start >= twoHours);
                        if (!close) {
                            ++d;
                            continue;
                        }
                        const double a = std::min(P->Start, D->Start), b = std::max(P->End, D->End);
                        // In place, P grows to the union and its amplitude is cleared because the
                        // span changed. D is deleted, and d is not advanced, so the record that
                        // shifts into slot d is tested against the larger P.
                        if (newType < 0) {
                            P->Start = a;
                            P->End = b;
                            P->Amplitude = TExtended::NaN();
                            deleted.insert(D);
                            w.erase(w.begin() + static_cast<std::ptrdiff_t>(d));
                            continue;  // the element that took D's place
                        }
                        // In new-type mode the originals are never changed. The union goes into a
                        // new-type record, and D is reused only when it is already one. Level
                        // comes from D when D is event data, otherwise -1.
                        Data* receiver = D;
                        if (!belongsToNew(D)) {
                            auto r = std::make_unique<Data>();
                            r->Type = newType;
                            r->Amplitude = TExtended::NaN();
                            if (auto* e = dynamic_cast<TEventData*>(r.get())) e->Level = dynamic_cast<TEventData*>(D) ? dynamic_cast<TEventData*>(D)->Level : -1;
                            receiver = r.get();
                            added.push_back(std::move(r));
                            w[d] = receiver;
                        }
                        receiver->Start = a;
                        receiver->End = b;
                        if constexpr (T::HasHit) receiver->Hit = P->Hit;
                        // A new-type P lives in added, which is appended before the rebuild, so
                        // marking it here removes it there.
                        if (belongsToNew(P)) deleted.insert(P);
                        // p is not advanced after the erase, so the record that moved into slot p
                        // is compared afresh from p + 1.
                        w.erase(w.begin() + static_cast<std::ptrdiff_t>(p));
                        restart = true;
                        break;
                    }
                    if (!restart) ++p;
                }
            }
        }
        // Each enabled range is inclusive, and a NaN amplitude or hit fails. The hit test only
        // applies to pattern charts, durations are in rounded seconds, and disabled tests pass.
        for (Data* o : w) {
            bool pass = true;
            if (s.AmplitudeOn) {
                const long double a = o->AmplitudeValue();
                pass = pass && !std::isnan(a) && s.MinAmplitude <= a && a <= s.MaxAmplitude;
            }
            if (s.HitOn && T::HasHit) {
                const long double h = HitOf(*o);
                pass = pass && !std::isnan(h) && s.MinHit <= h && h <= s.MaxHit;
            }
            if (s.DurationOn) {
                const int64_t d = RoundedSeconds(*o);
                pass = pass && s.MinDuration <= d && d <= s.MaxDuration;
            }
            // In place, failing records are deleted. In new-type mode, merged records that fail
            // are dropped, and untouched originals that pass are copied into the new type while
            // the originals stay.
            if (newType < 0) {
                if (!pass) deleted.insert(o);
            } else if (belongsToNew(o)) {
                if (!pass) deleted.insert(o);
            } else if (pass) {
                auto copy = std::make_unique<Data>(*o);
                copy->Type = newType;
                added.push_back(std::move(copy));
            }
        }
    }
    // Added records go in before the rebuild, so any that are marked deleted are removed with the
    // rest.
    for (auto& a : added) list.Add(std::move(a));
    if (!deleted.empty()) {
        // Each record is taken out with Put(i, nullptr) and kept unless it is in deleted; null
        // slots are dropped as well.
        std::remove_reference_t<decltype(list)> kept;
        kept.Reserve(list.Count());
        for (int32_t i = 0; i < list.Count(); ++i) {
            auto r = list.Put(i, nullptr);
            if (r && !deleted.count(r.get())) kept.Add(std::move(r));
        }
        list = std::move(kept);
    }
    // This counts the occurrences of every type in the chart, not only the filtered ones.
    return list.Count();
}

// Occurrences that SpanAmplitude reports as NaN keep their old amplitude and are counted. The
// count is returned for OutsideSeriesMessage.
template <typename Doc>
int32_t AmplitudeImpl(Doc& chart, const std::vector<int32_t>& checkedIn, std::span<const SignalPoint> signal) {
    using T = Traits<Doc>;
    const std::vector<int32_t> checked = ValidChecked(T::Types(chart), checkedIn);
    if (checked.empty()) throw Error(AtLeastOneTypeMessage);
    std::unordered_set<int32_t> ids(checked.begin(), checked.end());
    int32_t outside = 0;
    for (const auto& o : T::List(chart)) {
        if (!o || !ids.count(o->Type)) continue;
        const long double a = SpanAmplitude(signal, o->Start, o->End);
        if (std::isnan(a)) {
            ++outside;
            continue;
        }
        o->SetAmplitude(a);
    }
    return outside;
}

} // namespace

// The primary key comes first. longFirst is passed negated to the duration key in either order,
// and the hit key always gets false.
tComparitor PriorityComparitor(TPriorityPrimary primary, bool longFirst) {
    if (primary == TPriorityPrimary::Duration)
        return tComparitor(TPatternComparison::ByDuration, !longFirst, TPatternComparison::ByHit, false);
    return tComparitor(TPatternComparison::ByHit, false, TPatternComparison::ByDuration, !longFirst);
}

// Each text is put in front of the ones before it, so {"a","b","c"} gives "cba".
std::string CombinedCompositionText(const std::vector<std::string>& checkedTexts) {
    std::string text;
    for (const std::string& t : checkedTexts) text = t + text;
    return text;
}

// Each further list is paired with every current span, and each strict overlap keeps [max start,
// min end], with no merging. [0,10] against [2,4],[6,8] gives [2,4],[6,8], and a third list [3,7]
// then gives [3,4],[6,7]. An empty list gives an empty result.
std::vector<std::pair<double, double>> IntersectSpans(const std::vector<std::vector<std::pair<double, double>>>& lists) {
    if (lists.empty()) return {};
    std::vector<std::pair<double, double>> current = lists.front();
    for (size_t k = 1; k < lists.size(); ++k) {
        std::vector<std::pair<double, double>> next;
        for (const auto& [os, oe] : lists[k])
            for (const auto& [is, ie] : current)
                if (os < ie && is < oe) next.emplace_back(std::max(os, is), std::min(oe, ie));
        current = std::move(next);
    }
    return current;
}

void CheckOccurrenceTypes(const TEventDocument& chart) {
    CheckTypesOf(chart.EventList(), chart.EventDefinitionCount(), "Event");
}
void CheckOccurrenceTypes(const TPatternDocument& chart) {
    CheckTypesOf(chart.PatternList(), chart.PatternDefinitionCount(), "Pattern occurrence");
}

int32_t CombineTypes(TEventDocument& chart, const std::vector<int32_t>& checked, const TCombineSettings& settings) {
    return CombineImpl(chart, checked, settings);
}
int32_t CombineTypes(TPatternDocument& chart, const std::vector<int32_t>& checked, const TCombineSettings& settings) {
    return CombineImpl(chart, checked, settings);
}
int32_t FilterTypes(TEventDocument& chart, const std::vector<int32_t>& checked, const TFilterSettings& settings) {
    return FilterImpl(chart, checked, settings);
}
int32_t FilterTypes(TPatternDocument& chart, const std::vector<int32_t>& checked, const TFilterSettings& settings) {
    return FilterImpl(chart, checked, settings);
}
int32_t RecomputeAmplitudes(TEventDocument& chart, const std::vector<int32_t>& checked, std::span<const SignalPoint> signal) {
    return AmplitudeImpl(chart, checked, signal);
}
int32_t RecomputeAmplitudes(TPatternDocument& chart, const std::vector<int32_t>& checked, std::span<const SignalPoint> signal) {
    return AmplitudeImpl(chart, checked, signal);
}

// Zero and negative counts give an empty string.
std::string OutsideSeriesMessage(int32_t count) {
    return count > 0 ? "There were " + std::to_string(count) + " occurrences outside selected series" : std::string();
}

} // namespace ws
