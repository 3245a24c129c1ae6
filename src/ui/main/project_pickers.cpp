/*
 * Implements the two pickers that let commands choose charts of the current project.
 * TSelectSignalBox::Fill resets everything and visits the project and, for a multi-file project,
 * each member. Each visit adds one Record per matching chart and gives the project a group number,
 * which the filter combo uses. ApplyFilter then rebuilds the visible list, and shown_ maps each
 * list row back to its record. TSelectDataSeriesFromProjectFrame::Build fills a tree whose nodes
 * keep a State, document, project and index under custom roles, and Toggle enforces the check and
 * radio rules. Collect loads the chosen documents in full and copies their series, and PickSeries
 * runs Build, a modal dialog and Collect in that order.
 */
#include "ui/main/project_pickers.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "charts/signal_document.h"
#include "files/file_kind.h"
#include "operations/series_chart.h"
#include "project/multi_file_project.h"
#include "project/project_manager.h"
#include "project/single_file_project.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
// The roles sit past Qt::UserRole, so they never collide with Qt's display or check-state data;
// each kind of node data has its own role.
constexpr int StateRole = Qt::UserRole + 10;
constexpr int DocumentRole = Qt::UserRole + 11;
constexpr int SignalRole = Qt::UserRole + 12;
constexpr int ProjectRole = Qt::UserRole + 13;
constexpr int FileRole = Qt::UserRole + 14;

// The definition's description wins, and its short caption is the fallback; a null definition
// shows as "?".
QString DefinitionText(const TSignalDefinition* d) {
    if (!d) return QStringLiteral("?");
    return d->Description.empty() ? Q(d->ShortCaption()) : Q(d->Description);
}
} // namespace

// --- TSelectSignalBox ---

TSelectSignalBox::TSelectSignalBox(QWidget* parent) : QGroupBox(parent) {
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    layout->addWidget(list_, 1);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(25);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Filter"), bar));
    filter_ = new QComboBox(bar);
    filter_->setFixedWidth(145);
    row->addWidget(filter_);
    row->addStretch();
    layout->addWidget(bar);
    connect(filter_, qOverload<int>(&QComboBox::activated), this, [this] { ApplyFilter(); });
}

// A file becomes a Record only if it is an SDX chart, is not the caller's own file (full paths
// compared case-insensitively), opens without throwing and, when PSignalDef is set, has a first
// definition of the same kind.
void TSelectSignalBox::Visit(TWavesifterProject& project) {
    bool first = true;
    for (int32_t i = 0; i < project.FileCount(); ++i) {
        const std::filesystem::path full = project.ProjectDirectory() / project.File(i);
        const QString path = QPath(full);
        if (path.compare(PFilePath, Qt::CaseInsensitive) == 0) continue;
        if (KindOf(full) != TFileKind::SDX) continue;
        TWavesifterResultData* doc = nullptr;
        try {
            doc = project.OpenDocument(i, LoadSummary);
        } catch (const std::exception&) {
            continue;  // a damaged chart is left out of the list
        }
        auto* signal = dynamic_cast<TSignalDocument*>(doc);
        const TSignalDefinition* d0 = signal ? signal->Definition(0) : nullptr;
        // A document that is not a TSignalDocument has no d0, so it is dropped whenever a signal
        // definition is required; without one it is kept with "?" as its signal text.
        if (PSignalDef && (!d0 || !d0->SameKind(*PSignalDef))) continue;
        // groups_ grows only when a project contributes its first record, so group numbers stay
        // consecutive. Example: A has two matching charts, member B has none and C has one; A's
        // records get group 1 and C's get group 2.
        if (first) ++groups_;
        first = false;
        Record r;
        r.Document = doc;
        r.ProjectText = Q(project.DisplayName(UseAlias));
        r.SignalText = DefinitionText(d0);
        r.NameToken = Q(doc->NameToken());
        r.ListText = UseAlias ? Q(project.GetAlias(i)) : path;
        r.FullPath = path;
        r.Group = groups_;
        records_.push_back(r);
    }
}

