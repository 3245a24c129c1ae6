/*
 * Turns a chart document into the text of its table. The helpers at the top write values, times
 * and measurement numbers, and each TChartTableRows kind maps rows and columns onto a document's
 * points, events or patterns. Rows can be reached by number through Cell and RowTime, or in order
 * through the TChartTableWalk that Walk returns. For signal and merged tables the walk advances
 * forward-only cursors and builds no table of rows. TMergedTableRows builds its full row index
 * only on the first access by number. MakeChartTableRows chooses the table kind from the
 * document's kind and dynamic type, and the tables keep references into the document.
 */
#include "services/chart_table_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_document.h"
#include "charts/statistics_chart_data.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "events/event_chart_editor.h"
#include "files/file_kind.h"
#include "patterns/pattern_editing.h"
#include "project/scratch_table.h"

namespace ws {

void AppendTableValue(std::string& out, double value, int decimals, const RegionalSettings& rs) {
    // A NaN appends nothing, so its cell stays empty.
    if (std::isnan(value)) return;
    // Rounding comes first, so the quick path and the FormatFixed fallback both start from the
    // same value rounded to the signal's decimals.
    const double v = RoundToDecimals(decimals, value);
    // Quick path, the same text as FormatFixed: below 1e9 a double lies within 0.13 units of its sixth
    // decimal of its shortest decimal form, so when that form has no more than `decimals` (at most 6)
    // fraction digits, rounding the exact value half up at `decimals` gives it back.
    if (decimals >= 0 && decimals <= 6 && std::fabs(v) < 1e9) {
        // to_chars in fixed form without a precision writes the shortest round-trip digits. A tiny
        // value whose fixed form needs more than 40 characters makes it fail, and that value goes
        // to the fallback.
        char buf[40];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        if (ec == std::errc()) {
            const std::string_view text(buf, static_cast<size_t>(end - buf));
            const size_t point = text.find('.');
            // Counts the fraction digits. For "12.5", point is 2 and size 4, so fraction is 1.
            // Text without a point has none.
            const size_t fraction = point == std::string_view::npos ? 0 : text.size() - point - 1;
            // Worked case: decimals 2 and v 12.5 give "12.5", with fraction 1 ≤ 2. That writes
            // "12", the separator, "5" and one padding "0", so a comma separator yields "12,50".
            if (fraction <= static_cast<size_t>(decimals)) {
                const bool negative = text.front() == '-';
                // The whole part without its sign. When there is no point, point is npos and the
                // length still reaches the end of the text.
                const std::string_view whole = text.substr(negative ? 1 : 0, point - (negative ? 1 : 0));
                // "-0" only where FormatFixed writes it: never, as every digit is then zero.
                if (negative && !(v == 0)) out += '-';
                out += whole;
                // With decimals 0, no separator is written, and fraction is then 0 as well.
                if (decimals > 0) {
                    out += rs.DecimalSeparator;
                    if (fraction > 0) out += text.substr(point + 1);
                    // Pads with zeros up to exactly decimals fraction digits.
                    out.append(static_cast<size_t>(decimals) - fraction, '0');
                }
                return;
            }
        }
    }
    // Reached for decimals outside 0..6, magnitudes of 1e9 or more, shortest forms with more
    // digits than decimals, or a failed to_chars. Negative decimals are passed on as 0 and values
    // above 18 as 18.
    out += FormatFixed(v, std::clamp(decimals, 0, 18), rs);
}

std::string TableValueText(double value, int decimals, const RegionalSettings& rs) {
    std::string text;
    AppendTableValue(text, value, decimals, rs);
    return text;
}

namespace {

// Writes exactly width digits, zero-padded and most significant first. For example, 7 with width 2
// gives "07". A wider value keeps only its last width digits, and width must not exceed the
// 12-character buffer.
void AppendDigits(std::string& out, int value, int width) {
    char buf[12];
    for (int k = width - 1; k >= 0; --k, value /= 10) buf[k] = static_cast<char>('0' + value % 10);
    out.append(buf, static_cast<size_t>(width));
}

} // namespace

void AppendTableTime(std::string& out, double t, const RegionalSettings& rs) {
    const DateTimeParts p = DecodeDateTime(t);
    // Years that do not fit four digits go through the general formatter rather than the
    // fixed-width path.
    if (p.year < 0 || p.year > 9999) {
        out += FormatDateTime(TableTimeFormat, t, rs);
        return;
    }
    // TableTimeFormat written out: its "." are literal, its ":" the time separator.
    AppendDigits(out, p.day, 2);
    out += '.';
    AppendDigits(out, p.month, 2);
    out += '.';
    AppendDigits(out, p.year, 4);
    out += ' ';
    AppendDigits(out, p.hour, 2);
    out += rs.TimeSeparator;
    AppendDigits(out, p.minute, 2);
    out += rs.TimeSeparator;
    AppendDigits(out, p.second, 2);
}

void AppendMeasurementNumber(std::string& out, int32_t number) {
    char buf[16];
    // A negative number is written as "I " followed by its magnitude, so -12 gives "I 12".
    if (number < 0) out += "I ";
    // Widening to 64 bits lets the magnitude of the lowest int32, 2147483648, be negated without
    // overflow.
    const int64_t n = number < 0 ? -static_cast<int64_t>(number) : number;
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    // Sixteen characters hold any int32 magnitude (at most 10 digits), so to_chars cannot run out
    // of room here.
    out.append(buf, end);
}

namespace {

std::string TimeText(double t, const RegionalSettings& rs) {
    std::string text;
    AppendTableTime(text, t, rs);
    return text;
}

std::string NumberText(int32_t number) {
    std::string text;
    AppendMeasurementNumber(text, number);
    return text;
}

// Amplitudes with the signal's decimals; one not computable reads "NAN", as in the event exports.
std::string AmplitudeText(long double a, int decimals, const RegionalSettings& rs) {
    // Checked before the cast, so a NaN amplitude reads "NAN" and not the empty text
    // TableValueText gives NaN.
    if (std::isnan(a)) return "NAN";
    return TableValueText(static_cast<double>(a), decimals, rs);
}

// Two decimals when the signal has no definition, the same default MergedRows uses.
int DecimalsOf(const TSignalDocument& chart, int32_t signal) {
    const TSignalDefinition* d = chart.Definition(signal);
    return d ? d->Decimals : 2;
}

bool InTable(int64_t row, int64_t count) { return row >= 0 && row < count; }

} // namespace

// --- Walking by row number ---

namespace {

// The default walk: each row goes through the table's own Cell and RowTime. row_ starts at -1, so
// the first Next moves to row 0.
class TIndexWalk : public TChartTableWalk {
public:
    explicit TIndexWalk(const TChartTableRows& rows) : rows_(rows), count_(rows.RowCount()) {}
    bool Next(double& time) override {
        if (++row_ >= count_) return false;
        time = rows_.RowTime(row_);
        return true;
    }
    // The caller sizes cells, and every column index in it is asked of Cell.
    void Cells(std::vector<std::string>& cells) override {
        for (size_t c = 0; c < cells.size(); ++c) cells[c] = rows_.Cell(row_, static_cast<int>(c));
    }
    // done is 0 before the first Next and r while on row r, out of the row count taken at
    // construction.
    void Progress(int64_t& done, int64_t& total) const override {
        done = std::max<int64_t>(row_, 0);
        total = count_;
    }

private:
    const TChartTableRows& rows_;
    int64_t count_;
    int64_t row_ = -1;
};

} // namespace

std::unique_ptr<TChartTableWalk> TChartTableRows::Walk() const { return std::make_unique<TIndexWalk>(*this); }

// --- Signal table ---

TSignalTableRows::TSignalTableRows(const TSignalDocument& document, std::string signalTitle, std::string diffTitle,
                                   const RegionalSettings& rs)
    : points_(document.PointArray(0)), signalTitle_(std::move(signalTitle)), diffTitle_(std::move(diffTitle)),
      rs_(rs) {
    // Without a definition of signal 0, decimals_ keeps its default 0, not the 2 used elsewhere.
    if (const TSignalDefinition* d = document.Definition(0)) decimals_ = d->Decimals;
    // The difference column exists only when a second array is present and has a definition.
    if (document.ArrayCount() > 1 && document.Definition(1)) {
        second_ = &document.PointArray(1);
        secondDecimals_ = document.Definition(1)->Decimals;
        hasDiff_ = true;
    }
}

namespace {

// Binary search for the first point with Time ≥ t. It relies on the array being sorted by time.
const SignalPoint* FirstAtOrAfter(const ArrayOfSignalPoint& a, double t) {
    return std::lower_bound(a.data(), a.data() + a.Count(), t,
                            [](const SignalPoint& p, double v) { return p.Time < v; });
}

} // namespace

// Worked case: signal 0 at times [1,2,2,3] and signal 1 at [2,2,5]. Row 2 (time 2) has rank 1
// among the 2s and takes index 0 + 1 = 1 of signal 1. Row 3 (time 3) lands on time 5, so it gives
// -1.
int32_t TSignalTableRows::DiffIndex(int64_t row) const {
    if (!second_ || !InTable(row, RowCount())) return -1;
    const double t = points_.data()[row].Time;
    // Points of signal 1 between rows have no row; equal times pair up in order.
    const int64_t rank = row - (FirstAtOrAfter(points_, t) - points_.data());
    const int64_t j = (FirstAtOrAfter(*second_, t) - second_->data()) + rank;
    // A rank past signal 1's run of equal times, or past its end, leaves the cell empty.
    return j < second_->Count() && second_->data()[j].Time == t ? static_cast<int32_t>(j) : -1;
}

std::string TSignalTableRows::ColumnTitle(int column) const {
    switch (column) {
        case 0: return "Number";
        case 1: return "Time";
        case 2: return signalTitle_;
        // Without a second signal, column 3 has no title.
        case 3: return hasDiff_ ? diffTitle_ : std::string();
    }
    return {};
}

std::string TSignalTableRows::PointCell(const SignalPoint& p, int column) const {
    switch (column) {
        case 0: return NumberText(p.Number);
        case 1: return TimeText(p.Time, rs_);
        case 2: return TableValueText(p.Value, decimals_, rs_);
    }
    return {};
}

std::string TSignalTableRows::Cell(int64_t row, int column) const {
    if (!InTable(row, RowCount())) return {};
    // Column 3 is handled here because PointCell only knows the columns of signal 0's own point.
    if (column == 3) {
        const int32_t j = DiffIndex(row);
        return j >= 0 ? TableValueText(second_->data()[j].Value, secondDecimals_, rs_) : std::string();
    }
    return PointCell(points_.data()[row], column);
}

double TSignalTableRows::RowTime(int64_t row) const {
    // Outside the table the row time is 0.
    return InTable(row, RowCount()) ? points_.data()[row].Time : 0;
}

// The rows with signal 1 followed alongside: the next point of signal 1 is shown in the row of the
// same time and then consumed.
class TSignalTableWalk : public TChartTableWalk {
public:
    // Pairs rows with the same k-th-at-equal-time rule as DiffIndex, but next_ only moves forward.
    // The whole walk is one pass over both arrays instead of two searches per row.
    explicit TSignalTableWalk(const TSignalTableRows& rows) : rows_(rows) {}
    bool Next(double& time) override {
        if (++row_ >= rows_.points_.Count()) return false;
        time = rows_.points_.data()[row_].Time;
        // Reset on every row, so a row with no matching point of signal 1 leaves column 3 empty.
        diff_ = -1;
        if (const ArrayOfSignalPoint* second = rows_.second_) {
            const int32_t m = second->Count();
            while (next_ < m && second->data()[next_].Time < time) ++next_;  // points between rows have no row
            if (next_ < m && second->data()[next_].Time == time) diff_ = next_++;
        }
        return true;
    }
    // cells must hold at least three strings. Column 3 is filled only when cells has room for it
    // and the row has a match.
    void Cells(std::vector<std::string>& cells) override {
        const SignalPoint& p = rows_.points_.data()[row_];
        for (std::string& cell : cells) cell.clear();
        AppendMeasurementNumber(cells[0], p.Number);
        AppendTableTime(cells[1], p.Time, rows_.rs_);
        AppendTableValue(cells[2], p.Value, rows_.decimals_, rows_.rs_);
        if (cells.size() > 3 && diff_ >= 0)
            AppendTableValue(cells[3], rows_.second_->data()[diff_].Value, rows_.secondDecimals_, rows_.rs_);
    }
    void Progress(int64_t& done, int64_t& total) const override {
        done = std::max(row_, 0);
        // Progress is counted in rows of signal 0.
        total = rows_.points_.Count();
    }

private:
    const TSignalTableRows& rows_;
    int32_t row_ = -1, next_ = 0, diff_ = -1;
};

std::unique_ptr<TChartTableWalk> TSignalTableRows::Walk() const { return std::make_unique<TSignalTableWalk>(*this); }

// --- Merged table ---

TTimeMergeCursor::TTimeMergeCursor(std::vector<const ArrayOfSignalPoint*> arrays)
    : arrays_(std::move(arrays)), next_(arrays_.size(), 0), cells_(arrays_.size(), -1) {
    // Null channels count no points. Passed is measured against this total.
    for (const ArrayOfSignalPoint* a : arrays_) total_ += a ? a->Count() : 0;
}

// Worked case: channel A at [1,3] and channel B at [1,2]. t = 1 gives cells A0 and B0 with A's
// number. t = 2 gives A empty and B1 with B's number. t = 3 gives A1 and B empty. After that no
// finite time is left, so Next returns false.
bool TTimeMergeCursor::Next() {
    const size_t k = arrays_.size();
    // The earliest next point of all channels makes the row.
    double t = std::numeric_limits<double>::infinity();
    for (size_t c = 0; c < k; ++c)
        if (arrays_[c] && next_[c] < arrays_[c]->Count()) t = std::min(t, arrays_[c]->data()[next_[c]].Time);
    if (!std::isfinite(t)) return false;
    // The row's number comes from the first channel, in channel order, that has a point at t.
    bool numbered = false;
    number_ = 0;
    for (size_t c = 0; c < k; ++c) {
        int32_t cell = -1;
        if (arrays_[c]) {
            const ArrayOfSignalPoint& a = *arrays_[c];
            // A repeated time within a channel has no row of its own; it must not hold up the channel.
            while (next_[c] < a.Count() && a.data()[next_[c]].Time < t) ++next_[c];
            if (next_[c] < a.Count() && a.data()[next_[c]].Time == t) {
                cell = next_[c]++;
                if (!numbered) {
                    number_ = a.data()[cell].Number;
                    numbered = true;
                }
            }
        }
        cells_[c] = cell;
    }
    // The time is stored only after the cells, so Time, Number and Cell all describe the same row.
    time_ = t;
    return true;
}

// The sum of the channels' next indexes is the number of points the cursor has consumed.
int64_t TTimeMergeCursor::Passed() const {
    int64_t passed = 0;
    for (const int32_t n : next_) passed += n;
    return passed;
}

TMergedRows MergeRowsByTime(const std::vector<const ArrayOfSignalPoint*>& arrays) {
    TMergedRows rows;
    const size_t k = arrays.size();
    size_t total = 0;
    // Reserves room for as many rows as the longest channel has points.
    for (const ArrayOfSignalPoint* a : arrays) total = std::max(total, static_cast<size_t>(a ? a->Count() : 0));
    rows.Times.reserve(total);
    rows.Numbers.reserve(total);
    rows.Cells.reserve(total * k);
    TTimeMergeCursor cursor(arrays);
    while (cursor.Next()) {
        // Cells are stored row-major, so row r of channel c is at r·k + c, the index CellIndex
        // reads back.
        for (size_t c = 0; c < k; ++c) rows.Cells.push_back(cursor.Cell(c));
        rows.Times.push_back(cursor.Time());
        rows.Numbers.push_back(cursor.Number());
    }
    return rows;
}

TMergedTableRows::TMergedTableRows(std::vector<const ArrayOfSignalPoint*> arrays, std::vector<std::string> titles,
                                   std::vector<int> decimals, const RegionalSettings& rs)
    : arrays_(std::move(arrays)), titles_(std::move(titles)), decimals_(std::move(decimals)), rs_(rs) {
    // Titles are padded with empty strings and decimals with 0 to one per array. Longer lists are
    // cut to the array count.
    const size_t k = arrays_.size();
    titles_.resize(k);
    decimals_.resize(k, 0);
}

const TMergedRows& TMergedTableRows::Index() const {
    // call_once builds the index exactly once, even with concurrent first calls. After that,
    // index_ is only read.
    std::call_once(indexed_, [this] { index_ = MergeRowsByTime(arrays_); });
    return index_;
}

// Columns are Number, Time, one per channel, then "Reference". With k = 2, ColumnCount is 5 and
// column 4 reads "Reference". Column -1 wraps c to a huge value and, not being 4, gets an empty
// title.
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
    // Every row lookup goes through Index(), so the first call here triggers the full merge.
    return Index().Cells[static_cast<size_t>(row) * k + static_cast<size_t>(channel)];
}

