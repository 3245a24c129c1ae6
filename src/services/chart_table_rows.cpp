#include "services/chart_table_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_document.h"
#include "charts/statistics_chart_data.h"
#include "core/errors.h"
#include "events/event_chart_editor.h"
#include "files/file_kind.h"
#include "patterns/pattern_editing.h"
#include "project/scratch_table.h"

namespace ws {

std::string TableValueText(double value, int decimals, const RegionalSettings& rs) {
    if (std::isnan(value)) return {};
    return FormatFixed(RoundToDecimals(decimals, value), std::clamp(decimals, 0, 18), rs);
}

namespace {

std::string TimeText(double t, const RegionalSettings& rs) { return FormatDateTime(TableTimeFormat, t, rs); }

// Amplitudes with the signal's decimals; one not computable reads "NAN", as in the event exports.
std::string AmplitudeText(long double a, int decimals, const RegionalSettings& rs) {
    if (std::isnan(a)) return "NAN";
    return TableValueText(static_cast<double>(a), decimals, rs);
}

int DecimalsOf(const TSignalDocument& chart, int32_t signal) {
    const TSignalDefinition* d = chart.Definition(signal);
    return d ? d->Decimals : 2;
}

bool InTable(int64_t row, int64_t count) { return row >= 0 && row < count; }

} // namespace

// --- Signal table ---

TSignalTableRows::TSignalTableRows(const TSignalDocument& document, std::string signalTitle, std::string diffTitle,
                                   const RegionalSettings& rs)
    : points_(document.PointArray(0)), signalTitle_(std::move(signalTitle)), diffTitle_(std::move(diffTitle)),
      rs_(rs) {
    if (const TSignalDefinition* d = document.Definition(0)) decimals_ = d->Decimals;
    if (document.ArrayCount() > 1 && document.Definition(1)) {
        second_ = &document.PointArray(1);
        secondDecimals_ = document.Definition(1)->Decimals;
        hasDiff_ = true;
        // The next point of signal 1 is shown in the row of the same time and then consumed.
        diff_.assign(static_cast<size_t>(points_.Count()), -1);
        int32_t j = 0;
        const int32_t m = second_->Count();
        for (int32_t i = 0; i < points_.Count() && j < m; ++i) {
            const double t = points_.data()[i].Time;
            while (j < m && second_->data()[j].Time < t) ++j;  // points between rows have no row
            if (j < m && second_->data()[j].Time == t) diff_[static_cast<size_t>(i)] = j++;
        }
    }
}

int32_t TSignalTableRows::DiffIndex(int64_t row) const {
    return InTable(row, static_cast<int64_t>(diff_.size())) ? diff_[static_cast<size_t>(row)] : -1;
}

std::string TSignalTableRows::ColumnTitle(int column) const {
    switch (column) {
        case 0: return "Number";
        case 1: return "Time";
        case 2: return signalTitle_;
        case 3: return hasDiff_ ? diffTitle_ : std::string();
    }
    return {};
}

std::string TSignalTableRows::Cell(int64_t row, int column) const {
    if (!InTable(row, RowCount())) return {};
    const SignalPoint& p = points_.data()[row];
    switch (column) {
        case 0: return ui::MeasurementNumberText(p.Number);
        case 1: return TimeText(p.Time, rs_);
        case 2: return TableValueText(p.Value, decimals_, rs_);
        case 3: {
            const int32_t j = DiffIndex(row);
            return j >= 0 ? TableValueText(second_->data()[j].Value, secondDecimals_, rs_) : std::string();
        }
    }
    return {};
}

double TSignalTableRows::RowTime(int64_t row) const {
    return InTable(row, RowCount()) ? points_.data()[row].Time : 0;
}

// --- Merged table ---

TMergedRows MergeRowsByTime(const std::vector<const ArrayOfSignalPoint*>& arrays) {
    TMergedRows rows;
    const size_t k = arrays.size();
    std::vector<int32_t> next(k, 0);
    size_t total = 0;
    for (const ArrayOfSignalPoint* a : arrays) total = std::max(total, static_cast<size_t>(a ? a->Count() : 0));
    rows.Times.reserve(total);
    rows.Numbers.reserve(total);
    rows.Cells.reserve(total * k);
    for (;;) {
        // The earliest next point of all channels makes the row.
        double t = std::numeric_limits<double>::infinity();
        for (size_t c = 0; c < k; ++c)
            if (arrays[c] && next[c] < arrays[c]->Count()) t = std::min(t, arrays[c]->data()[next[c]].Time);
        if (!std::isfinite(t)) break;
        int32_t number = 0;
        bool numbered = false;
        for (size_t c = 0; c < k; ++c) {
            int32_t cell = -1;
            if (arrays[c]) {
                const ArrayOfSignalPoint& a = *arrays[c];
                // A repeated time within a channel has no row of its own; it must not hold up the channel.
                while (next[c] < a.Count() && a.data()[next[c]].Time < t) ++next[c];
                if (next[c] < a.Count() && a.data()[next[c]].Time == t) {
                    cell = next[c]++;
                    if (!numbered) {
                        number = a.data()[cell].Number;
                        numbered = true;
                    }
                }
            }
            rows.Cells.push_back(cell);
        }
        rows.Times.push_back(t);
        rows.Numbers.push_back(number);
    }
    return rows;
}

TMergedTableRows::TMergedTableRows(std::vector<const ArrayOfSignalPoint*> arrays, std::vector<std::string> titles,
                                   std::vector<int> decimals, const RegionalSettings& rs)
    : arrays_(std::move(arrays)), titles_(std::move(titles)), decimals_(std::move(decimals)), rs_(rs) {
    const size_t k = arrays_.size();
    titles_.resize(k);
    decimals_.resize(k, 0);
    TMergedRows rows = MergeRowsByTime(arrays_);
    times_ = std::move(rows.Times);
    numbers_ = std::move(rows.Numbers);
    cells_ = std::move(rows.Cells);
}

std::string TMergedTableRows::ColumnTitle(int column) const {
    if (column == 0) return "Number";
    if (column == 1) return "Time";
    const size_t c = static_cast<size_t>(column - 2);
    if (c < titles_.size()) return titles_[c];
    return column == ColumnCount() - 1 ? "Reference" : std::string();
}

int32_t TMergedTableRows::CellIndex(int64_t row, int channel) const {
    const size_t k = arrays_.size();
    if (!InTable(row, RowCount()) || channel < 0 || static_cast<size_t>(channel) >= k) return -1;
    return cells_[static_cast<size_t>(row) * k + static_cast<size_t>(channel)];
}

std::string TMergedTableRows::Cell(int64_t row, int column) const {
    if (!InTable(row, RowCount()) || column < 0 || column >= ColumnCount()) return {};
    if (column == 0) return ui::MeasurementNumberText(numbers_[static_cast<size_t>(row)]);
    if (column == 1) return TimeText(times_[static_cast<size_t>(row)], rs_);
    const int channel = column - 2;
    if (channel >= static_cast<int>(arrays_.size())) return "0";  // "Reference"
    const int32_t cell = CellIndex(row, channel);
    if (cell < 0) return {};
    return TableValueText(arrays_[static_cast<size_t>(channel)]->data()[cell].Value,
                          decimals_[static_cast<size_t>(channel)], rs_);
}

double TMergedTableRows::RowTime(int64_t row) const {
    return InTable(row, RowCount()) ? times_[static_cast<size_t>(row)] : 0;
}

// --- Event table ---

TEventTableRows::TEventTableRows(TEventDocument& chart, const RegionalSettings& rs) : chart_(chart), rs_(rs) {}

int64_t TEventTableRows::RowCount() const { return chart_.EventCount(); }

std::string TEventTableRows::ColumnTitle(int column) const {
    static const char* titles[] = {"Index", "Event Type", "Type Index", "Start", "End", "Parameter", "Level",
                                   "Amplitude"};
    return column >= 0 && column < 8 ? titles[column] : "";
}

std::string TEventTableRows::Cell(int64_t row, int column) const {
    if (!InTable(row, RowCount())) return {};
    const auto r32 = static_cast<int32_t>(row);
    if (column == 7) {
        const TEventTableRow r = EventTableRow(chart_, r32);  // computes a missing amplitude
        return AmplitudeText(r.Amplitude, DecimalsOf(chart_, SignalOfEvent(chart_, *chart_.Event(r32))), rs_);
    }
    const TEventData& e = *chart_.Event(r32);
    const TEventDefinition* d = chart_.DefinitionOfEvent(e);
    switch (column) {
        case 0: return std::to_string(row + 1);
        case 1: return d ? d->Name : std::string();
        case 2: return std::to_string(e.Type);
        case 3: return TimeText(e.Start, rs_);
        case 4: return TimeText(e.End, rs_);
        case 5: return d ? d->Description : std::string();
        case 6: return std::to_string(e.Level);
    }
    return {};
}

double TEventTableRows::RowTime(int64_t row) const {
    return InTable(row, RowCount()) ? chart_.Event(static_cast<int32_t>(row))->Start : 0;
}

// --- Pattern table ---

TPatternTableRows::TPatternTableRows(TPatternDocument& chart, int32_t signal, const RegionalSettings& rs)
    : chart_(chart), signal_(signal), rs_(rs) {}

int64_t TPatternTableRows::RowCount() const { return chart_.PatternCount(); }

std::string TPatternTableRows::ColumnTitle(int column) const {
    static const char* titles[] = {"Index", "Pattern Type", "Type Index", "Start", "End", "Hit %", "Amplitude"};
    return column >= 0 && column < 7 ? titles[column] : "";
}

std::string TPatternTableRows::Cell(int64_t row, int column) const {
    if (!InTable(row, RowCount())) return {};
    const auto r32 = static_cast<int32_t>(row);
    if (column == 6) {
        const TPatternTableRow r = PatternTableRow(chart_, r32, signal_);  // computes a missing amplitude
        return AmplitudeText(r.Amplitude, DecimalsOf(chart_, signal_), rs_);
    }
    const TPatternData& p = *chart_.Pattern(r32);
    const TPatternDefinition* d = chart_.DefinitionOfPattern(p);
    switch (column) {
        case 0: return std::to_string(row + 1);
        case 1: return d ? d->Name : std::string();
        case 2: return std::to_string(p.Type);
        case 3: return TimeText(p.Start, rs_);
        case 4: return TimeText(p.End, rs_);
        case 5: {
            const long double hit = p.HitValue();
            return std::isnan(hit) ? std::string("NAN") : FormatFixed(static_cast<double>(hit), 2, rs_);
        }
    }
    return {};
}

double TPatternTableRows::RowTime(int64_t row) const {
    return InTable(row, RowCount()) ? chart_.Pattern(static_cast<int32_t>(row))->Start : 0;
}

// --- The window's table for a document ---

namespace {

std::unique_ptr<TChartTableRows> MergedRows(const TSignalDocument& signal, bool descriptionTitles,
                                            const RegionalSettings& rs) {
    std::vector<const ArrayOfSignalPoint*> arrays;
    std::vector<std::string> titles;
    std::vector<int> decimals;
    const int32_t n = std::min(signal.ArrayCount(), signal.DefinitionCount());
    for (int32_t i = 0; i < n; ++i) {
        const TSignalDefinition* d = signal.Definition(i);
        arrays.push_back(&signal.PointArray(i));
        // Statistics charts are titled by their descriptions, which name the statistic.
        if (d && descriptionTitles && !d->Description.empty()) titles.push_back(d->Description);
        else titles.push_back(d ? d->ShortCaption() : "Channel " + std::to_string(i + 1));
        decimals.push_back(d ? d->Decimals : 2);
    }
    return std::make_unique<TMergedTableRows>(std::move(arrays), std::move(titles), std::move(decimals), rs);
}

} // namespace

std::unique_ptr<TChartTableRows> MakeChartTableRows(TWavesifterResultData& document, int32_t patternSignal,
                                                    const RegionalSettings& rs) {
    auto* signal = dynamic_cast<TSignalDocument*>(&document);
    if (!signal) throw Error("\"" + document.FileName().string() + "\" is not a chart with a table");
    if (document.Kind() == TFileKind::SDX) {
        if (signal->ArrayCount() < 1) throw Error("\"" + document.FileName().string() + "\" has no signal to list");
        const TSignalDefinition* d0 = signal->Definition(0);
        const TSignalDefinition* d1 = signal->Definition(1);
        return std::make_unique<TSignalTableRows>(*signal, d0 ? d0->ShortCaption() : "Signal",
                                                  d1 && !d1->Description.empty() ? d1->Description : "Difference", rs);
    }
    if (dynamic_cast<TStatisticsChartData*>(signal)) return MergedRows(*signal, true, rs);
    if (auto* events = dynamic_cast<TEventDocument*>(signal)) return std::make_unique<TEventTableRows>(*events, rs);
    if (auto* patterns = dynamic_cast<TPatternDocument*>(signal))
        return std::make_unique<TPatternTableRows>(*patterns, patternSignal, rs);
    return MergedRows(*signal, false, rs);
}

} // namespace ws
