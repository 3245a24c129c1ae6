/*
 * TPatternSearch keeps a pattern tree (tree_), the extracted pattern types and occurrences
 * (result_), a filtered copy (selection_) and per-length summary rows. A search resets everything,
 * loads the events into the tree, builds it to a depth and extracts every type with its
 * occurrences. Filter derives selection_ from result_ and rebuilds its occurrences from the tree.
 * LengthStatistics summarises result_ into rows_ and needs depth_ from an earlier search.
 * RemoveSimilarPatterns and RemoveOverlappingOccurrences prune type and occurrence lists by
 * alignment and overlap rules, then recompute statistics. The free functions check tolerance text,
 * run the dialog's search sequence in order, and format grid rows and page counts.
 */
#include "patterns/pattern_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "core/errors.h"
#include "core/safe_integer.h"
#include "model/signal_point.h"

namespace ws {

namespace {

// Minutes of an occurrence: round((end - start) x 1440), halves to even.
int64_t DurationMinutes(const TData& o) {
    // Computed in long double; for example 0.5 day gives 720 minutes.
    return SafeRound((static_cast<long double>(o.End) - static_cast<long double>(o.Start)) * 1440.0L);
}

// The number before "P" in a pattern name ("3P12" -> 3); 0 when there is none.
int64_t NameLength(const std::string& name) {
    // Only leading digits count. Once v reaches 1,000,000,000 it stops growing and further digits
    // are ignored, which keeps the product from overflowing.
    int64_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') break;
        if (v < 1'000'000'000) v = v * 10 + (c - '0');
    }
    return v;
}

// Copy-constructs the definition, so the selection and kept lists each own their own records.
std::unique_ptr<TPatternDefinition> CopyDefinition(const TPatternDefinition& d) {
    return std::make_unique<TPatternDefinition>(d);
}

// Checked first so an already-ordered list skips the sort.
bool SortedByStart(const tPatternDataWriteList& list) {
    for (int32_t i = 1; i < list.Count(); ++i)
        if (list.Get(i)->Start < list.Get(i - 1)->Start) return false;
    return true;
}

void SortByStart(tPatternDataWriteList& list) {
    list.Sort([](const TPatternData& a, const TPatternData& b) { return a.Start < b.Start; });
}

// Positions of each type's occurrences in list order, by type id.
std::unordered_map<int32_t, std::vector<int32_t>> PositionsById(const tPatternDataWriteList& occurrences) {
    // Positions are added while scanning upward, so each vector is in ascending list order.
    std::unordered_map<int32_t, std::vector<int32_t>> map;
    for (int32_t i = 0; i < occurrences.Count(); ++i) map[occurrences.Get(i)->Type].push_back(i);
    return map;
}

// The alignment scan of X against Y: every X occurrence takes the following Y occurrences (over Y
// only, from just after the last one taken) while they meet the test; the first failing Y occurrence
// ends the scan and stays for the next X occurrence. (Taking the failing one as well would leave the
// next X occurrence without its partner, so no type with two occurrences or more could ever align.)
template <typename Test>
bool Aligned(const tPatternDataWriteList& list, const std::vector<int32_t>& x, const std::vector<int32_t>& y, Test test) {
    // With X = x1,x2 and Y = y1,y2,y3: x1 takes y1 and y2 if both pass and stops at y3, then x2
    // must take y3. Any X occurrence that gets no Y occurrence gives false, left-over Y
    // occurrences do not matter, and an empty X gives true.
    size_t next = 0;  // next Y occurrence not yet taken
    for (int32_t px : x) {
        const TPatternData& ox = *list.Get(px);
        bool aligned = false;
        while (next < y.size()) {
            const TPatternData& oy = *list.Get(y[next]);
            if (!test(ox, oy)) break;
            ++next;
            aligned = true;
        }
        if (!aligned) return false;
    }
    return true;
}

bool SameStart(const TPatternData& a, const TPatternData& b) { return SameTime(a.Start, b.Start); }
bool SameStartOrEnd(const TPatternData& a, const TPatternData& b) {
    return SameTime(a.Start, b.Start) || SameTime(a.End, b.End);
}

// A static empty vector lets ids with no occurrences return a reference.
const std::vector<int32_t>& PositionsOf(const std::unordered_map<int32_t, std::vector<int32_t>>& map, int32_t id) {
    static const std::vector<int32_t> none;
    auto it = map.find(id);
    return it == map.end() ? none : it->second;
}

} // namespace

// --- TPatternSearch ---

void TPatternSearch::Reset() {
    // Clears every list and the depth, so no state from an earlier search survives.
    tree_.Reset();
    depth_ = 0;
    result_.Clear();
    resultOccurrences_.Clear();
    selection_.Clear();
    selectionOccurrences_.Clear();
    rows_.clear();
}

// The occurrences are built from the types just extracted, so the two lists match.
void TPatternSearch::ExtractAll() {
    result_.Clear();
    resultOccurrences_.Clear();
    tree_.ExtractPatterns(result_);
    tree_.BuildOccurrences(result_, resultOccurrences_);
}

void TPatternSearch::Search(const tEventDefinitionWriteList& types, const tEventDataWriteList& events, int32_t depth,
                            const TPatternMatchSettings& settings) {
    Reset();
    tree_.LoadEvents(types, events, settings);
    tree_.Build(depth);
    // depth_ is at least 1 even when a smaller depth was given to the tree.
    depth_ = std::max(depth, 1);
    ExtractAll();
}

int32_t TPatternSearch::SearchAllLengths(const tEventDefinitionWriteList& types, const tEventDataWriteList& events,
                                         const TPatternMatchSettings& settings,
                                         const std::function<void(int64_t, int64_t)>& progress) {
    Reset();
    tree_.LoadEvents(types, events, settings);
    // Builds at 10 and adds 5 while any pattern of the current length exists. The depth returned
    // is the first one with none.
    int32_t depth = 10;
    tree_.Build(depth, progress);
    // A pattern of length D needs two windows of D events, so the loop ends by D = event count + 5.
    while (tree_.CountPatternsOfLength(depth) >= 1) {
        depth += 5;
        tree_.Build(depth, progress);
    }
    depth_ = depth;
    ExtractAll();
    return depth;
}

// Range tests are inclusive and each applies only when its switch is on. Kept definitions are
// copies, so result_ is not changed.
void TPatternSearch::Filter(const TPatternSelectionFilter& f) {
    selection_.Clear();
    selectionOccurrences_.Clear();
    for (const auto& d : result_) {
        if (!d) continue;
        if (f.LengthOn && (d->Length < f.MinLength || d->Length > f.MaxLength)) continue;
        if (f.OccurrencesOn && (d->Occurrences < f.MinOccurrences || d->Occurrences > f.MaxOccurrences)) continue;
        if (f.DeviationOn && (d->GapDeviation < f.MinDeviation || d->GapDeviation > f.MaxDeviation)) continue;
        selection_.Add(CopyDefinition(*d));
    }
    // Both sort orders put longer lengths first, so types of one length sit together. Other
    // weightings leave extraction order, and runs are then just consecutive equal lengths.
    if (f.LimitOn) {
        // Stable, so pattern types that tie on every key keep their extraction order.
        if (f.Weighting == TPatternWeighting::ByOccurrences) {
            selection_.Sort([](const TPatternDefinition& a, const TPatternDefinition& b) {
                if (a.Length != b.Length) return a.Length > b.Length;
                if (a.Occurrences != b.Occurrences) return a.Occurrences > b.Occurrences;
                return a.TotalDuration > b.TotalDuration;
            });
        } else if (f.Weighting == TPatternWeighting::ByDeviation) {
            selection_.Sort([](const TPatternDefinition& a, const TPatternDefinition& b) {
                if (a.Length != b.Length) return a.Length > b.Length;
                if (a.GapDeviation != b.GapDeviation) return a.GapDeviation < b.GapDeviation;
                if (a.Occurrences != b.Occurrences) return a.Occurrences > b.Occurrences;
                return a.TotalDuration > b.TotalDuration;
            });
        }
        // Keeps the first Limit types of each run of equal length; with Limit 2 and lengths
        // 5,5,5,4 the first two 5s and the 4 remain, and a Limit of 0 or less keeps none.
        tPatternDefinitionWriteList kept;
        int32_t run = 0;
        int32_t runLength = std::numeric_limits<int32_t>::min();
        for (int32_t i = 0; i < selection_.Count(); ++i) {
            const TPatternDefinition* d = selection_.Get(i);
            if (d->Length != runLength) {
                runLength = d->Length;
                run = 0;
            }
            ++run;
            if (run <= f.Limit) kept.Add(CopyDefinition(*d));
        }
        selection_ = std::move(kept);
    }
    // Occurrences are rebuilt from the final selection, after any limit.
    tree_.BuildOccurrences(selection_, selectionOccurrences_);
}

void TPatternSearch::LengthStatistics() {
    // One row per length 1..depth_ at index Length-1; types with lengths outside that range are
    // skipped.
    rows_.assign(static_cast<size_t>(std::max(depth_, 0)), TPatternLengthRow{});
    for (const auto& d : result_) {
        if (!d || d->Length < 1 || d->Length > depth_) continue;
        TPatternLengthRow& r = rows_[static_cast<size_t>(d->Length - 1)];
        r.Patterns += 1;
        r.MaxOccurrences = std::max(r.MaxOccurrences, d->Occurrences);
        r.TotalOccurrences += d->Occurrences;
        // Gap deviation is taken only from types with more than one occurrence. -1 means none yet
        // and stays -1 when no such type exists, which ResultsGridRows shows as " -".
        if (d->Occurrences > 1) {
            if (r.MinGapDeviation == -1 || d->GapDeviation < r.MinGapDeviation) r.MinGapDeviation = d->GapDeviation;
            if (r.MaxGapDeviation == -1 || d->GapDeviation > r.MaxGapDeviation) r.MaxGapDeviation = d->GapDeviation;
        }
    }
    // Rows without patterns keep their default average.
    for (auto& r : rows_)
        if (r.Patterns > 0) r.AverageOccurrences = static_cast<long double>(r.TotalOccurrences) / r.Patterns;
}

// Durations in minutes are grouped by type Id, and types with no occurrence get zeros. The
// deviation divides by n around the integer mean; minutes 10 and 14 give total 24, mean 12 and
// deviation sqrt(8/2) = 2.
void TPatternSearch::RecalculateStatistics(tPatternDefinitionWriteList& types, const tPatternDataWriteList& occurrences) {
    std::unordered_map<int32_t, std::vector<int64_t>> minutes;
    for (const auto& o : occurrences)
        if (o) minutes[o->Type].push_back(DurationMinutes(*o));
    for (const auto& d : types) {
        if (!d) continue;
        auto it = minutes.find(d->Id);
        if (it == minutes.end() || it->second.empty()) {
            d->Occurrences = d->TotalDuration = d->MeanDuration = d->DurationDeviation = 0;
            continue;
        }
        const std::vector<int64_t>& m = it->second;
        int64_t total = 0;
        for (int64_t v : m) total += v;
        const int64_t n = static_cast<int64_t>(m.size());
        const int64_t mean = SafeTrunc(static_cast<long double>(total) / n);
        long double squares = 0;
        for (int64_t v : m) squares += static_cast<long double>(v - mean) * static_cast<long double>(v - mean);
        d->Occurrences = n;
        d->TotalDuration = total;
        d->MeanDuration = mean;
        d->DurationDeviation = SafeTrunc(std::sqrt(squares / n));
    }
}

// Compares occurrences only within a type and marks the shorter of each overlapping pair; on equal
// durations the later one goes. P [0,5] against Q [1,3] marks Q, and against Q [1,8] marks P.
// Marked records are dropped in the rebuild.
void TPatternSearch::RemoveOverlappingOccurrences(tPatternDataWriteList& occurrences) {
    if (!SortedByStart(occurrences)) SortByStart(occurrences);
    const int32_t count = occurrences.Count();
    std::vector<char> marked(static_cast<size_t>(count), 0);
    // Only occurrences of the same type act on each other, and with the list sorted by start the later
    // ones that start before P ends follow P directly within its type.
    const auto byType = PositionsById(occurrences);
    for (const auto& entry : byType) {
        const std::vector<int32_t>& positions = entry.second;
        for (size_t a = 0; a < positions.size(); ++a) {
            const int32_t p = positions[a];
            if (marked[static_cast<size_t>(p)]) continue;
            const TPatternData& P = *occurrences.Get(p);
            const double pDuration = P.End - P.Start;
            for (size_t b = a + 1; b < positions.size(); ++b) {
                const int32_t q = positions[b];
                const TPatternData& Q = *occurrences.Get(q);
                // Positions are in sorted start order, so the first Q that starts at or after P's
                // end ends the search for P.
                if (!(Q.Start < P.End)) break;
                if (marked[static_cast<size_t>(q)]) continue;
                // P keeps comparing after it was marked itself.
                if (pDuration >= Q.End - Q.Start)
                    marked[static_cast<size_t>(q)] = 1;
                else
                    marked[static_cast<size_t>(p)] = 1;
            }
        }
    }
    tPatternDataWriteList kept;
    kept.Reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        auto record = occurrences.Put(i, nullptr);
        if (!marked[static_cast<size_t>(i)]) kept.Add(std::move(record));
    }
    occurrences = std::move(kept);
}

