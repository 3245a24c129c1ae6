/*
 * Edits the unit catalogue through a tree that mirrors it: top-level nodes are groups, their
 * children are units, and a node's tree position doubles as its catalogue index. Selecting a node
 * shows it on one of two stacked pages; typing sets changed_, and moving to another node, adding a
 * node, accepting or closing first settles those edits, with Store sending the fields to the
 * catalogue editor. New nodes stay "Not saved" until stored, and filling_ keeps the handlers quiet
 * while the code itself changes the tree or the fields.
 */
#include "ui/dialogs/signal_definition_editor_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/unit_catalogue.h"
#include "core/errors.h"
#include "core/text_codec.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

constexpr int kSavedRole = Qt::UserRole;  // false on a "Not saved" node
const char* const kNotSaved = "Not saved";
// The palette a created group starts with: #000000, #999999, #666666.
const std::vector<uint32_t> kNewGroupPalette = {0x000000, 0x999999, 0x666666};


// A null item counts as unsaved, so a check on a missing parent comes out false.
bool IsSaved(const QTreeWidgetItem* item) { return item && item->data(0, kSavedRole).toBool(); }
QTreeWidgetItem* NewNode(bool saved, const QString& text) {
    // An unsaved node always reads "Not saved"; Store replaces the text with the stored name.
    auto* item = new QTreeWidgetItem(QStringList{saved ? text : QString::fromLatin1(kNotSaved)});
    item->setData(0, kSavedRole, saved);
    return item;
}

// A read-only field looks like one: the window's colour instead of the edit colour.
void SetReadOnly(QLineEdit* edit, bool readOnly) {
    edit->setReadOnly(readOnly);
    QPalette p = edit->palette();
    // The base colour is taken from the parent widget's palette, so the edit must already have a
    // parent when this runs.
    p.setColor(QPalette::Base, edit->parentWidget()->palette().color(readOnly ? QPalette::Window : QPalette::Base));
    edit->setPalette(p);
}

} // namespace

// --- Palette strip ---

TPaletteStrip::TPaletteStrip(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(CellWidth + 2);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click a colour to change it, or the space after the last one to add a colour"));
}

void TPaletteStrip::SetColors(std::vector<uint32_t> colors) {
    colors_ = std::move(colors);
    update();
}

// An index equal to the count appends: with three colours, index 3 adds a fourth and index 4 is
// ignored. Only this path emits Edited; SetColors does not, so showing a node never marks it
// changed.
void TPaletteStrip::SetCellColor(int index, uint32_t bgr) {
    if (index < 0 || index > static_cast<int>(colors_.size())) return;
    if (index == static_cast<int>(colors_.size())) colors_.push_back(bgr);
    else colors_[static_cast<size_t>(index)] = bgr;
    update();
    emit Edited();
}

// Room for every colour, the "+" cell and one more cell.
QSize TPaletteStrip::sizeHint() const { return {CellWidth * (static_cast<int>(colors_.size()) + 2), CellWidth + 2}; }

void TPaletteStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (size_t i = 0; i < colors_.size(); ++i) {
        // Each cell is drawn one pixel narrower than its step, leaving a gap between neighbours.
        const QRect cell(static_cast<int>(i) * CellWidth, 0, CellWidth - 1, CellWidth);
        p.fillRect(cell, FromBgr(colors_[i]));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    // The free cell after the last colour, where a click adds one.
    const QRect free(static_cast<int>(colors_.size()) * CellWidth, 0, CellWidth - 1, CellWidth);
    p.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
    p.drawRect(free.adjusted(0, 0, -1, -1));
    p.drawText(free, Qt::AlignCenter, QStringLiteral("+"));
}

void TPaletteStrip::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) return;
    // The cell is clamped to the count, so with three colours any click at x of 3·CellWidth or
    // more lands on index 3 and adds a colour.
    const int cell = std::min(static_cast<int>(event->position().x()) / CellWidth, static_cast<int>(colors_.size()));
    // A new colour starts the colour dialog at black; an existing one starts at its own colour.
    const QColor start = cell < static_cast<int>(colors_.size()) ? FromBgr(colors_[static_cast<size_t>(cell)]) : Qt::black;
    const QColor c = QColorDialog::getColor(start, this, QStringLiteral("Colour"));
    // A cancelled colour dialog gives an invalid colour, which changes nothing.
    if (c.isValid()) SetCellColor(cell, ToBgr(c));
}

