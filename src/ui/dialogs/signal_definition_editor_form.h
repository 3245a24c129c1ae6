#pragma once
// "Unit settings": the unit catalogue as a tree of groups and their units. A group shows its name,
// symbol and palette, a unit its name, short name and symbol (read-only when built in). New groups and
// units start as "Not saved" nodes; every stored node is written to units.ini at once.
#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "model/signal_unit.h"

class QLineEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

namespace ws {
class TUnitCatalogueEditor;
}

namespace ws::ui {

class TQtUserInterface;

// The palette as a strip of 15-pixel cells; a click on a cell edits its colour, a click beyond the last
// cell appends one. Colours are 0x00BBGGRR.
class TPaletteStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int CellWidth = 15;
    explicit TPaletteStrip(QWidget* parent = nullptr);
    void SetColors(std::vector<uint32_t> colors);
    const std::vector<uint32_t>& Colors() const { return colors_; }
    // Sets the cell's colour; an index at the end appends one.
    void SetCellColor(int index, uint32_t bgr);
    QSize sizeHint() const override;

signals:
    void Edited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::vector<uint32_t> colors_;
};

class TSignalDefinitionEditorForm : public QDialog {
    Q_OBJECT
public:
    explicit TSignalDefinitionEditorForm(QWidget* parent = nullptr);
    // Shows the editor's catalogue with the unit selected (the first group when none); true on OK. Every
    // stored change is in the catalogue and its file already, whichever way the window closes.
    bool Edit(TUnitCatalogueEditor& catalogue, TQtUserInterface& ui, const SignalUnitPtr& select = nullptr);
    // The unit of the selected node; nullptr for a group or an unsaved unit.
    SignalUnitPtr SelectedUnit() const;

    QTreeWidget* Tree() const { return tree_; }
    QLineEdit* GroupName() const { return groupName_; }
    QLineEdit* GroupSymbol() const { return groupSymbol_; }
    TPaletteStrip* Palette() const { return palette_; }
    QLineEdit* UnitName() const { return unitName_; }
    QLineEdit* UnitShort() const { return unitShort_; }
    QLineEdit* UnitSymbol() const { return unitSymbol_; }
    QAction* NewGroupAction() const { return newGroup_; }
    QAction* NewUnitAction() const { return newUnit_; }
    QAction* DeleteAction() const { return delete_; }
    bool Changed() const { return changed_; }
    // Stores the selected node's edits as "OK" does and closes the window; stays open when the
    // catalogue refuses them (the reason is shown).
    void TryAccept();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Fill(int groupIndex, int unitIndex);
    void ShowNode(QTreeWidgetItem* item);
    void OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    // Asks about unsaved edits: false when the user stays (Cancel, or a refused store).
    bool SettleChanges();
    bool Store();
    void Discard();
    void AddNewGroup();
    void AddNewUnit();
    void DeleteNode();
    void UpdateActions();
    void MarkChanged();
    bool HasUnsavedChild(QTreeWidgetItem* parent) const;

    TUnitCatalogueEditor* catalogue_ = nullptr;
    TQtUserInterface* ui_ = nullptr;
    QTreeWidget* tree_;
    QStackedWidget* pages_;
    QLineEdit* groupName_;
    QLineEdit* groupSymbol_;
    TPaletteStrip* palette_;
    QLineEdit* unitName_;
    QLineEdit* unitShort_;
    QLineEdit* unitSymbol_;
    QAction* newGroup_;
    QAction* newUnit_;
    QAction* delete_;
    bool changed_ = false;
    bool filling_ = false;  // the node's texts are being shown, not edited
};

} // namespace ws::ui