// Clearing every container first means that repeated Fill calls never mix charts of two projects.
// The filter is enabled only for a multi-file project, whose members form separate groups. A null
// project leaves only "* All Projects" and an empty list.
void TSelectSignalBox::Fill(TWavesifterProject* project) {
    records_.clear();
    groups_ = 0;
    list_->clear();
    shown_.clear();
    filter_->clear();
    if (project) {
        auto* mfp = dynamic_cast<TMultiFileProject*>(project);
        filter_->setEnabled(mfp != nullptr);
        Visit(*project);
        if (mfp)
            for (int32_t m = 0; m < mfp->MemberCount(); ++m)
                if (TSingleFileProject* member = mfp->Member(m)) Visit(*member);
    }
    // Combo index k must equal group number k. Records are appended in visit order, so their
    // groups ascend, and one entry is added at each change of group. ApplyFilter relies on this
    // when it compares currentIndex with Group.
    filter_->addItem(QStringLiteral("* All Projects"));
    int group = 0;
    for (const Record& r : records_)
        if (r.Group != group) {
            group = r.Group;
            filter_->addItem(QStringLiteral("+ ") + r.ProjectText);
        }
    filter_->setCurrentIndex(0);
    ApplyFilter();
}

// The selection is read before the list is cleared, because SelectedDocument maps the current row
// through shown_, which is rebuilt below. Choice 0 shows every record, and choice k shows only
// group k.
void TSelectSignalBox::ApplyFilter() {
    TWavesifterResultData* selected = SelectedDocument();
    list_->clear();
    shown_.clear();
    const int choice = filter_->currentIndex();
    for (size_t i = 0; i < records_.size(); ++i) {
        if (choice > 0 && records_[i].Group != choice) continue;
        shown_.push_back(static_cast<int>(i));
    }
    // The selected chart stays selected, listed at the end when the filter hides it.
    int keep = -1;
    for (size_t k = 0; k < shown_.size(); ++k)
        if (records_[shown_[k]].Document == selected) keep = static_cast<int>(k);
    if (selected && keep < 0)
        for (size_t i = 0; i < records_.size(); ++i)
            if (records_[i].Document == selected) {
                shown_.push_back(static_cast<int>(i));
                keep = static_cast<int>(shown_.size()) - 1;
            }
    // List row n shows records_[shown_[n]]. With UseAlias the row shows the document's
    // description, or its short file name when the description is empty; without it the row always
    // shows the short file name.
    for (int i : shown_) {
        const Record& r = records_[i];
        list_->addItem(UseAlias ? Q(r.Document->Description().empty() ? r.Document->ShortFileName()
                                                                      : r.Document->Description())
                                : Q(r.Document->ShortFileName()));
    }
    // keep stays -1 when nothing was selected, so the list then has no current row.
    if (keep >= 0) list_->setCurrentRow(keep);
}

// The current row is -1 without a selection and otherwise must be translated through shown_,
// because the list holds only the filtered records.
TWavesifterResultData* TSelectSignalBox::SelectedDocument() const {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(shown_.size())) return nullptr;
    return records_[shown_[row]].Document;
}

// This follows the same row translation as SelectedDocument and gives an empty string when there
// is no valid selection.
QString TSelectSignalBox::SelectedPath() const {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(shown_.size())) return {};
    return records_[shown_[row]].FullPath;
}

// --- TSelectDataSeriesFromProjectFrame ---