// Statistics are recomputed first so that Occurrences and TotalDuration match the occurrences
// passed in. Each type is then compared with later types that share its occurrence count or total
// duration.
void TPatternSearch::RemoveSimilarPatterns(tPatternDefinitionWriteList& types, tPatternDataWriteList& occurrences) {
    if (!SortedByStart(occurrences)) SortByStart(occurrences);
    RecalculateStatistics(types, occurrences);
    const int32_t n = types.Count();
    std::vector<char> marked(static_cast<size_t>(n), 0);
    auto positions = PositionsById(occurrences);

    // Only pairs with equal occurrences or equal total durations can be decided: look those up.
    std::unordered_map<int64_t, std::vector<int32_t>> byOccurrences, byTotal;
    for (int32_t i = 0; i < n; ++i) {
        byOccurrences[types.Get(i)->Occurrences].push_back(i);
        byTotal[types.Get(i)->TotalDuration].push_back(i);
    }
    std::vector<int32_t> candidates;
    for (int32_t a = 0; a < n; ++a) {
        if (marked[static_cast<size_t>(a)]) continue;
        const TPatternDefinition& A = *types.Get(a);
        const auto& sameOcc = byOccurrences[A.Occurrences];
        const auto& sameTotal = byTotal[A.TotalDuration];
        candidates.clear();
        // Both lookup vectors are ascending, so merging the parts after a gives ascending
        // candidates, and unique removes any type found in both.
        std::merge(std::upper_bound(sameOcc.begin(), sameOcc.end(), a), sameOcc.end(),
                   std::upper_bound(sameTotal.begin(), sameTotal.end(), a), sameTotal.end(),
                   std::back_inserter(candidates));
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        const std::vector<int32_t>& xa = PositionsOf(positions, A.Id);
        for (int32_t b : candidates) {
            if (marked[static_cast<size_t>(b)]) continue;
            const TPatternDefinition& B = *types.Get(b);
            const std::vector<int32_t>& xb = PositionsOf(positions, B.Id);
            int32_t remove = -1;
            // Rule 1: equal occurrences, different total durations.
            if (A.Occurrences == B.Occurrences && A.TotalDuration != B.TotalDuration) {
                // Equal counts: if the two align by start or end, the type with the smaller total
                // goes.
                if (Aligned(occurrences, xa, xb, SameStartOrEnd)) remove = A.TotalDuration < B.TotalDuration ? a : b;
            }
            // Rule 2: equal occurrences and equal total durations.
            if (remove < 0 && A.Occurrences == B.Occurrences && A.TotalDuration == B.TotalDuration) {
                // Equal counts and totals need aligned starts. The type with the smaller number
                // before P goes, and b goes when those numbers are equal.
                if (Aligned(occurrences, xa, xb, SameStart)) remove = NameLength(A.Name) < NameLength(B.Name) ? a : b;
            }
            // Rule 3: equal total durations.
            if (remove < 0 && A.TotalDuration == B.TotalDuration) {
                // The type with fewer occurrences is scanned against the other. A goes only when
                // it has strictly fewer occurrences; otherwise b goes.
                const bool aFewer = A.Occurrences <= B.Occurrences;
                if (aFewer ? Aligned(occurrences, xa, xb, SameStartOrEnd) : Aligned(occurrences, xb, xa, SameStartOrEnd))
                    remove = A.Occurrences < B.Occurrences ? a : b;
            }
            if (remove >= 0) {
                marked[static_cast<size_t>(remove)] = 1;
                break;  // A's comparisons end with the first decision
            }
        }
    }

    // Occurrences of marked types go; then overlaps within a type.
    std::unordered_map<int32_t, char> markedIds;
    // Occurrences of marked types are removed before the overlap pass, so they can't mark
    // occurrences of surviving types.
    for (int32_t i = 0; i < n; ++i)
        if (marked[static_cast<size_t>(i)]) markedIds[types.Get(i)->Id] = 1;
    {
        tPatternDataWriteList kept;
        kept.Reserve(occurrences.Count());
        for (int32_t i = 0; i < occurrences.Count(); ++i) {
            auto record = occurrences.Put(i, nullptr);
            if (!markedIds.count(record->Type)) kept.Add(std::move(record));
        }
        occurrences = std::move(kept);
    }
    RemoveOverlappingOccurrences(occurrences);

    // Types left with one occurrence or none go with it; so do the marked types.
    std::unordered_map<int32_t, int64_t> counts;
    for (const auto& o : occurrences) counts[o->Type] += 1;
    std::unordered_map<int32_t, char> dropIds;
    tPatternDefinitionWriteList keptTypes;
    for (int32_t i = 0; i < n; ++i) {
        TPatternDefinition* d = types.Get(i);
        const auto it = counts.find(d->Id);
        const int64_t c = it == counts.end() ? 0 : it->second;
        if (c <= 1 || marked[static_cast<size_t>(i)]) {
            dropIds[d->Id] = 1;
            continue;
        }
        keptTypes.Add(CopyDefinition(*d));
    }
    {
        tPatternDataWriteList kept;
        kept.Reserve(occurrences.Count());
        for (int32_t i = 0; i < occurrences.Count(); ++i) {
            auto record = occurrences.Put(i, nullptr);
            if (!dropIds.count(record->Type)) kept.Add(std::move(record));
        }
        occurrences = std::move(kept);
    }
    types = std::move(keptTypes);
    RecalculateStatistics(types, occurrences);
}

