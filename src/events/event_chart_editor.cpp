/*
 * Implements the amplitude rule, the event table, duration statistics and TEventChartEditor. The
 * amplitude rule binary-searches the two points that bracket a span and measures the value range
 * between them. The event table fills a NaN amplitude into the event the first time its row is
 * built. The editor keeps added/removed counters indexed like the chart's type list, plus pending
 * history entries, and every edit sets the modified flag. AppendChangeReport flushes all of that,
 * with fresh statistics, into the chart's history and clears it. Save runs that report before the
 * chart's own save and restores the state if the save throws.
 */
#include "events/event_chart_editor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/errors.h"
#include "operations/history_codes.h"

namespace ws {

namespace {

// Result of SpanAmplitude when a span end has no point, and the amplitude stored for a marked span
// that misses a point; callers test it with std::isnan.
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Index of the point at time t: an exact hit, or a neighbour within the program's time tolerance
// (a cursor time that went through a text form). -1 when there is none.
int32_t PointAt(std::span<const SignalPoint> points, double t) {
    // lower_bound gives the first point with Time >= t. A t just below a stored time lands on that
    // point, and a t just above lands one past it, so both index and index - 1 are tried. Example:
    // times 1.0, 2.0 and t = 2.0000001 give index 2, so point 1 is matched.
    const auto it = std::lower_bound(points.begin(), points.end(), t,
                                     [](const SignalPoint& p, double v) { return p.Time < v; });
    const auto index = static_cast<int32_t>(it - points.begin());
    if (index < static_cast<int32_t>(points.size()) && SameTime(points[static_cast<size_t>(index)].Time, t)) return index;
    if (index > 0 && SameTime(points[static_cast<size_t>(index - 1)].Time, t)) return index - 1;
    return -1;
}

// |max - min| over points a..b; comparisons skip NaN values after the first, as a plain scan does.
long double RangeAmplitude(std::span<const SignalPoint> points, int32_t a, int32_t b) {
    // Either order is accepted; both indices must already be inside the span. Example: values 3,
    // 7, 5 give max 7, min 3, amplitude 4.
    if (a > b) std::swap(a, b);
    // If point a's value is NaN, every later comparison is false, so max and min stay NaN and the
    // amplitude is NaN.
    long double max = points[static_cast<size_t>(a)].Value;
    long double min = max;
    for (int32_t k = a + 1; k <= b; ++k) {
        const long double v = points[static_cast<size_t>(k)].Value;
        if (v > max) max = v;
        if (v < min) min = v;
    }
    return std::fabs(max - min);
}

// An out-of-range signal gives an empty span, so SpanAmplitude returns NaN (upper_bound on nothing
// is begin).
std::span<const SignalPoint> SignalPoints(const TEventDocument& chart, int32_t signal) {
    if (signal < 0 || signal >= chart.ArrayCount()) return {};
    return chart.PointArray(signal).Points();
}

// Durations beyond this many seconds are nonsense (over 290 million years) and would not fit.
constexpr long double kMaxSeconds = 9.0e18L;

} // namespace

// upper_bound finds the first point later than start, so the one before it is the last point at or
// before start. Example: times 0, 1, 2, 3 with start 1.5 and end 2.5 give a = 1 and b = 3.
long double SpanAmplitude(std::span<const SignalPoint> points, double start, double end) {
    // Last point with time <= start.
    const auto afterStart = std::upper_bound(points.begin(), points.end(), start,
                                             [](double v, const SignalPoint& p) { return v < p.Time; });
    // start lies before the first point: there is no left bracket.
    if (afterStart == points.begin()) return kNaN;
    const auto a = static_cast<int32_t>(afterStart - points.begin()) - 1;
    // First point with time >= end.
    const auto atEnd = std::lower_bound(points.begin(), points.end(), end,
                                        [](const SignalPoint& p, double v) { return p.Time < v; });
    // end lies after the last point: there is no right bracket.
    if (atEnd == points.end()) return kNaN;
    const auto b = static_cast<int32_t>(atEnd - points.begin());
    return RangeAmplitude(points, a, b);
}

// Charts that are not multi-event charts have one signal.
int32_t SignalOfEvent(const TEventDocument& chart, const TEventData& event) {
    if (dynamic_cast<const TMultiEventChartData*>(&chart) == nullptr) return 0;
    const TEventDefinition* d = chart.DefinitionOfEvent(event);
    if (d == nullptr) return 0;
    int64_t n = 0;
    size_t k = 0;
    while (k < d->Name.size() && k < 9 && std::isdigit(static_cast<unsigned char>(d->Name[k]))) n = n * 10 + (d->Name[k++] - '0');
    // No digits, a zero, or a number past the signal count falls back to signal 0.
    if (k == 0 || n < 1 || n > chart.ArrayCount()) return 0;
    return static_cast<int32_t>(n - 1);
}

TEventTableRow EventTableRow(TEventDocument& chart, int32_t row) {
    TEventData* e = chart.Event(row);
    TEventTableRow r;
    // Displayed numbering is 1-based.
    r.Index = row + 1;
    const TEventDefinition* d = chart.DefinitionOfEvent(*e);
    if (d) {
        r.Type = d->Name;
        r.TypeIndex = d->Id;
        r.Player = d->Description;
    } else {
        r.TypeIndex = e->Type;
    }
    r.Start = e->Start;
    r.End = e->End;
    r.Level = e->Level;
    // Once a finite amplitude is stored, IsNaN is false, so later table builds reuse it instead of
    // searching again.
    if (e->Amplitude.IsNaN()) {
        const long double a = SpanAmplitude(SignalPoints(chart, SignalOfEvent(chart, *e)), e->Start, e->End);
        // A span outside the signal stays NaN: its stored bytes are left as they were.
        if (!std::isnan(a)) e->SetAmplitude(a);
    }
    // The value is read back from the event, so the row shows the stored value, the new one, or
    // NaN.
    r.Amplitude = e->AmplitudeValue();
    return r;
}

std::vector<TEventTableRow> EventTable(TEventDocument& chart) {
    std::vector<TEventTableRow> rows;
    rows.reserve(static_cast<size_t>(chart.EventCount()));
    // EventTableRow may write amplitudes into events, which is why the chart is taken non-const.
    for (int32_t k = 0; k < chart.EventCount(); ++k) rows.push_back(EventTableRow(chart, k));
    return rows;
}

int64_t EventDurationSeconds(const TData& event) {
    // Each time is scaled to seconds before subtracting. Example: Start 1.0 and End 1.5 give
    // 129600 - 86400 = 43200 s.
    const long double d = static_cast<long double>(event.End) * 86400.0L - static_cast<long double>(event.Start) * 86400.0L;
    // NaN, infinite or huge spans return 0, so the int64 conversion below cannot overflow.
    if (!std::isfinite(d) || std::fabs(d) > kMaxSeconds) return 0;
    return static_cast<int64_t>(std::nearbyint(d));
}

std::string EventDurationText(int64_t s) {
    // Example: 90061 gives h = 5661 / 3600 = 1, m = 61 / 60 = 1 and s = 1, so "1d 1:1:1". Below
    // one day there is no prefix: 3725 gives "1:2:5".
    const int64_t h = (s % 86400) / 3600;
    const int64_t m = (s % 3600) / 60;
    const std::string hms = std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s % 60);
    if (s < 86400) return hms;
    return std::to_string(s / 86400) + "d " + hms;
}

