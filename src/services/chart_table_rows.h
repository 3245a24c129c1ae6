#pragma once
// The rows of the table beside each chart window's chart, as text, without a window: what the grid
// shows is what a table export writes.
//   signal chart (SDX): one row per point of signal 0, and the value of signal 1 at exactly that time;
//   logger data and other signal charts: the channels merged in time order, one row per distinct time,
//     a channel's cell empty when it has no point at that time, and a "Reference" column of zeros;
//   event charts: one row per event; pattern charts: one row per occurrence.
#include <cstdint>
#include <memory>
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
};

// The text of a value with the signal's decimals (empty for NaN).
std::string TableValueText(double value, int decimals, const RegionalSettings& rs = Regional());

class TSignalTableRows : public TChartTableRows {
public:
    TSignalTableRows(const TSignalDocument& document, std::string signalTitle, std::string diffTitle,
                     const RegionalSettings& rs = Regional());
    int ColumnCount() const override { return hasDiff_ ? 4 : 3; }
    std::string ColumnTitle(int column) const override;
    int64_t RowCount() const override { return points_.Count(); }
    std::string Cell(int64_t row, int column) const override;
    double RowTime(int64_t row) const override;
    bool HasDiff() const { return hasDiff_; }
    // The point of signal 1 shown in the row, -1 for an empty cell.
    int32_t DiffIndex(int64_t row) const;

private:
    const ArrayOfSignalPoint& points_;
    const ArrayOfSignalPoint* second_ = nullptr;
    int decimals_ = 0, secondDecimals_ = 0;
    bool hasDiff_ = false;
    std::string signalTitle_, diffTitle_;
    std::vector<int32_t> diff_;
    RegionalSettings rs_;
};

// The rows of a table of several channels merged by time: one row per distinct time, in order; the
// row's measurement number is that of its first channel with a point there; Cells holds, row by row,
// the point of each channel shown in the row (-1 for an empty cell).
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
    int64_t RowCount() const override { return static_cast<int64_t>(times_.size()); }
    std::string Cell(int64_t row, int column) const override;
    double RowTime(int64_t row) const override;
    int32_t RowNumber(int64_t row) const { return numbers_[static_cast<size_t>(row)]; }
    // The point of channel c shown in the row, -1 for an empty cell.
    int32_t CellIndex(int64_t row, int channel) const;

private:
    std::vector<const ArrayOfSignalPoint*> arrays_;
    std::vector<std::string> titles_;
    std::vector<int> decimals_;
    std::vector<double> times_;
    std::vector<int32_t> numbers_;
    std::vector<int32_t> cells_;  // row-major, one per channel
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
