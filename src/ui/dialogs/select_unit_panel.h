#pragma once
// Unit selector (TSelectUnitPanel): a drop-down list of every unit of the catalogue (groups in order,
// units in order, shown by unit name) with a button "<-" at its right that opens the unit settings;
// the list is then refilled and the unit selected there is selected (the first entry when none).
#include <QWidget>

#include <functional>
#include <vector>

#include "model/signal_unit.h"

class QComboBox;
class QPushButton;

namespace ws {
class tSignalDefinitionManager;
}

namespace ws::ui {

class TSelectUnitPanel : public QWidget {
    Q_OBJECT
public:
    // Opens the unit settings with the given unit selected; gives the unit selected there (nullptr: none).
    using EditUnits = std::function<SignalUnitPtr(const SignalUnitPtr& selected)>;

    // Without editUnits the panel has no "<-" button.
    TSelectUnitPanel(tSignalDefinitionManager& catalogue, EditUnits editUnits, QWidget* parent = nullptr);

    // Fills the list from the catalogue again, keeping the selected unit when it is still there.
    void Refill();
    SignalUnitPtr Unit() const;
    // Selects the unit's position in the list, or the first entry when it is not there.
    void SetUnit(const SignalUnitPtr& unit);
    // What "<-" does.
    void EditCatalogue();

    QComboBox* List() const { return list_; }
    QPushButton* EditButton() const { return edit_; }

signals:
    void UnitChanged();

private:
    tSignalDefinitionManager& catalogue_;
    EditUnits editUnits_;
    std::vector<SignalUnitPtr> units_;
    QComboBox* list_;
    QPushButton* edit_ = nullptr;
};

} // namespace ws::ui
