#pragma once
// The grid beside a chart: a header row and the rows of a table source, painted directly and scrolled
// by whole rows, so a table of millions of rows costs nothing until rows are on screen (an item view
// would keep per-row bookkeeping for every one of them).
#include <QAbstractScrollArea>
#include <QVector>

namespace ws::ui {

class IChartTableSource;

class TDataGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TDataGrid(QWidget* parent = nullptr);

    // The rows to show (not owned); nullptr for none.
    void SetSource(const IChartTableSource* source);
    const IChartTableSource* Source() const { return source_; }
    int RowCount() const;
    int ColumnCount() const;

    void SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;
    void SetColumnHidden(int column, bool hidden);
    bool IsColumnHidden(int column) const;
    // Sum of the visible columns' widths.
    int ContentWidth() const;
    int RowHeight() const { return rowHeight_; }

    // The selected row (-1 for none). Selecting does not emit RowChosen.
    int CurrentRow() const { return current_; }
    void SelectRow(int row);
    // Scrolls so the row is visible.
    void ScrollTo(int row);
    int FirstVisibleRow() const;
    // Where a cell's content is drawn in the viewport (empty when hidden or scrolled above), and the
    // box a colour cell fills inside it.
    QRect CellRect(int row, int column) const;
    static QRect SwatchRect(const QRect& cell);

signals:
    // The user chose a row (click or keys).
    void RowChosen(int row);
    void HeaderContextMenu(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBars();
    int VisibleRowCount() const;
    int RowAt(int y) const;
    void Choose(int row);

    const IChartTableSource* source_ = nullptr;
    QVector<int> widths_;
    QVector<bool> hidden_;
    int rowHeight_;
    int headerHeight_;
    int current_ = -1;
};

} // namespace ws::ui
