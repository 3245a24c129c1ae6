/*
 * Paints a table source directly onto a scroll area's viewport. The vertical scroll bar counts
 * whole rows, so its value is the first visible row and painting visits only the rows that fit;
 * the horizontal bar counts pixels across the visible columns. Column widths and hidden flags are
 * held here per column and are resized whenever the source changes. Clicks and navigation keys go
 * through Choose, which selects, scrolls and emits RowChosen, while SelectRow and ScrollTo on
 * their own emit nothing.
 */
#include "ui/charts/data_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "ui/charts/chart_table_model.h"

namespace ws::ui {

TDataGrid::TDataGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    // Row height is fixed at construction from the widget font plus 4 px; the header is 2 px
    // taller.
    rowHeight_ = fontMetrics().height() + 4;
    headerHeight_ = rowHeight_ + 2;
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void TDataGrid::SetSource(const IChartTableSource* source) {
    source_ = source;
    const int columns = ColumnCount();
    // Widths of surviving columns are kept; new entries start at 0, which the loop turns into 80
    // px.
    widths_.resize(columns);
    hidden_.resize(columns);
    for (int c = 0; c < columns; ++c)
        if (widths_[c] <= 0) widths_[c] = 80;
    // Row indexes of the old source do not carry over, so the selection and scroll position are
    // reset.
    current_ = -1;
    verticalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

int TDataGrid::RowCount() const { return source_ ? source_->RowCount() : 0; }
int TDataGrid::ColumnCount() const { return source_ ? source_->ColumnCount() : 0; }

void TDataGrid::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= widths_.size()) return;
    // At least 8 px, so the 4 px insets on both sides of a cell never give a negative text width.
    widths_[column] = std::max(8, width);
    UpdateScrollBars();
    viewport()->update();
}

int TDataGrid::ColumnWidth(int column) const {
    return column >= 0 && column < widths_.size() ? widths_[column] : 0;
}

void TDataGrid::SetColumnHidden(int column, bool hidden) {
    if (column < 0 || column >= hidden_.size()) return;
    hidden_[column] = hidden;
    UpdateScrollBars();
    viewport()->update();
}

bool TDataGrid::IsColumnHidden(int column) const {
    return column >= 0 && column < hidden_.size() && hidden_[column];
}

int TDataGrid::ContentWidth() const {
    int w = 0;
    for (int c = 0; c < widths_.size(); ++c)
        if (!hidden_[c]) w += widths_[c];
    return w;
}

int TDataGrid::VisibleRowCount() const {
    // At least 1 so that paging still moves on a tiny viewport; e.g. height 100, header 22 and
    // rows 20 give 78 / 20 = 3.
    return std::max(1, (viewport()->height() - headerHeight_) / rowHeight_);
}

int TDataGrid::FirstVisibleRow() const { return verticalScrollBar()->value(); }

void TDataGrid::UpdateScrollBars() {
    // Stopping at RowCount - VisibleRowCount keeps the last page full; 1000 rows with 25 visible
    // give 0..975.
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - VisibleRowCount()));
    verticalScrollBar()->setPageStep(VisibleRowCount());
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, std::max(0, ContentWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void TDataGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// Painting reads the scroll bar values itself, so a repaint is all a scroll needs.
void TDataGrid::scrollContentsBy(int, int) { viewport()->update(); }

void TDataGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    const int x0 = -horizontalScrollBar()->value();
    const int width = viewport()->width();
    // Header.
    p.fillRect(0, 0, width, headerHeight_, pal.button());
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(0, headerHeight_ - 1, width, headerHeight_ - 1);
    int x = x0;
    for (int c = 0; c < widths_.size(); ++c) {
        if (hidden_[c]) continue;
        const QRect cell(x, 0, widths_[c], headerHeight_);
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, source_ ? source_->ColumnTitle(c) : QString());
        p.setPen(pal.color(QPalette::Mid));
        // Column separators run the full viewport height, through the rows as well.
        p.drawLine(cell.right(), 0, cell.right(), viewport()->height());
        x += widths_[c];
    }
    if (!source_) return;
    // Rows on screen only.
    const int first = FirstVisibleRow();
    // The +1 draws the partly visible row at the bottom; min keeps it inside the source.
    const int last = std::min(RowCount(), first + VisibleRowCount() + 1);
    for (int r = first; r < last; ++r) {
        const int y = headerHeight_ + (r - first) * rowHeight_;
        const bool selected = r == current_;
        if (selected) p.fillRect(0, y, width, rowHeight_, pal.highlight());
        x = x0;
        for (int c = 0; c < widths_.size(); ++c) {
            if (hidden_[c]) continue;
            const QRect cell(x + 4, y, widths_[c] - 8, rowHeight_);
            // A valid colour cell draws a framed swatch instead of text.
            if (const QColor swatch = source_->CellColor(r, c); swatch.isValid()) {
                const QRect box = SwatchRect(cell);
                p.fillRect(box, swatch);
                p.setPen(pal.color(QPalette::Text));
                p.drawRect(box.adjusted(0, 0, -1, -1));
                x += widths_[c];
                continue;
            }
            p.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
            p.drawText(cell, Qt::AlignVCenter | (c >= 2 ? Qt::AlignRight : Qt::AlignLeft), source_->Text(r, c));
            x += widths_[c];
        }
    }
}