// --- The dialog ---

TSignalDefinitionEditorForm::TSignalDefinitionEditorForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Unit settings"));
    tree_ = new QTreeWidget(this);
    tree_->setHeaderLabel(QStringLiteral("Groups and units"));
    tree_->setMinimumWidth(240);
    // The actions sit on the tree for its context menu and again behind the tool buttons below, so
    // enabling or disabling one action affects both places.
    tree_->setContextMenuPolicy(Qt::ActionsContextMenu);
    newGroup_ = new QAction(QStringLiteral("New Group"), tree_);
    newUnit_ = new QAction(QStringLiteral("New Unit"), tree_);
    delete_ = new QAction(QStringLiteral("Delete"), tree_);
    tree_->addActions({newGroup_, newUnit_, delete_});

    auto field = [this](QFormLayout* form, const QString& label) {
        auto* e = new QLineEdit(this);
        form->addRow(label, e);
        // textEdited fires only for user typing, not for setText, so ShowNode filling the fields
        // does not mark the node changed.
        connect(e, &QLineEdit::textEdited, this, &TSignalDefinitionEditorForm::MarkChanged);
        return e;
    };
    pages_ = new QStackedWidget(this);
    auto* groupPage = new QWidget(pages_);
    auto* groupForm = new QFormLayout(groupPage);
    groupName_ = field(groupForm, QStringLiteral("Group name:"));
    groupSymbol_ = field(groupForm, QStringLiteral("Group symbol:"));
    palette_ = new TPaletteStrip(groupPage);
    groupForm->addRow(QStringLiteral("Colours:"), palette_);
    connect(palette_, &TPaletteStrip::Edited, this, &TSignalDefinitionEditorForm::MarkChanged);
    auto* unitPage = new QWidget(pages_);
    auto* unitForm = new QFormLayout(unitPage);
    unitName_ = field(unitForm, QStringLiteral("Unit name:"));
    unitShort_ = field(unitForm, QStringLiteral("Short name:"));
    unitSymbol_ = field(unitForm, QStringLiteral("Symbol:"));
    // Page 0 is the group page and page 1 the unit page; ShowNode picks them by these indices.
    pages_->addWidget(groupPage);
    pages_->addWidget(unitPage);

    auto* tools = new QHBoxLayout;
    for (QAction* a : {newGroup_, newUnit_, delete_}) {
        auto* b = new QToolButton(this);
        b->setDefaultAction(a);
        tools->addWidget(b);
    }
    tools->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(pages_);
    right->addStretch(1);
    auto* hint = new QLabel(QStringLiteral("Built-in groups and units cannot be renamed or deleted; "
                                           "their colours can be changed."),
                            this);
    hint->setWordWrap(true);
    right->addWidget(hint);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(tree_, 1);
    left->addLayout(tools);
    body->addLayout(left, 1);
    body->addLayout(right, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(620, 420);

    // OK goes through TryAccept, which keeps the dialog open when storing fails; Cancel rejects
    // without asking.
    connect(buttons, &QDialogButtonBox::accepted, this, &TSignalDefinitionEditorForm::TryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(tree_, &QTreeWidget::currentItemChanged, this, &TSignalDefinitionEditorForm::OnCurrentChanged);
    connect(newGroup_, &QAction::triggered, this, &TSignalDefinitionEditorForm::AddNewGroup);
    connect(newUnit_, &QAction::triggered, this, &TSignalDefinitionEditorForm::AddNewUnit);
    connect(delete_, &QAction::triggered, this, &TSignalDefinitionEditorForm::DeleteNode);
}

bool TSignalDefinitionEditorForm::Edit(TUnitCatalogueEditor& catalogue, TQtUserInterface& ui,
                                       const SignalUnitPtr& select) {
    catalogue_ = &catalogue;
    ui_ = &ui;
    // The defaults select the first group, and a null select skips the search; a unit found there
    // leaves its group and unit positions for Fill.
    int groupIndex = 0, unitIndex = -1;
    tSignalDefinitionManager& m = catalogue.Catalogue();
    for (int32_t g = 0; select && g < m.GetGroupCount(); ++g)
        for (int32_t u = 0; u < m.GetGroup(g)->GetUnitCount(); ++u)
            if (m.GetGroup(g)->GetUnit(u) == select) groupIndex = g, unitIndex = u;
    Fill(groupIndex, unitIndex);
    return ui.ExecDialog(this) == QDialog::Accepted;
}

void TSignalDefinitionEditorForm::Fill(int groupIndex, int unitIndex) {
    // filling_ keeps OnCurrentChanged from reacting to clear and setCurrentItem while the tree is
    // rebuilt from the catalogue.
    filling_ = true;
    tree_->clear();
    const tSignalDefinitionManager& m = catalogue_->Catalogue();
    QTreeWidgetItem* select = nullptr;
    for (int32_t g = 0; g < m.GetGroupCount(); ++g) {
        const SignalUnitGroupPtr group = m.GetGroup(g);
        QTreeWidgetItem* gi = NewNode(true, Q(group->GetName()));
        tree_->addTopLevelItem(gi);
        if (g == groupIndex && unitIndex < 0) select = gi;
        for (int32_t u = 0; u < group->GetUnitCount(); ++u) {
            QTreeWidgetItem* ui = NewNode(true, Q(group->GetUnit(u)->GetName()));
            gi->addChild(ui);
            if (g == groupIndex && u == unitIndex) {
                select = ui;
                gi->setExpanded(true);
            }
        }
    }
    // A selection that was not found falls back to the first group, or to nothing with an empty
    // catalogue, in which case ShowNode leaves the pages as they were.
    if (!select) select = tree_->topLevelItem(0);
    tree_->setCurrentItem(select);
    filling_ = false;
    ShowNode(select);
}

void TSignalDefinitionEditorForm::ShowNode(QTreeWidgetItem* item) {
    filling_ = true;
    const tSignalDefinitionManager& m = catalogue_->Catalogue();
    if (item && !item->parent()) {
        pages_->setCurrentIndex(0);
        // An unsaved group has no catalogue entry, so its page starts with empty fields and the
        // new-group palette.
        SignalUnitGroupPtr g = IsSaved(item) ? m.GetGroup(tree_->indexOfTopLevelItem(item)) : nullptr;
        groupName_->setText(g ? Q(g->GetName()) : QString());
        // A space symbol stands for none and shows as an empty field; otherwise the single stored
        // byte is converted from code page 1252 for display.
        groupSymbol_->setText(g && g->GetSymbol() != ' ' ? Q(Cp1252ToUtf8(std::string(1, g->GetSymbol()))) : QString());
        std::vector<uint32_t> colors = kNewGroupPalette;
        if (g) {
            colors.clear();
            for (int32_t i = 0; i < g->GetColorCount(); ++i) colors.push_back(g->GetColor(i));
        }
        palette_->SetColors(colors);
        // A locked group keeps its palette editable; only the name and symbol become read-only.
        const bool locked = g && g->IsLocked();
        SetReadOnly(groupName_, locked);
        SetReadOnly(groupSymbol_, locked);
    } else if (item) {
        pages_->setCurrentIndex(1);
        SignalUnitPtr u;
        // A unit is read only when both it and its group are stored; otherwise the unit page
        // starts empty.
        if (IsSaved(item) && IsSaved(item->parent()))
            u = m.GetGroup(tree_->indexOfTopLevelItem(item->parent()))->GetUnit(item->parent()->indexOfChild(item));
        unitName_->setText(u ? Q(u->GetName()) : QString());
        unitShort_->setText(u ? Q(u->GetShortName()) : QString());
        unitSymbol_->setText(u ? Q(u->GetSymbol()) : QString());
        for (QLineEdit* e : {unitName_, unitShort_, unitSymbol_}) SetReadOnly(e, u && u->IsLocked());
    }
    // The shown fields now equal the stored values, so any pending edits are dropped here.
    changed_ = false;
    filling_ = false;
    UpdateActions();
}

SignalUnitPtr TSignalDefinitionEditorForm::SelectedUnit() const {
    QTreeWidgetItem* item = tree_->currentItem();
    // An unsaved node, a group node or no current item gives nullptr.
    if (!catalogue_ || !item || !item->parent() || !IsSaved(item) || !IsSaved(item->parent())) return nullptr;
    return catalogue_->Catalogue()
        .GetGroup(tree_->indexOfTopLevelItem(item->parent()))
        ->GetUnit(item->parent()->indexOfChild(item));
}

void TSignalDefinitionEditorForm::MarkChanged() {
    // Ignores changes made while the code itself fills the fields.
    if (filling_) return;
    changed_ = true;
    UpdateActions();
}

void TSignalDefinitionEditorForm::OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (filling_) return;
    if (previous && changed_) {
        // The edits belong to the node left; it is made current again while they are settled.
        {
            // Store reads tree_->currentItem(), and Qt has already moved it, so without this step
            // back the old fields would be written into the newly selected node; blocking keeps
            // this handler from re-entering.
            const QSignalBlocker block(tree_);
            tree_->setCurrentItem(previous);
        }
        // On Cancel or a failed store the selection stays on the node with the edits.
        if (!SettleChanges()) return;
        const QSignalBlocker block(tree_);
        // Blocked again so this move does not re-enter the handler; ShowNode below shows the new
        // node.
        tree_->setCurrentItem(current);
    }
    ShowNode(current);
}

