/*
 * Supplies the text and numeric values of the event and pattern tables from their chart documents,
 * with row k reading item k. Each source builds a TRowTimeIndex from the items' start times when
 * it is constructed, so rows can be found by time even when the items are not in start order. The
 * index reflects the items as they were at construction. Text serves the on-screen grid and fills
 * a missing amplitude through the table-row helpers. RowValues reads only stored values for the
 * scratch table writer.
 */
#include "ui/charts/event_table_sources.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "core/regional_settings.h"
#include "events/event_chart_editor.h"
#include "patterns/pattern_editing.h"
#include "project/scratch_table.h"
#include "ui/charts/chart_table_sources.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
QString TimeText(double t) { return Q(FormatDateTime(GridTimeFormat, t)); }

// Amplitudes with the signal's decimals; one not computable reads "NAN", as in the exports.
QString AmplitudeText(long double a, int decimals) {
    if (std::isnan(a)) return QStringLiteral("NAN");
    return ValueText(static_cast<double>(a), decimals);
}

// Uses 2 decimals when the signal has no definition.
int DecimalsOf(const TSignalDocument& chart, int32_t signal) {
    const TSignalDefinition* d = chart.Definition(signal);
    return d ? d->Decimals : 2;
}
} // namespace

// Row numbers are stable-sorted by start, so rows with equal starts keep their order, and
// sorted_[k] is the start of rows_[k]. For example, starts {5, 1, 5} give rows_ {1, 0, 2} and
// sorted_ {1, 5, 5}.
void TRowTimeIndex::Build(std::vector<double> starts) {
    rows_.resize(starts.size());
    std::iota(rows_.begin(), rows_.end(), 0);
    std::stable_sort(rows_.begin(), rows_.end(), [&](int a, int b) {
        return starts[static_cast<size_t>(a)] < starts[static_cast<size_t>(b)];
    });
    sorted_.resize(starts.size());
    for (size_t k = 0; k < rows_.size(); ++k) sorted_[k] = starts[static_cast<size_t>(rows_[k])];
}

// lower_bound finds the first start >= t. With the example above, t=3 gives row 0, and t=6 gives
// 3, the row count.
int TRowTimeIndex::RowAtTime(double t) const {
    const size_t k = static_cast<size_t>(std::lower_bound(sorted_.begin(), sorted_.end(), t) - sorted_.begin());
    return k < rows_.size() ? rows_[k] : static_cast<int>(rows_.size());
}

// upper_bound finds the first start > t, so the entry before it holds the last start <= t. With
// the example above, t=5 gives row 2 and t=0 gives -1.
int TRowTimeIndex::RowAtOrBefore(double t) const {
    const size_t k = static_cast<size_t>(std::upper_bound(sorted_.begin(), sorted_.end(), t) - sorted_.begin());
    return k == 0 ? -1 : rows_[k - 1];
}

// --- Event table ---

TEventTableSource::TEventTableSource(TEventDocument& chart) : chart_(chart) {
    std::vector<double> starts;
    starts.reserve(static_cast<size_t>(chart_.EventCount()));
    // A null event takes start 0, so it still has an index entry and the counts stay equal.
    for (const auto& e : chart_.EventList()) starts.push_back(e ? e->Start : 0);
    index_.Build(std::move(starts));
}

int TEventTableSource::RowCount() const { return chart_.EventCount(); }

QString TEventTableSource::ColumnTitle(int column) const {
    static const char* titles[] = {"Index", "Event Type", "Type Index", "Start", "End", "Parameter", "Level",
                                   "Amplitude"};
    // The bounds match ColumnCount's 8 titles.
    return column >= 0 && column < 8 ? QString::fromLatin1(titles[column]) : QString();
}

QString TEventTableSource::Text(int row, int column) const {
    if (row < 0 || row >= RowCount()) return {};
    // The amplitude goes through EventTableRow, which computes a missing amplitude. Its decimals
    // come from the signal the event belongs to.
    if (column == 7) {
        const TEventTableRow r = EventTableRow(chart_, row);  // computes a missing amplitude
        return AmplitudeText(r.Amplitude, DecimalsOf(chart_, SignalOfEvent(chart_, *chart_.Event(row))));
    }
    const TEventData& e = *chart_.Event(row);
    const TEventDefinition* d = chart_.DefinitionOfEvent(e);
    switch (column) {
        // The index shown is 1-based, so row 0 shows "1".
        case 0: return QString::number(row + 1);
        case 1: return d ? Q(d->Name) : QString();
        case 2: return QString::number(e.Type);
        case 3: return TimeText(e.Start);
        case 4: return TimeText(e.End);
        case 5: return d ? Q(d->Description) : QString();
        case 6: return QString::number(e.Level);
    }
    return {};
}