std::vector<TEventTypeStatistics> ComputeEventStatistics(const tEventDefinitionWriteList& types,
                                                         const tEventDataWriteList& events) {
    const size_t n = static_cast<size_t>(types.Count());
    std::vector<TEventTypeStatistics> stats(n);
    // The accumulators are indexed by type, like stats.
    std::vector<long double> sumAmp(n, 0), sumSq(n, 0);
    std::vector<bool> anyAmp(n, false);
    for (const auto& e : events) {
        // Null events and types outside the list are skipped in both passes.
        if (!e || e->Type < 0 || static_cast<size_t>(e->Type) >= n) continue;
        TEventTypeStatistics& s = stats[static_cast<size_t>(e->Type)];
        // Count includes events with NaN amplitudes, so MeanAmplitude and RmsAmplitude divide the
        // sums of the numeric amplitudes by all events.
        ++s.Count;
        s.Total += EventDurationSeconds(*e);
        const long double a = e->AmplitudeValue();
        if (!std::isnan(a)) {
            const size_t t = static_cast<size_t>(e->Type);
            sumAmp[t] += a;
            sumSq[t] += a * a;
            // The first numeric amplitude seeds min and max; otherwise the zero defaults would
            // take part.
            if (!anyAmp[t]) {
                s.MinAmplitude = s.MaxAmplitude = a;
                anyAmp[t] = true;
            } else {
                s.MinAmplitude = std::min(s.MinAmplitude, a);
                s.MaxAmplitude = std::max(s.MaxAmplitude, a);
            }
        }
    }
    for (size_t t = 0; t < n; ++t) {
        TEventTypeStatistics& s = stats[t];
        // Types without events keep all zeros and avoid a division by zero.
        if (s.Count == 0) continue;
        // Example: totals of 60 + 120 over 2 events give 90.
        s.Mean = static_cast<long double>(s.Total) / s.Count;
        s.MeanAmplitude = sumAmp[t] / s.Count;
        s.RmsAmplitude = std::sqrt(sumSq[t] / s.Count);
    }
    // Second pass for the deviation around the mean.
    std::vector<long double> sq(n, 0);
    // This pass needs each type's Mean from the pass above. Example: durations 60 and 120 with
    // mean 90 give (900 + 900) / 2 = 900, so a deviation of 30.
    for (const auto& e : events) {
        if (!e || e->Type < 0 || static_cast<size_t>(e->Type) >= n) continue;
        const long double d = EventDurationSeconds(*e) - stats[static_cast<size_t>(e->Type)].Mean;
        sq[static_cast<size_t>(e->Type)] += d * d;
    }
    for (size_t t = 0; t < n; ++t)
        if (stats[t].Count > 0) stats[t].Deviation = std::sqrt(sq[t] / stats[t].Count);
    return stats;
}