bool TSignalDefinitionEditorForm::SettleChanges() {
    if (!changed_) return true;
    // Cancel is the default button. Yes stores, No drops the flag and leaves the fields to be
    // overwritten by the next ShowNode, and Cancel returns false so the caller stops.
    const DialogButton answer =
        ui_->Ask({"Save changes?", "Do you want to save the changes you made?", MessageType::Confirmation},
                 {{DialogButton::Yes, DialogButton::No, DialogButton::Cancel}, DialogButton::Cancel});
    if (answer == DialogButton::Yes) return Store();
    if (answer == DialogButton::No) {
        changed_ = false;
        return true;
    }
    return false;
}

bool TSignalDefinitionEditorForm::Store() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return true;
    try {
        if (!item->parent()) {
            // Index -1 asks the catalogue editor for a new group; a saved group is addressed by
            // its tree position.
            const TUnitGroupRequest request{IsSaved(item) ? tree_->indexOfTopLevelItem(item) : -1,
                                            S(groupName_->text()), S(groupSymbol_->text()), palette_->Colors()};
            catalogue_->StoreGroup(request);
            // The node takes the name as the catalogue now holds it, read back at the node's
            // position.
            item->setText(0, Q(catalogue_->Catalogue().GetGroup(tree_->indexOfTopLevelItem(item))->GetName()));
        } else {
            QTreeWidgetItem* parent = item->parent();
            // Storing a unit under a group that was never stored is refused with this message
            // through the handler below.
            if (!IsSaved(parent)) throw Error("Save the group " + S(groupName_->text()) + " before its units");
            const TUnitRequest request{tree_->indexOfTopLevelItem(parent), IsSaved(item) ? parent->indexOfChild(item) : -1,
                                       S(unitName_->text()), S(unitShort_->text()), S(unitSymbol_->text())};
            const TUnitCatalogueResult r = catalogue_->StoreUnit(request);
            // The result's indices locate the stored unit, and its name is read back from there.
            item->setText(0, Q(catalogue_->Catalogue().GetGroup(r.GroupIndex)->GetUnit(r.UnitIndex)->GetName()));
        }
    } catch (const std::exception& e) {
        // On any failure the node keeps its saved state and changed_ stays set, so the edits
        // remain in the fields.
        ui_->ShowMessage({"Unit settings", e.what(), MessageType::Error});
        return false;
    }
    item->setData(0, kSavedRole, true);
    // Showing the node again reloads the stored values and clears changed_.
    ShowNode(item);
    return true;
}

