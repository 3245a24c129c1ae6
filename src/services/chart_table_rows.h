#pragma once
// The rows of the table beside each chart window's chart, as text, without a window: what the grid
// shows is what a table export writes.
//   signal chart (SDX): one row per point of signal 0, and the value of signal 1 at exactly that time;
//   logger data and other signal charts: the channels merged in time order, one row per distinct time,
//     a channel's cell empty when it has no point at that time, and a "Reference" column of zeros;
//   event charts: one row per event; pattern charts: one row per occurrence.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/regional_settings.h"
#include "model/signal_point.h"

namespace ws {

class TSignalDocument;
class TEventDocument;
class TPatternDocument;
class TWavesifterResultData;

// Date-times in the tables.
inline constexpr const char* TableTimeFormat = "dd.mm.yyyy hh:nn:ss";

// Walks a table's rows in order, each computed when it is reached: a walk keeps no table of rows, so
// a table of millions of rows streams in the memory of one row.
class TChartTableWalk {
public:
    virtual ~TChartTableWalk() = default;
    // Moves to the next row and gives its time; false after the last row.
    virtual bool Next(double& time) = 0;
    // The cells of the row moved to (cells holds ColumnCount strings, overwritten in place).
    virtual void Cells(std::vector<std::string>& cells) = 0;
    // How far the walk got, in units of its own (rows or points) out of total.
    virtual void Progress(int64_t& done, int64_t& total) const = 0;
};

class TChartTableRows {
public:
    virtual ~TChartTableRows() = default;
    virtual int ColumnCount() const = 0;
    virtual std::string ColumnTitle(int column) const = 0;
    virtual int64_t RowCount() const = 0;
    // The cell's text (UTF-8), empty outside the table.
    virtual std::string Cell(int64_t row, int column) const = 0;
    // The time the row stands for (its point's or its item's start).
    virtual double RowTime(int64_t row) const = 0;
    // The rows in order; by default through Cell and RowTime.
    virtual std::unique_ptr<TChartTableWalk> Walk() const;
};

// The text of a value with the signal's decimals (empty for NaN): FormatFixed of the value rounded
// to its decimals, written quickly for the common case.
std::string TableValueText(double value, int decimals, const RegionalSettings& rs = Regional());
void AppendTableValue(std::string& out, double value, int decimals, const RegionalSettings& rs);
// A time as FormatDateTime(TableTimeFormat) writes it.
void AppendTableTime(std::string& out, double time, const RegionalSettings& rs);
// A measurement number as MeasurementNumberText writes it.
void AppendMeasurementNumber(std::string& out, int32_t number);

class TSignalTableRows : public TChartTableRows {
public:
    TSignalTableRows(const TSignalDocument& document, std::string signalTitle, std::string diffTitle,
                     const RegionalSettings& rs = Regional());
    int ColumnCount() const override { return hasDiff_ ? 4 : 3; }
    std::string ColumnTitle(int column) const override;
    int64_t RowCount() const override { return points_.Count(); }
    std::string Cell(int64_t row, int column) const override;
    double RowTime(int64_t row) const override;
    std::unique_ptr<TChartTableWalk> Walk() const override;
    bool HasDiff() const { return hasDiff_; }
    // The point of signal 1 shown in the row, -1 for an empty cell: the k-th point of signal 0 at a
    // time shows the k-th point of signal 1 at that same time (found by search, no table kept).
    int32_t DiffIndex(int64_t row) const;

private:
    friend class TSignalTableWalk;
    std::string PointCell(const SignalPoint& p, int column) const;

