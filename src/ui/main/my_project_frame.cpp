/*
 * Shows the current project as a tree of up to four bold category headers with one child item per
 * entry, and turns clicks, double clicks and context-menu requests on child items into ItemOpened
 * and ContextMenuRequested signals carrying a category and a child index. RefreshCategories reads
 * the project manager and hands each category's captions, hints and marks to SetItems, which
 * reuses existing child items. The categories_ array is the shared state: EnsureCategory fills it,
 * Locate maps items back through it, and the query methods read the hint and mark that SetItems
 * stores in each item's user roles.
 */
#include "ui/main/my_project_frame.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyleHints>

#include "charts/document_factory.h"
#include "files/file_kind.h"
#include "project/multi_file_project.h"
#include "project/project_manager.h"
#include "project/single_file_project.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

// Background of marked rows in Collaborations and Charts, where the row for the active chart's
// file is marked; ProjectMark below colours the current project or member in Projects.
const QColor TMyProjectFrame::ChartMark(192, 220, 192);
const QColor TMyProjectFrame::ProjectMark(166, 202, 240);

// Any value outside the four categories, CategoryCount included, gives an empty caption.
const char* TMyProjectFrame::CategoryCaption(Category c) {
    switch (c) {
        case Collaborations: return "Collaborations";
        case Projects: return "Projects";
        case Charts: return "Charts";
        case Files: return "Files";
        default: return "";
    }
}

TMyProjectFrame::TMyProjectFrame(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setColumnCount(1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Double-clicking a category header does not collapse or expand it.
    setExpandsOnDoubleClick(false);
    // Collaborations is not created here; RefreshCategories adds it only while a multi-file
    // project is current.
    for (Category c : {Projects, Charts, Files}) EnsureCategory(c);
    // Locate filters out headers and empty space, so only child items reach Click.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        Category c;
        int i;
        if (Locate(item, c, i)) Click(c, i);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        Category c;
        int i;
        if (!Locate(item, c, i)) return;
        // Resetting lastCategory_ keeps Click from treating a further click within the interval as
        // a second open of the same item.
        lastCategory_ = -1;  // the double click has been handled
        emit ItemOpened(c, i);
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        Category c;
        int i;
        // pos is in viewport coordinates, so it is mapped to global screen coordinates for the
        // menu.
        if (Locate(itemAt(pos), c, i)) emit ContextMenuRequested(c, i, viewport()->mapToGlobal(pos));
    });
}

// Null while the category is not shown.
QTreeWidgetItem* TMyProjectFrame::categoryItem(Category c) const { return categories_[c]; }

// Returns an existing header unchanged. A new header is bold and carries only ItemIsEnabled, so it
// cannot be selected.
QTreeWidgetItem* TMyProjectFrame::EnsureCategory(Category c) {
    if (categories_[c]) return categories_[c];
    auto* item = new QTreeWidgetItem(QStringList(QString::fromLatin1(CategoryCaption(c))));
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
    item->setFlags(Qt::ItemIsEnabled);
    // Categories keep their order; "Collaborations" goes back to the top.
    int position = 0;
    // The position is the count of headers already shown before c. For example, with Projects,
    // Charts and Files shown, Collaborations (0) goes to position 0; with only Projects shown,
    // Charts (2) goes to position 1.
    for (int k = 0; k < c; ++k)
        if (categories_[k]) ++position;
    insertTopLevelItem(position, item);
    item->setExpanded(true);
    categories_[c] = item;
    return item;
}

// Maps a child item to its category and row. Null items, top-level headers and items whose parent
// is not a category header return false and leave category and index untouched.
bool TMyProjectFrame::Locate(QTreeWidgetItem* item, Category& category, int& index) const {
    if (!item || !item->parent()) return false;
    for (int k = 0; k < CategoryCount; ++k)
        if (categories_[k] == item->parent()) {
            category = static_cast<Category>(k);
            index = item->parent()->indexOfChild(item);
            return true;
        }
    return false;
}