// Both outputs are cleared first. The tree itself is not changed, so this can run on a const
// search.
void TPatternSearch::ExtractFiltered(const TPatternTreeFilter& filter, tPatternDefinitionWriteList& types,
                                     tPatternDataWriteList& occurrences) const {
    types.Clear();
    occurrences.Clear();
    tree_.ExtractPatterns(types, &filter);
    tree_.BuildOccurrences(types, occurrences);
}

// --- The dialog's search run ---

namespace {

// Digits, the decimal separator and a leading minus sign.
bool PassesNumberTest(const std::string& text, char decimalSeparator) {
    // An empty text fails. A minus sign only passes in first place, and the separator may appear
    // any number of times, so "-" and "1.2.3" pass; ToleranceValue then rejects them.
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if (c == decimalSeparator) continue;
        if (c == '-' && i == 0) continue;
        return false;
    }
    return true;
}

// Only spaces and tabs are stripped.
std::string Trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

} // namespace

// Accepts an optional sign and then digits only. The running value is capped at 2147483648 so the
// int64 can't overflow, which lets "-2147483648" through while the last check rejects
// "+2147483648". Every failure quotes the original text.
int32_t ToleranceValue(const std::string& text) {
    const std::string t = Trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    if (i >= t.size()) throw Error("'" + text + "' is not a valid integer value");
    int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') throw Error("'" + text + "' is not a valid integer value");
        v = v * 10 + (t[i] - '0');
        if (v > 2147483648LL) throw Error("'" + text + "' is not a valid integer value");
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max()) throw Error("'" + text + "' is not a valid integer value");
    return static_cast<int32_t>(v);
}

