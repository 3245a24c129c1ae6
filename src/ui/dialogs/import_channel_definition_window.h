#pragma once
// Channel definition dialog of the text import (TImportChannelDefinitionWindow): the unit (with the
// unit selector), the decimals and the inverted axis of one value column. The status line says what
// is missing; "OK" is enabled only when a unit is selected and the decimals are a number from 0 to 15.
#include <QDialog>

#include "model/signal_unit.h"
#include "ui/dialogs/select_unit_panel.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ws::ui {

class TImportChannelDefinitionWindow : public QDialog {
    Q_OBJECT
public:
    TImportChannelDefinitionWindow(tSignalDefinitionManager& catalogue, TSelectUnitPanel::EditUnits editUnits,
                                   QWidget* parent = nullptr);

    // Caption "Channel " + channel, group "Define Channel " + channel; the unit list refilled from the
    // catalogue with unit selected (the first unit when it is absent), the decimals and the inverted
    // check as given. True for "OK".
    bool Execute(int channel, const SignalUnitPtr& unit, int decimals, bool inverted);
    // The fields as Execute would show them, without running the dialog (for a caller that shows it).
    void Prepare(int channel, const SignalUnitPtr& unit, int decimals, bool inverted);

    SignalUnitPtr GetUnit() const;
    // The decimals text as an integer, 0 when it is not a number.
    int GetDecimals() const;
    bool GetInverted() const;

    TSelectUnitPanel* UnitPanel() const { return unit_; }
    QLineEdit* DecimalsEdit() const { return decimals_; }
    QCheckBox* InvertedCheck() const { return inverted_; }
    QLabel* Status() const { return status_; }
    QPushButton* OkButton() const;
    QGroupBox* Group() const { return group_; }

private:
    void RefreshStatus();

    QGroupBox* group_;
    TSelectUnitPanel* unit_;
    QLineEdit* decimals_;
    QCheckBox* inverted_;
    QLabel* status_;
    QDialogButtonBox* buttons_;
};

} // namespace ws::ui