void TSignalDefinitionEditorForm::TryAccept() {
    // Only pending edits are stored; a failure keeps the dialog open with its message shown.
    if (changed_ && !Store()) return;
    accept();
}

void TSignalDefinitionEditorForm::closeEvent(QCloseEvent* event) {
    // Closing the window asks like leaving a node does; Cancel or a failed store keeps it open.
    if (SettleChanges()) event->accept();
    else event->ignore();
}

bool TSignalDefinitionEditorForm::HasUnsavedChild(QTreeWidgetItem* parent) const {
    // A null parent checks the top-level groups, otherwise that group's units.
    const int n = parent ? parent->childCount() : tree_->topLevelItemCount();
    for (int i = 0; i < n; ++i)
        if (!IsSaved(parent ? parent->child(i) : tree_->topLevelItem(i))) return true;
    return false;
}

void TSignalDefinitionEditorForm::AddNewGroup() {
    if (!SettleChanges()) return;
    QTreeWidgetItem* item = NewNode(false, {});
    // filling_ keeps OnCurrentChanged out, since the edits were already settled above.
    filling_ = true;
    tree_->addTopLevelItem(item);
    tree_->setCurrentItem(item);
    filling_ = false;
    ShowNode(item);
    groupName_->setFocus();
}

void TSignalDefinitionEditorForm::AddNewUnit() {
    QTreeWidgetItem* current = tree_->currentItem();
    if (!current || !SettleChanges()) return;
    // A unit goes into the current group, or into the group of the current unit.
    QTreeWidgetItem* group = current->parent() ? current->parent() : current;
    if (!IsSaved(group)) return;  // the new group's edits were not stored
    QTreeWidgetItem* item = NewNode(false, {});
    filling_ = true;
    group->addChild(item);
    group->setExpanded(true);
    tree_->setCurrentItem(item);
    filling_ = false;
    ShowNode(item);
    unitName_->setFocus();
}