// Both texts get the character test before either is converted, then each range 0..100 is checked,
// duration first. An empty string means both are valid.
std::string ValidateToleranceTexts(const std::string& duration, const std::string& interval, char decimalSeparator) {
    if (!PassesNumberTest(duration, decimalSeparator)) return DurationToleranceNotNumeric;
    if (!PassesNumberTest(interval, decimalSeparator)) return IntervalToleranceNotNumeric;
    const int32_t d = ToleranceValue(duration);  // a fraction ends the command with the conversion error
    if (d < 0 || d > 100) return DurationToleranceOutOfRange;
    const int32_t i = ToleranceValue(interval);
    if (i < 0 || i > 100) return IntervalToleranceOutOfRange;
    return {};
}

// The order is needed: Filter reads result_ from the search, and the statistics describe result_
// rather than the selection.
int32_t RunPatternSearch(TPatternSearch& engine, const tEventDefinitionWriteList& types,
                         const tEventDataWriteList& events, const TPatternMatchSettings& match,
                         const TPatternSelectionFilter& filter, const std::function<void(int64_t, int64_t)>& progress) {
    const int32_t depth = engine.SearchAllLengths(types, events, match, progress);
    engine.Filter(filter);
    if (filter.FilterSimilar) engine.RemoveSimilarPatternsInResult();
    engine.LengthStatistics();
    return depth;
}

