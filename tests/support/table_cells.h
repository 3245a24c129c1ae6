#pragma once
// The cells a window's table shows, title row first, as UTF-8 texts: what its table export must write.
#include <QAbstractItemModel>

#include <string>
#include <vector>

namespace wstest {

inline std::vector<std::vector<std::string>> ShownCells(const QAbstractItemModel& model) {
    std::vector<std::vector<std::string>> cells(1);
    for (int c = 0; c < model.columnCount(); ++c)
        cells[0].push_back(model.headerData(c, Qt::Horizontal).toString().toStdString());
    for (int r = 0; r < model.rowCount(); ++r) {
        cells.emplace_back();
        for (int c = 0; c < model.columnCount(); ++c)
            cells.back().push_back(model.data(model.index(r, c)).toString().toStdString());
    }
    return cells;
}

} // namespace wstest
