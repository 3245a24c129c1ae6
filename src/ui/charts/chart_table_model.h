#pragma once
// The grid beside a chart: a read-only table model over rows that the window describes through a
// small source interface. Rows are read from the document's point arrays on demand, so a window with
// millions of points shows its table at once.
#include <QAbstractTableModel>
#include <QColor>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ws::ui {

class IChartTableSource {
public:
    virtual ~IChartTableSource() = default;
    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual QString ColumnTitle(int column) const = 0;
    virtual QString Text(int row, int column) const = 0;
    // The row's date-time (rows are in time order).
    virtual double RowTime(int row) const = 0;
    // The row whose time is the first at or after t (RowCount() when none).
    virtual int RowAtTime(double t) const = 0;
    // The row as numbers for the scratch table: measurement number, time and the value columns
    // (NaN for an empty cell).
    virtual void RowValues(int row, int32_t& number, double& time, std::vector<double>& values) const = 0;
    // A cell shown as a colour swatch instead of its text (invalid: an ordinary cell).
    virtual QColor CellColor(int, int) const { return {}; }
};

class TChartTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TChartTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void SetSource(std::unique_ptr<IChartTableSource> source);
    const IChartTableSource* Source() const { return source_.get(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::unique_ptr<IChartTableSource> source_;
};

} // namespace ws::ui