// Rebuilds a category's children from caption and hint pairs. The hint becomes the tooltip and the
// Qt::UserRole data, and the mark is stored in UserRole + 1 and drawn in markColor. If marks is
// shorter than items, the remaining rows are unmarked. Example: with 5 children and 3 items,
// children 4 and 3 are deleted, then rows 0 to 2 are rewritten.
void TMyProjectFrame::SetItems(Category c, const QList<QPair<QString, QString>>& items, const QList<bool>& marks,
                               const QColor& markColor) {
    QTreeWidgetItem* parent = EnsureCategory(c);
    // Items are reused in place; surplus ones go from the end.
    while (parent->childCount() > items.size()) delete parent->takeChild(parent->childCount() - 1);
    for (int i = 0; i < items.size(); ++i) {
        QTreeWidgetItem* item = i < parent->childCount() ? parent->child(i) : new QTreeWidgetItem(parent);
        item->setText(0, items[i].first);
        item->setToolTip(0, items[i].second);
        item->setData(0, Qt::UserRole, items[i].second);
        const bool marked = i < marks.size() && marks[i];
        item->setData(0, Qt::UserRole + 1, marked);
        // The empty QBrush clears any background an earlier mark left on a reused item.
        item->setBackground(0, marked ? QBrush(markColor) : QBrush());
    }
}