// Re-filters the existing search result without searching again.
void RefreshSelection(TPatternSearch& engine, const TPatternSelectionFilter& filter) {
    engine.Filter(filter);
    if (filter.FilterSimilar) engine.RemoveSimilarPatternsInSelection();
}

TPatternGridRow ResultsGridHeader() {
    return {"Events", "Patterns", "Max. occ.", "Avg. occ.", "Tot. occ.", "Min. std. int.", "Max. std. int."};
}

// longest is the highest length of 2 or more that has patterns. Rows go from there down to 2,
// including empty lengths between, and length 1 never appears. Every cell starts with a space.
std::vector<TPatternGridRow> ResultsGridRows(const TPatternSearch& engine) {
    const auto& rows = engine.LengthRows();
    int32_t longest = 0;
    for (int32_t k = static_cast<int32_t>(rows.size()); k >= 2; --k)
        if (rows[static_cast<size_t>(k - 1)].Patterns > 0) {
            longest = k;
            break;
        }
    std::vector<TPatternGridRow> grid;
    for (int32_t k = longest; k >= 2; --k) {
        const TPatternLengthRow& r = rows[static_cast<size_t>(k - 1)];
        char avg[64];
        // "0.0": halves away from zero.
        std::snprintf(avg, sizeof avg, "%.1f", RoundToDecimals(1, static_cast<double>(r.AverageOccurrences)));
        auto dev = [](int64_t v) { return v == -1 ? std::string(" -") : " " + std::to_string(v); };
        grid.push_back({" " + std::to_string(k), " " + std::to_string(r.Patterns), " " + std::to_string(r.MaxOccurrences),
                        " " + std::string(avg), " " + std::to_string(r.TotalOccurrences), dev(r.MinGapDeviation),
                        dev(r.MaxGapDeviation)});
    }
    return grid;
}

// Ceiling division, with perPage of 0 or less treated as 1; 25 selected at 10 per page gives 3.
int32_t PatternPageCount(int32_t selected, int32_t perPage) {
    if (selected <= 0) return 0;
    if (perPage <= 0) perPage = 1;
    return (selected + perPage - 1) / perPage;
}

} // namespace ws