std::string TMergedTableRows::ValueCell(size_t channel, int32_t point) const {
    // -1 marks a channel with no point in the row.
    if (point < 0) return {};
    return TableValueText(arrays_[channel]->data()[point].Value, decimals_[channel], rs_);
}

std::string TMergedTableRows::Cell(int64_t row, int column) const {
    // Unlike CellIndex, this also rejects columns outside 0..ColumnCount()-1.
    if (!InTable(row, RowCount()) || column < 0 || column >= ColumnCount()) return {};
    if (column == 0) return NumberText(Index().Numbers[static_cast<size_t>(row)]);
    if (column == 1) return TimeText(Index().Times[static_cast<size_t>(row)], rs_);
    const int channel = column - 2;
    if (channel >= static_cast<int>(arrays_.size())) return "0";  // "Reference"
    return ValueCell(static_cast<size_t>(channel), CellIndex(row, channel));
}

double TMergedTableRows::RowTime(int64_t row) const {
    return InTable(row, RowCount()) ? Index().Times[static_cast<size_t>(row)] : 0;
}

// Runs its own cursor over a copy of the array pointers and never calls Index(), so walking a
// merged table builds no row index.
class TMergedTableWalk : public TChartTableWalk {
public:
    explicit TMergedTableWalk(const TMergedTableRows& rows) : rows_(rows), cursor_(rows.arrays_) {}
    bool Next(double& time) override {
        if (!cursor_.Next()) return false;
        time = cursor_.Time();
        return true;
    }
    // cells must hold k + 3 strings. The channel cells without a point stay cleared.
    void Cells(std::vector<std::string>& cells) override {
        const size_t k = rows_.arrays_.size();
        for (std::string& cell : cells) cell.clear();
        AppendMeasurementNumber(cells[0], cursor_.Number());
        AppendTableTime(cells[1], cursor_.Time(), rows_.rs_);
        for (size_t c = 0; c < k; ++c) {
            const int32_t point = cursor_.Cell(c);
            if (point >= 0)
                AppendTableValue(cells[c + 2], rows_.arrays_[c]->data()[point].Value, rows_.decimals_[c], rows_.rs_);
        }
        cells[k + 2] = "0";  // "Reference"
    }
    // Progress is counted in points passed, not rows, because the row count is unknown until the
    // merge ends.
    void Progress(int64_t& done, int64_t& total) const override {
        done = cursor_.Passed();
        total = cursor_.Total();
    }

private:
    const TMergedTableRows& rows_;
    TTimeMergeCursor cursor_;
};