TSelectDataSeriesFromProjectFrame::TSelectDataSeriesFromProjectFrame(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    layout->addWidget(tree_);
    // The handler fires both for user clicks and for the frame's own setCheckState calls, and
    // updating_ makes the latter return at once. When the widget's new box disagrees with the
    // stored state, Toggle applies the frame's rules. Otherwise SetState redraws the box from the
    // stored state.
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (updating_) return;
        // The box was clicked: the state follows our rules, not the widget's.
        const State s = NodeState(item);
        const bool wantChecked = item->checkState(0) == Qt::Checked;
        const bool isOn = s == Checked || s == RadioOn;
        if (s != NoBox && wantChecked != isOn) Toggle(item);
        else SetState(item, s);
    });
    // The filter routes key presses on the tree to eventFilter, which toggles the current node.
    tree_->installEventFilter(this);
}

// A node without StateRole data reads as 0, which is NoBox, and a null node is NoBox as well.
TSelectDataSeriesFromProjectFrame::State TSelectDataSeriesFromProjectFrame::NodeState(QTreeWidgetItem* node) const {
    return node ? static_cast<State>(node->data(0, StateRole).toInt()) : NoBox;
}

// updating_ is saved and restored rather than cleared, so the guard stays on through the nested
// calls from SetSubtree and Toggle until the outermost call returns. Both radio states map to
// plain check states, and NoBox removes the box by clearing CheckStateRole.
void TSelectDataSeriesFromProjectFrame::SetState(QTreeWidgetItem* node, State state) {
    const bool was = updating_;
    updating_ = true;
    node->setData(0, StateRole, static_cast<int>(state));
    switch (state) {
        case NoBox: node->setData(0, Qt::CheckStateRole, QVariant()); break;
        case Unchecked:
        case RadioOff: node->setCheckState(0, Qt::Unchecked); break;
        case Checked:
        case RadioOn: node->setCheckState(0, Qt::Checked); break;
        case Partly: node->setCheckState(0, Qt::PartiallyChecked); break;
    }
    updating_ = was;
}

// This recursion gives the node and every descendant one state, so checking a project node checks
// all its documents and signals.
void TSelectDataSeriesFromProjectFrame::SetSubtree(QTreeWidgetItem* node, State state) {
    SetState(node, state);
    for (int i = 0; i < node->childCount(); ++i) SetSubtree(node->child(i), state);
}

// Turning a radio on switches the previous radio off, so at most one radio is on. A check node
// that is unchecked becomes checked with its whole subtree, and a checked or partly checked node
// becomes unchecked. NoBox and RadioOn nodes return without emitting ChoiceChanged.
void TSelectDataSeriesFromProjectFrame::Toggle(QTreeWidgetItem* node) {
    const State s = NodeState(node);
    if (s == RadioOff) {
        if (radioOn_ && radioOn_ != node) SetState(radioOn_, RadioOff);
        SetState(node, RadioOn);
        radioOn_ = node;
        emit ChoiceChanged();
        return;
    }
    if (s != Unchecked && s != Checked && s != Partly) return;
    SetSubtree(node, s == Unchecked ? Checked : Unchecked);
    // Each ancestor sums up its children.
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) {
        // Partly counts as both on and off, and NoBox or radio children set neither flag. Example:
        // children Checked and Partly give anyOn and anyOff, so the parent becomes Partly; all
        // Checked gives Checked.
        bool anyOn = false, anyOff = false;
        for (int i = 0; i < p->childCount(); ++i) {
            const State c = NodeState(p->child(i));
            if (c == Checked || c == Partly) anyOn = true;
            if (c == Unchecked || c == Partly) anyOff = true;
        }
        SetState(p, !anyOn ? Unchecked : !anyOff ? Checked : Partly);
    }
    emit ChoiceChanged();
}