QRect TDataGrid::SwatchRect(const QRect& cell) {
    // A filled box across most of the cell, a little inset so that neighbouring rows stay apart.
    return cell.adjusted(0, 3, 0, -3);
}

QRect TDataGrid::CellRect(int row, int column) const {
    // The x offset sums the visible columns before this one; rows above the first visible one give
    // an empty rect.
    if (column < 0 || column >= widths_.size() || hidden_[column] || row < FirstVisibleRow()) return {};
    int x = -horizontalScrollBar()->value();
    for (int c = 0; c < column; ++c)
        if (!hidden_[c]) x += widths_[c];
    const int y = headerHeight_ + (row - FirstVisibleRow()) * rowHeight_;
    return QRect(x + 4, y, widths_[column] - 8, rowHeight_);
}

int TDataGrid::RowAt(int y) const {
    if (y < headerHeight_) return -1;
    // With header 22, rows of 20 and first row 100, y = 65 gives 100 + 43 / 20 = 102.
    const int row = FirstVisibleRow() + (y - headerHeight_) / rowHeight_;
    return row < RowCount() ? row : -1;
}

void TDataGrid::SelectRow(int row) {
    current_ = row >= 0 && row < RowCount() ? row : -1;
    viewport()->update();
}

void TDataGrid::ScrollTo(int row) {
    if (row < 0) return;
    const int first = FirstVisibleRow();
    const int visible = VisibleRowCount();
    // Scrolls as little as needed: a row above goes to the top, a row below to the bottom line,
    // and a row already on screen leaves the scroll alone.
    if (row < first) verticalScrollBar()->setValue(row);
    else if (row >= first + visible) verticalScrollBar()->setValue(row - visible + 1);
}

void TDataGrid::Choose(int row) {
    if (row < 0 || row >= RowCount()) return;
    SelectRow(row);
    ScrollTo(row);
    emit RowChosen(row);
}

void TDataGrid::mousePressEvent(QMouseEvent* event) {
    const int y = event->position().toPoint().y();
    if (y < headerHeight_) {
        // Only a right click on the header does anything: it requests the column menu at the
        // global position.
        if (event->button() == Qt::RightButton) emit HeaderContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton) Choose(RowAt(y));
}

void TDataGrid::keyPressEvent(QKeyEvent* event) {
    const int page = VisibleRowCount();
    // Without a selection, keys move from the first visible row.
    const int row = current_ < 0 ? FirstVisibleRow() : current_;
    switch (event->key()) {
        case Qt::Key_Up: Choose(std::max(0, row - 1)); break;
        // With an empty source the target is -1 or 0, and Choose ignores both.
        case Qt::Key_Down: Choose(std::min(RowCount() - 1, row + 1)); break;
        case Qt::Key_PageUp: Choose(std::max(0, row - page)); break;
        case Qt::Key_PageDown: Choose(std::min(RowCount() - 1, row + page)); break;
        case Qt::Key_Home: Choose(0); break;
        case Qt::Key_End: Choose(RowCount() - 1); break;
        default: QAbstractScrollArea::keyPressEvent(event);
    }
}

} // namespace ws::ui