void AppendEventStatisticsEntries(THistoryList& history, const std::string& path, const tEventDefinitionWriteList& types,
                                  const tEventDataWriteList& events) {
    const std::vector<TEventTypeStatistics> stats = ComputeEventStatistics(types, events);
    auto rounded = [](long double v) -> int64_t {
        // Mean and deviation are long double; NaN, infinite or huge values become 0 before the
        // int64 conversion.
        return std::isfinite(v) && std::fabs(v) <= kMaxSeconds ? static_cast<int64_t>(std::nearbyint(v)) : 0;
    };
    for (int32_t k = 0; k < types.Count(); ++k) {
        const TEventTypeStatistics& s = stats[static_cast<size_t>(k)];
        // Every line of one type shares the code "E" + its index.
        const std::string code = "E" + std::to_string(k);
        history.push_back({path, code, types.Get(k)->Name + ":"});
        history.push_back({path, code, "- Number of occurrences: " + std::to_string(s.Count)});
        history.push_back({path, code, "- Total duration: " + EventDurationText(s.Total)});
        history.push_back({path, code, "- Average duration: " + EventDurationText(rounded(s.Mean))});
        history.push_back({path, code, "- Std. deviation: " + EventDurationText(rounded(s.Deviation))});
    }
}

// --- TEventChartEditor ---

TEventChartEditor::TEventChartEditor(TEventDocument& chart)
    : chart_(chart), multi_(dynamic_cast<TMultiEventChartData*>(&chart) != nullptr) {
    // Sizes the counters to the current type count.
    Reset();
}

void TEventChartEditor::Reset() {
    const size_t n = static_cast<size_t>(chart_.EventDefinitionCount());
    added_.assign(n, 0);
    removed_.assign(n, 0);
    pending_.clear();
    modified_ = false;
    marking_ = false;
    chosenType_ = -1;
    markStart_ = 0;
}

int32_t TEventChartEditor::Added(int32_t type) const {
    return type >= 0 && static_cast<size_t>(type) < added_.size() ? added_[static_cast<size_t>(type)] : 0;
}

int32_t TEventChartEditor::Removed(int32_t type) const {
    return type >= 0 && static_cast<size_t>(type) < removed_.size() ? removed_[static_cast<size_t>(type)] : 0;
}

std::string TEventChartEditor::PendingPath() const {
    const TSignalDefinition* d = chart_.Definition(0);
    return d ? d->FileSource : std::string();
}

int32_t TEventChartEditor::PreselectedType() const {
    // Checked against the current list in case the chosen index is no longer valid; falls back to
    // the first type.
    if (chosenType_ >= 0 && chosenType_ < chart_.EventDefinitionCount()) return chosenType_;
    return chart_.EventDefinitionCount() > 0 ? 0 : -1;
}

