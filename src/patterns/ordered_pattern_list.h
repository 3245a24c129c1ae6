#pragma once
// The ordered pattern list: occurrences kept in ascending order of a comparator, taken best-first.
// In mode 1 taking an occurrence removes every remaining one that overlaps it; in mode 0 it absorbs
// every remaining one that overlaps or touches the growing span. The pattern operations and the
// template search choose their occurrences with it.
#include <cstdint>
#include <map>
#include <vector>

#include "model/event_definition.h"

namespace ws {

enum class TPatternComparison : int32_t { ByHit = 0, ByDuration = 1 };

// -1, 0 or 1 for (a, b). By hit: hit values equal within the relative resolution 1e-16 count as equal;
// a pattern occurrence ranks above an object that is not one, and a hit that is not a number (a
// manual occurrence) below every number. By duration: round((end - start) x 86400) seconds.
int32_t ComparePatternHit(const TData& a, const TData& b);
int32_t ComparePatternDuration(const TData& a, const TData& b);

class tComparitor {
public:
    tComparitor(TPatternComparison first, bool reverseFirst, TPatternComparison second, bool reverseSecond)
        : first_(first), second_(second), reverseFirst_(reverseFirst), reverseSecond_(reverseSecond) {}
    // The first comparison on (a, b), or on (b, a) when reversed; on 0 the second likewise.
    int32_t Compare(const TData& a, const TData& b) const;

private:
    static int32_t Run(TPatternComparison c, const TData& a, const TData& b);
    TPatternComparison first_, second_;
    bool reverseFirst_, reverseSecond_;
};

class tOrderedPatternList {
public:
    static constexpr int32_t RemoveOverlaps = 1;
    static constexpr int32_t Merge = 0;

    tOrderedPatternList(int32_t capacity, int32_t mode, tComparitor comparitor);

    // Adds an occurrence (not owned; it must outlive the list). Among equal elements the new one is
    // placed before those already present, so the earliest inserted of them is taken first. All
    // inserts come before the first PopBest (ws::Error otherwise).
    void Insert(const TData* occurrence);
    // The greatest remaining occurrence, with its span (mode 1) or the merged span (mode 0); nullptr
    // when none remains.
    const TData* PopBest(double& start, double& end);
    // Occurrences inserted.
    int32_t Inserted() const { return static_cast<int32_t>(items_.size()); }
    int32_t Mode() const { return mode_; }

private:
    void Prepare();
    bool OverlapsTaken(const TData& d) const;

    int32_t mode_;
    tComparitor comparitor_;
    std::vector<const TData*> items_;  // insertion order, then ascending order once prepared
    std::vector<char> gone_;
    std::vector<int32_t> component_;   // mode 0: the touching group of each element
    std::vector<double> componentStart_, componentEnd_;
    std::vector<char> componentTaken_;
    std::multimap<double, double> taken_;  // mode 1: spans taken so far, by start
    double longestTaken_ = 0;
    int32_t top_ = -1;
    bool prepared_ = false;
};

} // namespace ws