// Only signal nodes (those with SignalRole data) count, so a checked document with no signals
// gives no choice. A std::function is used so that the lambda can call itself.
bool TSelectDataSeriesFromProjectFrame::HasChoice() const {
    std::function<bool(QTreeWidgetItem*)> any = [&](QTreeWidgetItem* node) {
        if (node->data(0, SignalRole).isValid()) {
            const State s = NodeState(node);
            if (s == Checked || s == RadioOn) return true;
        }
        for (int i = 0; i < node->childCount(); ++i)
            if (any(node->child(i))) return true;
        return false;
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        if (any(tree_->topLevelItem(i))) return true;
    return false;
}

// In single mode, documents get no box and signals get radios; otherwise every node starts
// unchecked. Files other than SDX, DAT and DAB, files that throw on opening, and non-signal
// documents are skipped. The tree keeps raw pointers, which stay valid only while the project and
// its documents live.
void TSelectDataSeriesFromProjectFrame::AddProject(QTreeWidgetItem* parent, TWavesifterProject& project, bool single) {
    const State docState = single ? NoBox : Unchecked;
    const State signalState = single ? RadioOff : Unchecked;
    for (int32_t i = 0; i < project.FileCount(); ++i) {
        const TFileKind kind = KindOf(project.ProjectDirectory() / project.File(i));
        if (kind != TFileKind::SDX && kind != TFileKind::DAT && kind != TFileKind::DAB) continue;
        TSignalDocument* doc = nullptr;
        try {
            doc = dynamic_cast<TSignalDocument*>(project.OpenDocument(i, LoadSummary));
        } catch (const std::exception&) {
            continue;
        }
        if (!doc) continue;
        auto* node = new QTreeWidgetItem(parent, QStringList(Q(project.GetAlias(i))));
        node->setData(0, DocumentRole, QVariant::fromValue(static_cast<void*>(doc)));
        node->setData(0, ProjectRole, QVariant::fromValue(static_cast<void*>(&project)));
        // The file index lets Collect reopen this file with LoadFull through the project.
        node->setData(0, FileRole, i);
        SetState(node, docState);
        for (int32_t s = 0; s < doc->DefinitionCount(); ++s) {
            auto* signal = new QTreeWidgetItem(node, QStringList(DefinitionText(doc->Definition(s))));
            signal->setData(0, SignalRole, s);
            SetState(signal, signalState);
        }
    }
}

// The tree is cleared under updating_ so that itemChanged ignores the removals, and radioOn_ is
// reset because it pointed into the old tree. Without a current project the tree stays empty and
// no ChoiceChanged is emitted. For a multi-file project the root holds its own files first, then
// one node per member.
void TSelectDataSeriesFromProjectFrame::Build(TProjectManager& projects, bool single) {
    updating_ = true;
    tree_->clear();
    radioOn_ = nullptr;
    updating_ = false;
    TWavesifterProject* project = projects.Current();
    if (!project) return;
    auto* root = new QTreeWidgetItem(tree_, QStringList(Q(project->DisplayName())));
    SetState(root, single ? NoBox : Unchecked);
    if (auto* mfp = dynamic_cast<TMultiFileProject*>(project)) {
        AddProject(root, *mfp, single);
        for (int32_t m = 0; m < mfp->MemberCount(); ++m) {
            TSingleFileProject* member = mfp->Member(m);
            if (!member) continue;
            auto* node = new QTreeWidgetItem(root, QStringList(Q(member->DisplayName())));
            SetState(node, single ? NoBox : Unchecked);
            AddProject(node, *member, single);
        }
    } else {
        AddProject(root, *project, single);
    }
    tree_->expandAll();
    emit ChoiceChanged();
}

// Return, Enter or Space on the current item toggles it by the same rules as a click and consumes
// the key; other keys go to the default handling.
bool TSelectDataSeriesFromProjectFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && tree_->currentItem()) {
            Toggle(tree_->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The walk prunes Unchecked, RadioOff and RadioOn nodes and descends through NoBox, Checked and
// Partly ones. In single mode, document nodes are NoBox and are handled where they stand, so their
// radio signals are checked there. Collect is const but refills the mutable loadFailures_. Series
// come out in tree order.
DataSeriesListPtr TSelectDataSeriesFromProjectFrame::Collect() const {
    loadFailures_.clear();
    std::vector<DataSeriesPtr> items;
    items.reserve(1024);
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
        const State s = NodeState(node);
        if (s != NoBox && s != Checked && s != Partly) return;
        if (auto* doc = static_cast<TSignalDocument*>(node->data(0, DocumentRole).value<void*>())) {
            // The document's series as every analysis sees them (its project, description, recorder and
            // tags), loaded in full through the project when the tree had only its headers.
            // Only the checked signals' points are copied.
            bool loaded = false;
            // A document is loaded at most once, and only when at least one of its signals is
            // chosen, so unchosen documents never load in full.
            for (int i = 0; i < node->childCount(); ++i) {
                QTreeWidgetItem* signal = node->child(i);
                const State c = NodeState(signal);
                if (c != Checked && c != RadioOn) continue;
                if (!loaded) {
                    try {
                        auto* project = static_cast<TWavesifterProject*>(node->data(0, ProjectRole).value<void*>());
                        // With a project, the file is reopened with LoadFull and doc is replaced;
                        // without one, the document reloads itself only when it is not fully
                        // loaded yet.
                        if (project) doc = dynamic_cast<TSignalDocument*>(project->OpenDocument(node->data(0, FileRole).toInt(), LoadFull));
                        else if (!doc->IsFullyLoaded()) doc->ReloadFully();
                        if (!doc) loadFailures_ << node->text(0) + QStringLiteral(": not a signal chart");
                    } catch (const std::exception& e) {
                        loadFailures_ << node->text(0) + QStringLiteral(": ") + QString::fromStdString(e.what());
                        doc = nullptr;
                    }
                    // A failed load drops only this document, with its "name: reason" recorded;
                    // the walk of the other nodes goes on.
                    if (!doc) return;
                    loaded = true;
                }
                const int32_t index = signal->data(0, SignalRole).toInt();
                // Indices past the loaded document's series count are skipped silently.
                if (index >= 0 && index < SeriesCountOfDocument(*doc)) items.push_back(SeriesOfDocument(*doc, index));
            }
            return;
        }
        for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) walk(tree_->topLevelItem(i));
    return std::make_shared<TDataSeriesList>(std::move(items), 0);
}

// The frame is moved into a temporary dialog on the stack and must be taken out and given back to
// its old parent before that dialog is destroyed, or the dialog would delete it as a child.
DataSeriesListPtr TSelectDataSeriesFromProjectFrame::PickSeries(TProjectManager& projects, const QString& caption,
                                                                bool singleChoice) {
    caption_ = caption;
    Build(projects, singleChoice);
    QDialog dialog(parentWidget());
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    QWidget* oldParent = parentWidget();
    setParent(&dialog);
    layout->addWidget(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK once at least one signal is chosen.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    const auto follow = [this, ok] { ok->setEnabled(HasChoice()); };
    // The connection is removed right after the dialog closes, so later ChoiceChanged signals
    // never reach this dialog's deleted OK button.
    const QMetaObject::Connection choice = connect(this, &TSelectDataSeriesFromProjectFrame::ChoiceChanged, ok, follow);
    follow();
    // The frame stays hidden between uses; inside the dialog it shows.
    show();
    dialog.resize(420, 480);
    TQtUserInterface* ui = WorkbenchUserInterface();
    // The dialog runs through the workbench interface when one is registered, so its dialog
    // responder can answer; otherwise it runs with plain exec.
    const int result = ui ? ui->ExecDialog(&dialog) : dialog.exec();
    disconnect(choice);
    DataSeriesListPtr list = result == QDialog::Accepted ? Collect() : nullptr;
    layout->removeWidget(this);
    setParent(oldParent);
    hide();
    // The warning appears only after OK and only when an interface exists; the list still returns
    // with the charts that could be read.
    if (list && !loadFailures_.isEmpty() && ui)
        ui->ShowMessage({S(caption), "These charts could not be read and are left out:\n" +
                                         S(loadFailures_.join(QLatin1Char('\n'))), MessageType::Warning});
    return list;
}

} // namespace ws::ui