int32_t TEventChartEditor::AddEventType(const std::string& name, const std::string& parameter, int32_t color) {
    // The new type goes at the end, so its index is the old count and the counters grow by one.
    const int32_t index = chart_.EventDefinitionCount();
    chart_.AddEventDefinition(name, parameter, index, color);
    pending_.push_back({PendingPath(), history::NEVT, "Added new event type: " + name + " param: " + parameter});
    // Counters stay parallel to the type list.
    added_.resize(static_cast<size_t>(index) + 1, 0);
    removed_.resize(static_cast<size_t>(index) + 1, 0);
    SetModified();
    return index;
}

bool TEventChartEditor::StartMarking(int32_t type, double cursorTime) {
    // A rejected type leaves the marking state untouched.
    if (type < 0 || type >= chart_.EventDefinitionCount()) return false;
    chosenType_ = type;
    markStart_ = cursorTime;
    marking_ = true;
    return true;
}

int32_t TEventChartEditor::FinishMarking(double cursorTime) {
    // Without a prior StartMarking nothing changes.
    if (!marking_) return -1;
    // Modified is set and marking ends even when no event is added below.
    SetModified();
    marking_ = false;
    const double start = markStart_;
    const double end = cursorTime;
    const int32_t type = chosenType_;
    // !(end > start) also rejects NaN times. The type is checked again in case it was deleted
    // meanwhile.
    if (!(end > start) || type < 0 || type >= chart_.EventDefinitionCount()) return -1;

    int32_t row = 0;
    if (multi_) {
        // No amplitude and no level here: the event table computes the amplitude when it shows the row.
        row = chart_.AppendEvent(type, start, end, std::numeric_limits<long double>::quiet_NaN(), 0);
    } else {
        // Counts the events starting at or before start, so the new one goes after them. Example:
        // starts 1, 2, 2, 5 with start 2 give row 3.
        for (const auto& e : chart_.EventList())
            if (e && e->Start <= start) ++row;
        const std::span<const SignalPoint> points = SignalPoints(chart_, 0);
        // Amplitude only when both cursor times hit a point within the time tolerance; otherwise
        // NaN.
        const int32_t a = PointAt(points, start);
        const int32_t b = PointAt(points, end);
        const long double amplitude = (a < 0 || b < 0) ? kNaN : RangeAmplitude(points, a, b);
        int32_t level = -1;
        // A chart that is not multi-event is treated as TSignalEventChartData here.
        auto& sec = static_cast<TSignalEventChartData&>(chart_);
        if (sec.LevelDefinitions().Count() > 0 && b >= 0) {
            // Without the end point there is no value to place in a level.
            const double v = points[static_cast<size_t>(b)].Value;
            // The level is the number of level definitions whose StartValue <= v. Example: starts
            // 0, 10, 20 with v = 15 give level 2; it stays -1 without levels or without the end
            // point.
            level = 0;
            for (const auto& l : sec.LevelDefinitions())
                if (l && l->StartValue <= v) ++level;
        }
        sec.InsertEvent(row, type, start, end, amplitude, level);
    }
    // Types may have been added to the chart directly; growing keeps the increment below in range.
    if (added_.size() < static_cast<size_t>(chart_.EventDefinitionCount())) {
        added_.resize(static_cast<size_t>(chart_.EventDefinitionCount()), 0);
        removed_.resize(static_cast<size_t>(chart_.EventDefinitionCount()), 0);
    }
    ++added_[static_cast<size_t>(type)];
    return row;
}

bool TEventChartEditor::RemoveEvent(int32_t row) {
    if (chart_.EventCount() == 0 || row < 0 || row >= chart_.EventCount()) return false;
    SetModified();
    // Counted against the event's own type (names need not be unique).
    const int32_t type = chart_.Event(row)->Type;
    if (type >= 0 && type < chart_.EventDefinitionCount()) {
        if (removed_.size() < static_cast<size_t>(chart_.EventDefinitionCount())) {
            added_.resize(static_cast<size_t>(chart_.EventDefinitionCount()), 0);
            removed_.resize(static_cast<size_t>(chart_.EventDefinitionCount()), 0);
        }
        // Events with an out-of-range type are still deleted, but no counter is changed.
        ++removed_[static_cast<size_t>(type)];
    }
    chart_.DeleteEvent(row);
    return true;
}