std::unique_ptr<TChartTableWalk> TMergedTableRows::Walk() const { return std::make_unique<TMergedTableWalk>(*this); }

// --- Event table ---

TEventTableRows::TEventTableRows(TEventDocument& chart, const RegionalSettings& rs) : chart_(chart), rs_(rs) {}

int64_t TEventTableRows::RowCount() const { return chart_.EventCount(); }

std::string TEventTableRows::ColumnTitle(int column) const {
    static const char* titles[] = {"Index", "Event Type", "Type Index", "Start", "End", "Parameter", "Level",
                                   "Amplitude"};
    // Titles outside the eight columns are empty.
    return column >= 0 && column < 8 ? titles[column] : "";
}

std::string TEventTableRows::Cell(int64_t row, int column) const {
    if (!InTable(row, RowCount())) return {};
    const auto r32 = static_cast<int32_t>(row);
    if (column == 7) {
        const TEventTableRow r = EventTableRow(chart_, r32);  // computes a missing amplitude
        // The decimals come from the signal the event belongs to, or 2 when that signal has no
        // definition.
        return AmplitudeText(r.Amplitude, DecimalsOf(chart_, SignalOfEvent(chart_, *chart_.Event(r32))), rs_);
    }
    const TEventData& e = *chart_.Event(r32);
    const TEventDefinition* d = chart_.DefinitionOfEvent(e);
    switch (column) {
        // Indexes shown in the table are 1-based.
        case 0: return std::to_string(row + 1);
        // Without a definition, the type name and the description read empty.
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
    // An event's row time is its start.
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
    // The amplitude uses the window's chosen signal_, for every pattern.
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
            // The hit value is shown with two decimals, or "NAN" when it cannot be computed.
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
    // Only arrays that also have a definition slot are listed, so extra arrays or definitions are
    // left out.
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
    // Only signal documents have tables. Any other document is an error, named by its file.
    auto* signal = dynamic_cast<TSignalDocument*>(&document);
    if (!signal) throw Error("\"" + document.FileName().string() + "\" is not a chart with a table");
    // The SDX kind is tested before any dynamic type. Its table needs signal 0 and falls back to
    // the titles "Signal" and "Difference".
    if (document.Kind() == TFileKind::SDX) {
        if (signal->ArrayCount() < 1) throw Error("\"" + document.FileName().string() + "\" has no signal to list");
        const TSignalDefinition* d0 = signal->Definition(0);
        const TSignalDefinition* d1 = signal->Definition(1);
        return std::make_unique<TSignalTableRows>(*signal, d0 ? d0->ShortCaption() : "Signal",
                                                  d1 && !d1->Description.empty() ? d1->Description : "Difference", rs);
    }
    // The remaining kinds are tried in this order, and the first match wins. Any other signal
    // document gets merged rows titled by short captions.
    if (dynamic_cast<TStatisticsChartData*>(signal)) return MergedRows(*signal, true, rs);
    if (auto* events = dynamic_cast<TEventDocument*>(signal)) return std::make_unique<TEventTableRows>(*events, rs);
    if (auto* patterns = dynamic_cast<TPatternDocument*>(signal))
        return std::make_unique<TPatternTableRows>(*patterns, patternSignal, rs);
    return MergedRows(*signal, false, rs);
}

} // namespace ws
