/*
 * Occurrence pointers are collected in insertion order until the first PopBest, which prepares
 * them once: they are reversed and stable-sorted ascending by the comparator, and in merge mode
 * grouped into chains of overlapping or touching spans. PopBest then walks down from the greatest
 * element. In remove-overlaps mode it skips any occurrence that overlaps a span already taken,
 * keeping the taken spans in a map keyed by start. In merge mode it returns the first element
 * reached in each group, together with the whole group's span.
 */
#include "patterns/ordered_pattern_list.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/errors.h"
#include "model/pattern_definition.h"

namespace ws {

namespace {

// Whole seconds, rounded to nearest; a non-finite difference or one beyond the int64 range counts
// as 0. Example: End - Start = 0.5 day gives 43200.
int64_t DurationSeconds(const TData& d) {
    const long double x = (static_cast<long double>(d.End) - static_cast<long double>(d.Start)) * 86400.0L;
    if (!std::isfinite(x) || x >= 9.2e18L || x <= -9.2e18L) return 0;
    return static_cast<int64_t>(std::nearbyint(x));
}

} // namespace

int32_t ComparePatternHit(const TData& a, const TData& b) {
    const auto* pa = dynamic_cast<const TPatternData*>(&a);
    const auto* pb = dynamic_cast<const TPatternData*>(&b);
    // Anything that is not a pattern occurrence ranks below one, and two such objects compare
    // equal.
    if (pa && !pb) return 1;
    if (!pa && pb) return -1;
    if (!pa && !pb) return 0;
    const long double x = pa->HitValue(), y = pb->HitValue();
    const bool nx = std::isnan(x), ny = std::isnan(y);
    // Two NaN hits are equal; a NaN hit ranks below every number.
    if (nx || ny) return nx == ny ? 0 : (nx ? -1 : 1);
    // Equal within the relative resolution of extended reals.
    const long double eps = std::max(std::min(std::fabs(x), std::fabs(y)) * 1e-16L, 1e-16L);
    // Example: x = 1 and y = 1 + 5e-17 give eps = 1e-16, so they compare equal.
    if (std::fabs(x - y) <= eps) return 0;
    return x < y ? -1 : 1;
}

int32_t ComparePatternDuration(const TData& a, const TData& b) {
    const int64_t x = DurationSeconds(a), y = DurationSeconds(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int32_t tComparitor::Run(TPatternComparison c, const TData& a, const TData& b) {
    return c == TPatternComparison::ByHit ? ComparePatternHit(a, b) : ComparePatternDuration(a, b);
}

int32_t tComparitor::Compare(const TData& a, const TData& b) const {
    // Swapping the arguments turns that key's ascending order into descending.
    const int32_t r = reverseFirst_ ? Run(first_, b, a) : Run(first_, a, b);
    if (r != 0) return r;
    return reverseSecond_ ? Run(second_, b, a) : Run(second_, a, b);
}

tOrderedPatternList::tOrderedPatternList(int32_t capacity, int32_t mode, tComparitor comparitor)
    : mode_(mode == Merge ? Merge : RemoveOverlaps), comparitor_(comparitor) {
    // Reserves at least one slot even for a zero or negative capacity.
    items_.reserve(static_cast<size_t>(std::max(capacity, 1)));
}

void tOrderedPatternList::Insert(const TData* occurrence) {
    if (prepared_) throw Error("The ordered pattern list takes no occurrences once one was taken");
    if (occurrence) items_.push_back(occurrence);
}

// Sorting once gives the order that inserting one by one at the first position not below the new
// element builds: ascending, with equal elements in reverse insertion order.
void tOrderedPatternList::Prepare() {
    prepared_ = true;
    // With A and B equal and inserted in that order, reversing gives B, A and the stable sort
    // keeps that, so A sits nearer the top and is taken first.
    std::reverse(items_.begin(), items_.end());
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const TData* a, const TData* b) { return comparitor_.Compare(*a, *b) < 0; });
    gone_.assign(items_.size(), 0);
    // Index of the greatest element, or -1 for an empty list.
    top_ = static_cast<int32_t>(items_.size()) - 1;
    if (mode_ == Merge) {
        // The groups of elements that overlap or touch one another: taking any element of a group
        // absorbs exactly its group, because nothing else can reach it.
        std::vector<int32_t> byStart(items_.size());
        std::iota(byStart.begin(), byStart.end(), 0);
        std::stable_sort(byStart.begin(), byStart.end(),
                         [this](int32_t a, int32_t b) { return items_[static_cast<size_t>(a)]->Start < items_[static_cast<size_t>(b)]->Start; });
        component_.assign(items_.size(), -1);
        for (int32_t index : byStart) {
            const TData& d = *items_[static_cast<size_t>(index)];
            // A new group starts only when d starts after the current group's end, so an
            // occurrence starting exactly at that end (touching) joins the group.
            if (componentEnd_.empty() || !(d.Start <= componentEnd_.back())) {
                componentStart_.push_back(d.Start);
                componentEnd_.push_back(d.End);
            } else {
                componentEnd_.back() = std::max(componentEnd_.back(), d.End);
                componentStart_.back() = std::min(componentStart_.back(), d.Start);
            }
            component_[static_cast<size_t>(index)] = static_cast<int32_t>(componentEnd_.size()) - 1;
        }
        componentTaken_.assign(componentEnd_.size(), 0);
    }
}

bool tOrderedPatternList::OverlapsTaken(const TData& d) const {
    // Taken spans never overlap one another, so only those starting within the longest taken span
    // before d can reach it.
    auto it = taken_.lower_bound(d.End);
    while (it != taken_.begin()) {
        --it;
        // A span starting before d.Start minus the longest taken length ends before d.Start, and
        // so does every earlier one.
        if (it->first < d.Start - longestTaken_) break;
        // Strict comparisons: spans that only touch do not overlap.
        if (it->first < d.End && d.Start < it->second) return true;
    }
    return false;
}

const TData* tOrderedPatternList::PopBest(double& start, double& end) {
    if (!prepared_) Prepare();
    while (top_ >= 0) {
        const int32_t index = top_--;
        if (gone_[static_cast<size_t>(index)]) continue;
        const TData* d = items_[static_cast<size_t>(index)];
        if (mode_ == RemoveOverlaps) {
            if (OverlapsTaken(*d)) {
                gone_[static_cast<size_t>(index)] = 1;
                continue;
            }
            taken_.emplace(d->Start, d->End);
            // Keeps the bound that lets OverlapsTaken stop its backward scan early.
            longestTaken_ = std::max(longestTaken_, d->End - d->Start);
            start = d->Start;
            end = d->End;
            return d;
        }
        const int32_t c = component_[static_cast<size_t>(index)];
        // This group was already returned through a greater member; its other members are skipped.
        if (componentTaken_[static_cast<size_t>(c)]) continue;
        componentTaken_[static_cast<size_t>(c)] = 1;
        start = componentStart_[static_cast<size_t>(c)];
        end = componentEnd_[static_cast<size_t>(c)];
        return d;
    }
    return nullptr;
}

} // namespace ws