    const ArrayOfSignalPoint& points_;
    const ArrayOfSignalPoint* second_ = nullptr;
    int decimals_ = 0, secondDecimals_ = 0;
    bool hasDiff_ = false;
    std::string signalTitle_, diffTitle_;
    RegionalSettings rs_;
};

// Several channels merged by time, row by row: one row per distinct time, in order; the row's
// measurement number is that of its first channel with a point there; a channel's cell is the point
// shown in the row (-1 for an empty cell). A repeated time within a channel has no row of its own.
class TTimeMergeCursor {
public:
    explicit TTimeMergeCursor(std::vector<const ArrayOfSignalPoint*> arrays);
    // Moves to the next row; false after the last.
    bool Next();
    double Time() const { return time_; }
    int32_t Number() const { return number_; }
    int32_t Cell(size_t channel) const { return cells_[channel]; }
    // Points passed of all channels' points.
    int64_t Passed() const;
    int64_t Total() const { return total_; }

private:
    std::vector<const ArrayOfSignalPoint*> arrays_;
    std::vector<int32_t> next_, cells_;
    double time_ = 0;
    int32_t number_ = 0;
    int64_t total_ = 0;
};

// The whole merge as a table: Cells holds, row by row, the point of each channel shown in the row.
struct TMergedRows {
    std::vector<double> Times;
    std::vector<int32_t> Numbers;
    std::vector<int32_t> Cells;
};
TMergedRows MergeRowsByTime(const std::vector<const ArrayOfSignalPoint*>& arrays);

class TMergedTableRows : public TChartTableRows {
public:
    // arrays[i] titled titles[i], values shown with decimals[i].
    TMergedTableRows(std::vector<const ArrayOfSignalPoint*> arrays, std::vector<std::string> titles,
                     std::vector<int> decimals, const RegionalSettings& rs = Regional());
    int ColumnCount() const override { return static_cast<int>(arrays_.size()) + 3; }
    std::string ColumnTitle(int column) const override;
    // Reaching rows by number merges the whole table once, on first use; Walk needs no such table.
    int64_t RowCount() const override { return Index().Times.size(); }
    std::string Cell(int64_t row, int column) const override;
    double RowTime(int64_t row) const override;
    std::unique_ptr<TChartTableWalk> Walk() const override;
    int32_t RowNumber(int64_t row) const { return Index().Numbers[static_cast<size_t>(row)]; }
    // The point of channel c shown in the row, -1 for an empty cell.
    int32_t CellIndex(int64_t row, int channel) const;

private:
    friend class TMergedTableWalk;
    const TMergedRows& Index() const;
    std::string ValueCell(size_t channel, int32_t point) const;

    std::vector<const ArrayOfSignalPoint*> arrays_;
    std::vector<std::string> titles_;
    std::vector<int> decimals_;
    mutable std::once_flag indexed_;
    mutable TMergedRows index_;
    RegionalSettings rs_;
};

class TEventTableRows : public TChartTableRows {
public:
    explicit TEventTableRows(TEventDocument& chart, const RegionalSettings& rs = Regional());
    int ColumnCount() const override { return 8; }
    std::string ColumnTitle(int column) const override;
    int64_t RowCount() const override;
    // The amplitude cell computes a missing amplitude and stores it in the event.
    std::string Cell(int64_t row, int column) const override;
    double RowTime(int64_t row) const override;

private:
    TEventDocument& chart_;
    RegionalSettings rs_;
};

class TPatternTableRows : public TChartTableRows {
public:
    // signal: the signal whose points give missing amplitudes.
    TPatternTableRows(TPatternDocument& chart, int32_t signal, const RegionalSettings& rs = Regional());
    int ColumnCount() const override { return 7; }
    std::string ColumnTitle(int column) const override;
    int64_t RowCount() const override;
    std::string Cell(int64_t row, int column) const override;
    double RowTime(int64_t row) const override;

private:
    TPatternDocument& chart_;
    int32_t signal_;
    RegionalSettings rs_;
};

// The table the chart window of the document shows (patternSignal: the pattern window's current
// signal). ws::Error when the document has no table (a signal chart without signals, or not a chart).
std::unique_ptr<TChartTableRows> MakeChartTableRows(TWavesifterResultData& document, int32_t patternSignal = 0,
                                                    const RegionalSettings& rs = Regional());

} // namespace ws
