/*
 * Implements the two table sources. The signal source reads rows straight from signal 0's point
 * array and, when a second signal is defined, works out once which point of signal 1 sits in each
 * row. The merged source merges its arrays by time once at construction, keeps times, numbers and
 * a row-major table of point indexes, and fills the caller's reference array with one point per
 * row. After construction every text and value is looked up per call, and lookup by time is a
 * binary search that relies on rows being in time order.
 */
#include "ui/charts/chart_table_sources.h"

#include "services/chart_table_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/signal_document.h"
#include "core/regional_settings.h"
#include "project/scratch_table.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

// NaN marks an empty cell and gives empty text; the digit count handed to the formatter is clamped
// to 0..18.
QString ValueText(double value, int decimals) {
    if (std::isnan(value)) return {};
    return Q(FormatFixed(RoundToDecimals(decimals, value), std::clamp(decimals, 0, 18)));
}

namespace {
QString TimeText(double t) { return Q(FormatDateTime(GridTimeFormat, t)); }

// Index of the first time not less than t, or times.size() when all are earlier; times must be
// sorted ascending.
int FirstAtOrAfter(const std::vector<double>& times, double t) {
    return static_cast<int>(std::lower_bound(times.begin(), times.end(), t) - times.begin());
}
} // namespace

// --- Signal table ---

TSignalTableSource::TSignalTableSource(const TSignalDocument& document, const QString& signalTitle,
                                       const QString& diffTitle)
    : points_(document.PointArray(0)), signalTitle_(signalTitle), diffTitle_(diffTitle) {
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
            // Only exact time equality matches, and j moves past the matched point, so a repeated
            // time in signal 0 can only take a later signal 1 point at that same time.
            if (j < m && second_->data()[j].Time == t) diff_[static_cast<size_t>(i)] = j++;
        }
    }
}

int TSignalTableSource::RowCount() const { return points_.Count(); }

QString TSignalTableSource::ColumnTitle(int column) const {
    switch (column) {
        case 0: return QStringLiteral("Number");
        case 1: return QStringLiteral("Time");
        case 2: return signalTitle_;
        case 3: return diffTitle_;
    }
    return {};
}

QString TSignalTableSource::Text(int row, int column) const {
    if (row < 0 || row >= points_.Count()) return {};
    const SignalPoint& p = points_.data()[row];
    switch (column) {
        case 0: return Q(MeasurementNumberText(p.Number));
        case 1: return TimeText(p.Time);
        case 2: return ValueText(p.Value, decimals_);
        case 3: {
            const int32_t j = DiffIndex(row);
            return j >= 0 ? ValueText(second_->data()[j].Value, secondDecimals_) : QString();
        }
    }
    return {};
}

double TSignalTableSource::RowTime(int row) const {
    return row >= 0 && row < points_.Count() ? points_.data()[row].Time : 0;
}

int TSignalTableSource::RowAtTime(double t) const {
    const SignalPoint* p = points_.data();
    return static_cast<int>(
        std::lower_bound(p, p + points_.Count(), t, [](const SignalPoint& a, double v) { return a.Time < v; }) - p);
}

void TSignalTableSource::RowValues(int row, int32_t& number, double& time, std::vector<double>& values) const {
    // The row must be in range. Values are appended to the vector rather than replacing it, with a
    // second entry for the diff column when it exists.
    const SignalPoint& p = points_.data()[row];
    number = p.Number;
    time = p.Time;
    values.push_back(RoundToDecimals(decimals_, p.Value));
    if (hasDiff_) {
        const int32_t j = DiffIndex(row);
        values.push_back(j >= 0 ? second_->data()[j].Value : std::numeric_limits<double>::quiet_NaN());
    }
}

// --- Merged table ---

TMergedTableSource::TMergedTableSource(std::vector<const ArrayOfSignalPoint*> arrays, std::vector<QString> titles,
                                       std::vector<int> decimals, ArrayOfSignalPoint& reference)
    : arrays_(std::move(arrays)), titles_(std::move(titles)), decimals_(std::move(decimals)) {
    // Titles and decimals are padded or cut to the array count, so a short list yields empty
    // titles and 0 decimals.
    const size_t k = arrays_.size();
    titles_.resize(k);
    decimals_.resize(k, 0);
    TMergedRows rows = MergeRowsByTime(arrays_);
    times_ = std::move(rows.Times);
    numbers_ = std::move(rows.Numbers);
    cells_ = std::move(rows.Cells);
    // The reference array is refilled with one point per merged row, so the hidden series matches
    // the table rows one to one.
    reference.Clear();
    reference.Reserve(static_cast<int32_t>(times_.size()));
    for (size_t r = 0; r < times_.size(); ++r) reference.Add(numbers_[r], 0.0, times_[r]);
}

QString TMergedTableSource::ColumnTitle(int column) const {
    if (column == 0) return QStringLiteral("Number");
    if (column == 1) return QStringLiteral("Time");
    // Columns past the channels are titled Reference; ColumnCount adds exactly one such column.
    const size_t c = static_cast<size_t>(column - 2);
    if (c < titles_.size()) return titles_[c];
    return QStringLiteral("Reference");
}

int32_t TMergedTableSource::Cell(int row, int channel) const {
    const size_t k = arrays_.size();
    // cells_ holds k entries per row, so with 4 channels row 3, channel 1 reads index 13.
    if (row < 0 || row >= RowCount() || channel < 0 || static_cast<size_t>(channel) >= k) return -1;
    return cells_[static_cast<size_t>(row) * k + static_cast<size_t>(channel)];
}

QString TMergedTableSource::Text(int row, int column) const {
    if (row < 0 || row >= RowCount()) return {};
    if (column == 0) return Q(MeasurementNumberText(numbers_[static_cast<size_t>(row)]));
    if (column == 1) return TimeText(times_[static_cast<size_t>(row)]);
    const int channel = column - 2;
    // The Reference column always shows 0, the value given to the reference series.
    if (channel >= static_cast<int>(arrays_.size())) return QStringLiteral("0");
    const int32_t cell = Cell(row, channel);
    if (cell < 0) return {};
    return ValueText(arrays_[static_cast<size_t>(channel)]->data()[cell].Value, decimals_[static_cast<size_t>(channel)]);
}

double TMergedTableSource::RowTime(int row) const {
    return row >= 0 && row < RowCount() ? times_[static_cast<size_t>(row)] : 0;
}

int TMergedTableSource::RowAtTime(double t) const { return FirstAtOrAfter(times_, t); }

} // namespace ws::ui

namespace ws::ui {

// Appends one value per channel, NaN where the channel has no point at this time, and then a final
// 0 for Reference, matching ColumnCount. The row must be in range.
void TMergedTableSource::RowValues(int row, int32_t& number, double& time, std::vector<double>& values) const {
    number = numbers_[static_cast<size_t>(row)];
    time = times_[static_cast<size_t>(row)];
    for (size_t c = 0; c < arrays_.size(); ++c) {
        const int32_t cell = Cell(row, static_cast<int>(c));
        values.push_back(cell >= 0 ? arrays_[c]->data()[cell].Value : std::numeric_limits<double>::quiet_NaN());
    }
    values.push_back(0.0);  // "Reference"
}

} // namespace ws::ui
