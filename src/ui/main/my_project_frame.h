#pragma once
// The project browser (TMyProjectFrame): the categories "Collaborations" (multi-file projects only),
// "Projects", "Charts" and "Files", one item per project, chart file and external file, with aliases
// when "Use Alias" is on and the active chart's file and the current project marked. A second click on
// the same item within the double-click interval opens it.
#include <QElapsedTimer>
#include <QStringList>
#include <QTreeWidget>

namespace ws {
class TProjectManager;
}

namespace ws::ui {

class TMyProjectFrame : public QTreeWidget {
    Q_OBJECT
public:
    enum Category { Collaborations, Projects, Charts, Files, CategoryCount };
    static const char* CategoryCaption(Category c);

    explicit TMyProjectFrame(QWidget* parent = nullptr);

    // Rebuilds every category from the project manager. activeFile: the full file name of the active
    // chart window's document ("" when none or unsaved) for the mark.
    void RefreshCategories(const TProjectManager& manager, bool useAlias, const QString& activeFile);

    // The items of a category: captions and hints, in order.
    QStringList Captions(Category c) const;
    QStringList Hints(Category c) const;
    bool CategoryShown(Category c) const { return categoryItem(c) != nullptr; }
    bool IsMarked(Category c, int index) const;

    // The selected item: false when none (or a category header) is selected.
    bool Selected(Category& category, int& index) const;
    void Select(Category category, int index);
    // A click on an item; the second click on the same item within the double-click interval emits
    // ItemOpened. Returns true when it was such a double click.
    bool Click(Category category, int index);
    // True while the last click lies within the double-click interval and was on a "Projects" item.
    bool ProjectsItemClickedRecently() const;

    static const QColor ChartMark;    // light green (192, 220, 192)
    static const QColor ProjectMark;  // sky blue (166, 202, 240)

signals:
    void ItemOpened(int category, int index);
    void ContextMenuRequested(int category, int index, const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTreeWidgetItem* categoryItem(Category c) const;
    QTreeWidgetItem* EnsureCategory(Category c);
    void SetItems(Category c, const QList<QPair<QString, QString>>& items, const QList<bool>& marks,
                  const QColor& markColor);
    bool Locate(QTreeWidgetItem* item, Category& category, int& index) const;

    QTreeWidgetItem* categories_[CategoryCount] = {};
    int lastCategory_ = -1, lastIndex_ = -1;
    QElapsedTimer lastClick_;
};

} // namespace ws::ui
