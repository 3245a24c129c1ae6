/*
 * Puts an owned IChartTableSource behind Qt's item model interface. Counts, cell text, colour
 * decoration and header titles are read from the source on every call, and each method answers
 * empty or zero while no source is set. Replacing the source happens inside a model reset so that
 * attached views drop their cached rows and columns.
 */
#include "ui/charts/chart_table_model.h"

namespace ws::ui {

void TChartTableModel::SetSource(std::unique_ptr<IChartTableSource> source) {
    beginResetModel();
    source_ = std::move(source);
    endResetModel();
}

int TChartTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a child level, and the table is flat, so only the root has rows.
    return parent.isValid() || !source_ ? 0 : source_->RowCount();
}

int TChartTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !source_ ? 0 : source_->ColumnCount();
}

QVariant TChartTableModel::data(const QModelIndex& index, int role) const {
    if (!source_ || !index.isValid()) return {};
    if (role == Qt::DisplayRole) return source_->Text(index.row(), index.column());
    if (role == Qt::DecorationRole) {
        const QColor c = source_->CellColor(index.row(), index.column());
        // An invalid colour marks an ordinary cell, so no decoration is returned.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    // Columns 0 and 1 hold number and time; value columns from 2 on are right-aligned, as the grid
    // paints them.
    if (role == Qt::TextAlignmentRole && index.column() >= 2)
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TChartTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !source_) return {};
    if (orientation == Qt::Horizontal) return source_->ColumnTitle(section);
    return {};
}

} // namespace ws::ui