void TSignalDefinitionEditorForm::DeleteNode() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    // An unsaved node has no catalogue entry and is only dropped from the tree; a saved one is
    // removed from the catalogue first. Pending edits of the node are discarded without asking.
    if (IsSaved(item)) {
        try {
            const bool removed = item->parent()
                                     ? catalogue_->DeleteUnit(tree_->indexOfTopLevelItem(item->parent()),
                                                              item->parent()->indexOfChild(item))
                                     : catalogue_->DeleteGroup(tree_->indexOfTopLevelItem(item));
            if (!removed) return;  // a built-in item stays, without a message
        } catch (const std::exception& e) {
            // The catalogue is as it was, so the node stays too.
            ui_->ShowMessage({"Unit settings", e.what(), MessageType::Error});
            return;
        }
    }
    filling_ = true;
    // Deleting the current item moves the current item; filling_ stops OnCurrentChanged from
    // settling edits of a node that no longer exists.
    delete item;
    filling_ = false;
    // The node Qt made current next is shown, or nothing when the tree is empty.
    ShowNode(tree_->currentItem());
}

void TSignalDefinitionEditorForm::UpdateActions() {
    QTreeWidgetItem* current = tree_->currentItem();
    QTreeWidgetItem* group = current ? (current->parent() ? current->parent() : current) : nullptr;
    // New Group stays off while any group is unsaved, so at most one new group exists at a time.
    newGroup_->setEnabled(!HasUnsavedChild(nullptr));
    // A new group being typed may get a unit: the group is stored first.
    newUnit_->setEnabled(group && !HasUnsavedChild(group) && (IsSaved(group) || (group == current && changed_)));
    bool locked = false;
    if (current && IsSaved(current) && catalogue_) {
        const tSignalDefinitionManager& m = catalogue_->Catalogue();
        if (!current->parent()) locked = m.GetGroup(tree_->indexOfTopLevelItem(current))->IsLocked();
        else if (IsSaved(current->parent()))
            locked = m.GetGroup(tree_->indexOfTopLevelItem(current->parent()))
                         ->GetUnit(current->parent()->indexOfChild(current))
                         ->IsLocked();
    }
    // Delete is off without a current item; unsaved nodes can always be deleted, saved ones only
    // when not locked.
    delete_->setEnabled(current && !locked);
}

} // namespace ws::ui
