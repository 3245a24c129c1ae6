#pragma once
// Rows of the event table (one per event of an event or multi-event chart) and of the pattern table
// (one per occurrence of a pattern or multi-pattern chart): row k always shows item k. The amplitude
// column is computed on demand by the amplitude rule and stored in the item when it is not known yet.
#include <cstdint>
#include <vector>

#include "ui/charts/chart_table_model.h"

namespace ws {
class TEventDocument;
class TPatternDocument;
}

namespace ws::ui {

// Rows in the order of their start times, for finding rows by time in charts whose items are not kept
// in start order (multi-event and pattern charts).
class TRowTimeIndex {
public:
    void Build(std::vector<double> starts);
    // The row with the smallest start at or after t (rowCount when none).
    int RowAtTime(double t) const;
    // The row with the largest start at or before t (-1 when none).
    int RowAtOrBefore(double t) const;

private:
    std::vector<double> sorted_;
    std::vector<int> rows_;
};

class TEventTableSource : public IChartTableSource {
public:
    explicit TEventTableSource(TEventDocument& chart);
    int RowCount() const override;
    int ColumnCount() const override { return 8; }
    QString ColumnTitle(int column) const override;
    QString Text(int row, int column) const override;
    double RowTime(int row) const override;
    int RowAtTime(double t) const override { return index_.RowAtTime(t); }
    int RowAtOrBefore(double t) const { return index_.RowAtOrBefore(t); }
    // Reads the stored values only (runs on the scratch table's writer thread).
    void RowValues(int row, int32_t& number, double& time, std::vector<double>& values) const override;

private:
    TEventDocument& chart_;
    TRowTimeIndex index_;
};

class TPatternTableSource : public IChartTableSource {
public:
    // signal: the signal whose points give missing amplitudes.
    TPatternTableSource(TPatternDocument& chart, int32_t signal);
    int RowCount() const override;
    int ColumnCount() const override { return 7; }
    QString ColumnTitle(int column) const override;
    QString Text(int row, int column) const override;
    double RowTime(int row) const override;
    int RowAtTime(double t) const override { return index_.RowAtTime(t); }
    int RowAtOrBefore(double t) const { return index_.RowAtOrBefore(t); }
    void RowValues(int row, int32_t& number, double& time, std::vector<double>& values) const override;

private:
    TPatternDocument& chart_;
    int32_t signal_;
    TRowTimeIndex index_;
};

// The scratch table columns of both tables.
std::vector<struct TScratchColumn> EventScratchColumns();
std::vector<struct TScratchColumn> PatternScratchColumns();

} // namespace ws::ui