bool TEventChartEditor::DeleteEventType(int32_t t) {
    if (t < 0 || t >= chart_.EventDefinitionCount()) return false;
    // Counters are erased at t, so the later types' counters shift along with their renumbered
    // indices.
    if (static_cast<size_t>(t) < added_.size()) added_.erase(added_.begin() + t);
    if (static_cast<size_t>(t) < removed_.size()) removed_.erase(removed_.begin() + t);
    // The name is read before the definition is deleted.
    const std::string name = chart_.EventDefinition(t)->Name;
    pending_.push_back({PendingPath(), history::RMEVT, "Event type " + name + " was removed, along with all its occurrences"});
    SetModified();
    tEventDataWriteList& events = chart_.EventList();
    // k advances only when nothing was deleted, because Delete moves the next event into slot k.
    // Example: deleting type 1 of 0..3 turns events of types 2 and 3 into 1 and 2.
    for (int32_t k = 0; k < events.Count();) {
        TEventData* e = events.Get(k);
        if (e->Type == t) {
            events.Delete(k);
            continue;
        }
        if (e->Type > t) --e->Type;
        ++k;
    }
    chart_.EventDefinitions().Delete(t);
    // Ids are set back to positions, matching AddEventType's index = position.
    for (int32_t k = 0; k < chart_.EventDefinitionCount(); ++k) chart_.EventDefinition(k)->Id = k;
    // The chosen type follows the renumbering; if it was the deleted type it is cleared and a
    // running marking is cancelled.
    if (chosenType_ == t) chosenType_ = -1;
    else if (chosenType_ > t) --chosenType_;
    if (marking_ && chosenType_ < 0) marking_ = false;
    return true;
}

bool TEventChartEditor::EditEventType(int32_t type, const std::string& name, const std::string& parameter,
                                      int32_t color) {
    TEventDefinition* d = chart_.EventDefinition(type);
    // A null definition returns false before anything is recorded.
    if (d == nullptr) return false;
    std::string change;
    // Built from the old values before they are overwritten. Example: renaming A to B adds ", name
    // changed to B from A". An entry is pushed even when nothing differs.
    if (name != d->Name) change += ", name changed to " + name + " from " + d->Name;
    if (parameter != d->Description) change += ", parameter changed to " + parameter + " from " + d->Description;
    if (color != d->Color) change += ", color was changed";
    pending_.push_back({PendingPath(), history::EVTEDIT, "Event type " + d->Name + " was modified" + change});
    d->Name = name;
    d->Description = parameter;
    d->Color = color;
    SetModified();
    return true;
}

void TEventChartEditor::AppendChangeReport() {
    if (!modified_) return;
    // The path is the short file name, or the UnSaved marker for a chart without a file.
    const std::string path = chart_.HasFileName() ? chart_.ShortFileName() : std::string(history::UnSaved);
    THistoryList& h = chart_.OperationHistory();
    const std::string sep = history::SeparatorLine();
    // Order of the report: separator, changes-saved line, pending entries, per-type counts,
    // separator, statistics heading, statistics, separator.
    h.push_back({path, history::SEP, sep});
    h.push_back({path, history::CHANGE, history::ChangesSaved});
    for (const auto& p : pending_) h.push_back(p);
    for (int32_t k = 0; k < chart_.EventDefinitionCount(); ++k) {
        const int32_t a = Added(k), r = Removed(k);
        // Types with no additions or removals get no line.
        if (a == 0 && r == 0) continue;
        h.push_back({path, history::CHEVT, "Event type: " + chart_.EventDefinition(k)->Name + ": added: " +
                                               std::to_string(a) + ", removed: " + std::to_string(r) + " events"});
    }
    h.push_back({path, history::SEP, sep});
    h.push_back({path, history::HEAD, history::HeadEventStatisticsAfterChanges});
    // Statistics reflect the chart after all edits.
    AppendEventStatisticsEntries(h, path, chart_.EventDefinitions(), chart_.EventList());
    h.push_back({path, history::SEP, sep});
    // Counters restart at zero, sized to the current type list.
    added_.assign(static_cast<size_t>(chart_.EventDefinitionCount()), 0);
    removed_.assign(static_cast<size_t>(chart_.EventDefinitionCount()), 0);
    pending_.clear();
    modified_ = false;
}

void TEventChartEditor::Save() {
    // Snapshots are taken before the report changes them. If the chart's save throws, they are
    // restored and the exception is rethrown to the caller.
    const THistoryList history = chart_.OperationHistory();
    const auto added = added_;
    const auto removed = removed_;
    const THistoryList pending = pending_;
    const bool modified = modified_;
    AppendChangeReport();
    try {
        chart_.Save();
    } catch (...) {
        chart_.OperationHistory() = history;
        added_ = added;
        removed_ = removed;
        pending_ = pending;
        modified_ = modified;
        throw;
    }
}

} // namespace ws