// An out-of-range row gives time 0.
double TEventTableSource::RowTime(int row) const {
    return row >= 0 && row < RowCount() ? chart_.Event(row)->Start : 0;
}

// Appends to values without clearing it. After number and time it adds type, end, level and
// amplitude, in the order of EventScratchColumns.
void TEventTableSource::RowValues(int row, int32_t& number, double& time, std::vector<double>& values) const {
    const TEventData& e = *chart_.Event(row);
    number = row + 1;
    time = e.Start;
    values.push_back(e.Type);
    values.push_back(e.End);
    values.push_back(e.Level);
    values.push_back(static_cast<double>(e.AmplitudeValue()));
}

// The order is index, start, then the four values that RowValues appends.
std::vector<TScratchColumn> EventScratchColumns() {
    return {{"EventIndex", ScratchColumnType::Text},     {"EventStart", ScratchColumnType::DateTime},
            {"EventTypeIndex", ScratchColumnType::Float}, {"EventEnd", ScratchColumnType::DateTime},
            {"EventLevel", ScratchColumnType::Float},     {"EventAmplitude", ScratchColumnType::Float}};
}

// --- Pattern table ---

TPatternTableSource::TPatternTableSource(TPatternDocument& chart, int32_t signal) : chart_(chart), signal_(signal) {
    std::vector<double> starts;
    starts.reserve(static_cast<size_t>(chart_.PatternCount()));
    for (const auto& p : chart_.PatternList()) starts.push_back(p ? p->Start : 0);
    index_.Build(std::move(starts));
}

int TPatternTableSource::RowCount() const { return chart_.PatternCount(); }

QString TPatternTableSource::ColumnTitle(int column) const {
    static const char* titles[] = {"Index", "Pattern Type", "Type Index", "Start", "End", "Hit %", "Amplitude"};
    return column >= 0 && column < 7 ? QString::fromLatin1(titles[column]) : QString();
}

QString TPatternTableSource::Text(int row, int column) const {
    if (row < 0 || row >= RowCount()) return {};
    if (column == 6) {
        // Every missing amplitude comes from the signal given at construction, not from a
        // per-pattern signal.
        const TPatternTableRow r = PatternTableRow(chart_, row, signal_);  // computes a missing amplitude
        return AmplitudeText(r.Amplitude, DecimalsOf(chart_, signal_));
    }
    const TPatternData& p = *chart_.Pattern(row);
    const TPatternDefinition* d = chart_.DefinitionOfPattern(p);
    switch (column) {
        case 0: return QString::number(row + 1);
        case 1: return d ? Q(d->Name) : QString();
        case 2: return QString::number(p.Type);
        case 3: return TimeText(p.Start);
        case 4: return TimeText(p.End);
        case 5: {
            const long double hit = p.HitValue();
            // Shown with two decimals, or as NAN when the hit is unknown, as with amplitudes.
            return std::isnan(hit) ? QStringLiteral("NAN") : Q(FormatFixed(static_cast<double>(hit), 2));
        }
    }
    return {};
}

double TPatternTableSource::RowTime(int row) const {
    return row >= 0 && row < RowCount() ? chart_.Pattern(row)->Start : 0;
}

// Same layout as the event rows, with the hit percent in place of the level.
void TPatternTableSource::RowValues(int row, int32_t& number, double& time, std::vector<double>& values) const {
    const TPatternData& p = *chart_.Pattern(row);
    number = row + 1;
    time = p.Start;
    values.push_back(p.Type);
    values.push_back(p.End);
    values.push_back(static_cast<double>(p.HitValue()));
    values.push_back(static_cast<double>(p.AmplitudeValue()));
}

std::vector<TScratchColumn> PatternScratchColumns() {
    return {{"PatternIndex", ScratchColumnType::Text},       {"PatternStart", ScratchColumnType::DateTime},
            {"PatternTypeIndex", ScratchColumnType::Float},  {"PatternEnd", ScratchColumnType::DateTime},
            {"PatternHitPercent", ScratchColumnType::Float}, {"PatternAmplitude", ScratchColumnType::Float}};
}

} // namespace ws::ui