namespace {
// Short kind code word for the file, or "ERR" when KindOfFile reports TFileKind::INVALID.
QString KindText(const std::filesystem::path& file) {
    const TFileKind kind = KindOfFile(file, true);
    return kind == TFileKind::INVALID ? QStringLiteral("ERR") : Q(KindCodeWord(kind));
}

// Case-insensitive comparison. An empty first argument never matches, so no row is marked when
// there is no active file.
bool SameFile(const QString& a, const QString& b) { return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

void TMyProjectFrame::RefreshCategories(const TProjectManager& manager, bool useAlias, const QString& activeFile) {
    // The current project may be null; then Collaborations is removed and Projects is left with no
    // children.
    const TWavesifterProject* project = manager.Current();
    const auto* mfp = dynamic_cast<const TMultiFileProject*>(project);
    // "Collaborations": the multi-file project's own files.
    if (mfp) {
        QList<QPair<QString, QString>> items;
        QList<bool> marks;
        for (int32_t i = 0; i < mfp->FileCount(); ++i) {
            const std::filesystem::path full = mfp->ProjectDirectory() / mfp->File(i);
            const QString name = QPath(full);
            const QString info = Q(mfp->SignalInfo(i));
            // The caption joins kind, signal info and either the alias or the relative file name
            // with two spaces. The hint is the full path, which is also what the active-file mark
            // compares against.
            items.append({KindText(full) + QStringLiteral("  ") + info + QStringLiteral("  ") +
                              (useAlias ? Q(mfp->GetAlias(i)) : Q(mfp->File(i))),
                          name});
            marks.append(SameFile(activeFile, name));
        }
        SetItems(Collaborations, items, marks, ChartMark);
    } else if (categories_[Collaborations]) {
        // Deleting the header also removes its children from the tree. The slot is cleared so that
        // EnsureCategory can recreate it later.
        delete categories_[Collaborations];
        categories_[Collaborations] = nullptr;
    }
    // "Projects".
    {
        QList<QPair<QString, QString>> items;
        QList<bool> marks;
        // For a multi-file project, the row at manager.CurrentMember() is marked. A single-file
        // project gets one row, which is always marked.
        if (mfp) {
            for (int32_t i = 0; i < mfp->MemberCount(); ++i) {
                const TSingleFileProject* m = mfp->Member(i);
                // A null member still takes a row, shown as "?", so row indices stay equal to
                // member indices.
                items.append({m ? Q(m->DisplayName(useAlias)) : QStringLiteral("?"), QString()});
                marks.append(i == manager.CurrentMember());
            }
        } else if (project) {
            items.append({Q(project->DisplayName(useAlias)), QString()});
            marks.append(true);
        }
        // SetItems runs even without a project, so the Projects header stays shown.
        SetItems(Projects, items, marks, ProjectMark);
    }
    // "Charts" and "Files" of the current single-file project.
    const TSingleFileProject* sfp = manager.CurrentSfp();
    {
        QList<QPair<QString, QString>> items;
        QList<bool> marks;
        // Without a current single-file project the loop body never runs, and Charts is emptied.
        for (int32_t i = 0; sfp && i < sfp->FileCount(); ++i) {
            const std::filesystem::path full = sfp->ProjectDirectory() / sfp->File(i);
            const QString name = QPath(full);
            QString info = Q(sfp->SignalInfo(i));
            // A signal info of "All" is shown as "#".
            if (info == QLatin1String("All")) info = QStringLiteral("#");
            items.append({KindText(full) + QStringLiteral("  ") + info + QStringLiteral("  ") +
                              (useAlias ? Q(sfp->GetAlias(i)) : Q(sfp->File(i))),
                          name});
            marks.append(SameFile(activeFile, name));
        }
        SetItems(Charts, items, marks, ChartMark);
    }
    {
        QList<QPair<QString, QString>> items;
        for (int32_t i = 0; sfp && i < sfp->ExternalCount(); ++i) {
            const QString path = QPath(sfp->GetExternalPath(i));
            // With aliases off, the caption is just the file name; the hint keeps the full path.
            items.append({useAlias ? Q(sfp->GetExternalAlias(i)) : QPath(sfp->GetExternalPath(i).filename()), path});
        }
        // Files rows are never marked, so the empty colour is never drawn.
        SetItems(Files, items, {}, QColor());
    }
}

// Captions in row order; the list is empty when the category is not shown.
QStringList TMyProjectFrame::Captions(Category c) const {
    QStringList list;
    if (QTreeWidgetItem* p = categories_[c])
        for (int i = 0; i < p->childCount(); ++i) list.append(p->child(i)->text(0));
    return list;
}

// Reads back the Qt::UserRole hints that SetItems stored, which are full paths for Collaborations,
// Charts and Files.
QStringList TMyProjectFrame::Hints(Category c) const {
    QStringList list;
    if (QTreeWidgetItem* p = categories_[c])
        for (int i = 0; i < p->childCount(); ++i) list.append(p->child(i)->data(0, Qt::UserRole).toString());
    return list;
}

// Returns false for a hidden category or an out-of-range index.
bool TMyProjectFrame::IsMarked(Category c, int index) const {
    QTreeWidgetItem* p = categories_[c];
    return p && index >= 0 && index < p->childCount() && p->child(index)->data(0, Qt::UserRole + 1).toBool();
}

// Locate gives false when the current item is a header or there is none.
bool TMyProjectFrame::Selected(Category& category, int& index) const { return Locate(currentItem(), category, index); }

// A hidden category or an out-of-range index leaves the current item unchanged.
void TMyProjectFrame::Select(Category category, int index) {
    QTreeWidgetItem* p = categories_[category];
    if (p && index >= 0 && index < p->childCount()) setCurrentItem(p->child(index));
}

// Opens an item on a second click on the same row within the platform double-click interval.
// Example with a 400 ms interval: a click on Charts row 2 at 0 ms stores the row and starts the
// timer. Another click at 250 ms emits ItemOpened and clears lastCategory_. Had it come at 500 ms
// instead, it would restart the timer and return false.
bool TMyProjectFrame::Click(Category category, int index) {
    const int interval = QApplication::styleHints()->mouseDoubleClickInterval();
    const bool again = lastCategory_ == category && lastIndex_ == index && lastClick_.isValid() &&
                       lastClick_.elapsed() <= interval;
    if (again) {
        lastCategory_ = -1;
        emit ItemOpened(category, index);
        return true;
    }
    lastCategory_ = category;
    lastIndex_ = index;
    lastClick_.start();
    return false;
}

// Reads the same state as Click, so once an item has been opened and lastCategory_ is -1, this
// returns false.
bool TMyProjectFrame::ProjectsItemClickedRecently() const {
    return lastCategory_ == Projects && lastClick_.isValid() &&
           lastClick_.elapsed() <= QApplication::styleHints()->mouseDoubleClickInterval();
}

void TMyProjectFrame::mousePressEvent(QMouseEvent* event) {
    // A right click selects the item under the mouse before the menu opens.
    if (event->button() == Qt::RightButton)
        if (QTreeWidgetItem* item = itemAt(event->pos())) setCurrentItem(item);
    // The base class then does its usual press and selection handling.
    QTreeWidget::mousePressEvent(event);
}

} // namespace ws::ui
