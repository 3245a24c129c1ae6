#pragma once
// Rows of the grids beside the charts, read from the documents' point arrays on demand:
//   signal table: one row per point of signal 0, and the value of signal 1 at exactly that time;
//   merged table: the channels of a logger data file (or any signals) merged in time order, one row per
//   distinct time, a channel's cell empty when it has no point at that time.
#include <cstdint>
#include <string>
#include <vector>

#include "model/signal_point.h"
#include "ui/charts/chart_table_model.h"

namespace ws {
class TSignalDocument;
}

namespace ws::ui {

// Date-times in the grids.
inline constexpr const char* GridTimeFormat = "dd.mm.yyyy hh:nn:ss";

class TSignalTableSource : public IChartTableSource {
public:
    // The columns: "Number", "Time", signal 0's title, and "SignalDiff" (titled diffTitle) when the
    // document has a second signal with points.
    TSignalTableSource(const TSignalDocument& document, const QString& signalTitle, const QString& diffTitle);
    int RowCount() const override;
    int ColumnCount() const override { return hasDiff_ ? 4 : 3; }
    QString ColumnTitle(int column) const override;
    QString Text(int row, int column) const override;
    double RowTime(int row) const override;
    int RowAtTime(double t) const override;
    void RowValues(int row, int32_t& number, double& time, std::vector<double>& values) const override;
    bool HasDiff() const { return hasDiff_; }
    // The point of signal 1 shown in the row, -1 for an empty cell.
    int32_t DiffIndex(int row) const { return row >= 0 && row < static_cast<int>(diff_.size()) ? diff_[row] : -1; }

private:
    const ArrayOfSignalPoint& points_;
    const ArrayOfSignalPoint* second_ = nullptr;
    int decimals_ = 0, secondDecimals_ = 0;
    bool hasDiff_ = false;
    QString signalTitle_, diffTitle_;
    std::vector<int32_t> diff_;
};

class TMergedTableSource : public IChartTableSource {
public:
    // arrays[i] titled titles[i], values shown with decimals[i]. The rows' times go to `reference`
    // (value 0, the row's measurement number), which the window draws as its hidden "Reference" series.
    TMergedTableSource(std::vector<const ArrayOfSignalPoint*> arrays, std::vector<QString> titles,
                       std::vector<int> decimals, ArrayOfSignalPoint& reference);
    int RowCount() const override { return static_cast<int>(times_.size()); }
    int ColumnCount() const override { return static_cast<int>(arrays_.size()) + 3; }
    QString ColumnTitle(int column) const override;
    QString Text(int row, int column) const override;
    double RowTime(int row) const override;
    int RowAtTime(double t) const override;
    void RowValues(int row, int32_t& number, double& time, std::vector<double>& values) const override;
    // The point of channel c shown in the row, -1 for an empty cell.
    int32_t Cell(int row, int channel) const;

private:
    std::vector<const ArrayOfSignalPoint*> arrays_;
    std::vector<QString> titles_;
    std::vector<int> decimals_;
    std::vector<double> times_;
    std::vector<int32_t> numbers_;
    std::vector<int32_t> cells_;  // row-major, one per channel
};

// The text of a value with the signal's decimals (empty for NaN).
QString ValueText(double value, int decimals);

} // namespace ws::ui
