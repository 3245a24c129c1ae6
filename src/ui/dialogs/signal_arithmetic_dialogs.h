#pragma once
// The dialogs of signal arithmetic: "Add signals", "Subtract signals", "Multiply signals", "Divide
// signals", "Scale filter" and "Signal Correlation". Each is made once and reused, so it keeps the
// user's last inputs; a missing choice or a bad number turns red and OK stays disabled.
#include "actions/signal_arithmetic.h"
#include "actions/signal_transform.h"
#include "ui/dialogs/select_unit_panel.h"
#include "ui/dialogs/signal_filter_dialogs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace ws {
class TSignalDocument;
class TWavesifterProject;
class tSignalDefinitionManager;
}

namespace ws::ui {

class TSelectSignalBox;
class TPeriodFrame1;

// A dialog with a project signal list above its group: valid only with a signal chosen.
class TSecondSignalDialog : public TSignalFilterDialog {
    Q_OBJECT
public:
    // Fills the list with the project's signal charts other than the input's own file.
    void FillSignals(TWavesifterProject* project, const TSignalDocument& input);
    TSelectSignalBox* SignalBox() const { return signals_; }
    // The chosen chart (summarised as listed; the caller loads it in full).
    TWavesifterResultData* SelectedDocument() const;

protected:
    TSecondSignalDialog(const QString& title, const QString& group, const QString& listTitle, QWidget* parent);
    bool SignalChosen();
    void Revalidate();

private:
    TSelectSignalBox* signals_;
};

// Add, subtract, multiply or divide: the second signal and its alignment; subtracting also
// "Absolute difference", dividing the result signal's unit (used when the units differ), the result
// mode and the ratio unit (enabled for the ratio modes).
class TSignalArithmeticDialog : public TSecondSignalDialog {
    Q_OBJECT
public:
    TSignalArithmeticDialog(TArithmeticOp op, tSignalDefinitionManager& catalogue, TSelectUnitPanel::EditUnits editUnits,
                            QWidget* parent = nullptr);
    // Divide: the unit panel starts at the input's unit.
    void SetInputUnit(const SignalUnitPtr& unit);
    bool Validate() override;
    void Fill(TArithmeticParameters& p) const;

    QRadioButton* AlignButton(TAlignMode mode) const;
    QCheckBox* AbsoluteDifference() const { return absolute_; }      // subtract only
    QRadioButton* ModeButton(TDivideMode mode) const;                // divide only
    QComboBox* RatioUnit() const { return ratio_; }                  // divide only
    TSelectUnitPanel* UnitPanel() const { return unit_; }            // divide only

private:
    void UpdateRatio();
    TArithmeticOp op_;
    QRadioButton* align_[3] = {};
    QCheckBox* absolute_ = nullptr;
    QRadioButton* modes_[4] = {};
    QComboBox* ratio_ = nullptr;
    TSelectUnitPanel* unit_ = nullptr;
};

// "Scale filter": "Offset:", "Scaling Factor" with "Multiply" / "Divide", "Unit:", "Absolute",
// "Decimals". A factor of 0 with "Divide" is marked red.
class TScaleDialog : public TSignalFilterDialog {
    Q_OBJECT
public:
    TScaleDialog(tSignalDefinitionManager& catalogue, TSelectUnitPanel::EditUnits editUnits, QWidget* parent = nullptr);
    // Presets the unit and the decimals to the input's.
    void SetInput(const SignalUnitPtr& unit, int32_t decimals);
    bool Validate() override;
    void Fill(TScaleParameters& p) const;

    QLineEdit* Offset() const { return offset_; }
    QLineEdit* Factor() const { return factor_; }
    QRadioButton* MultiplyButton() const { return multiply_; }
    QRadioButton* DivideButton() const { return divide_; }
    TSelectUnitPanel* UnitPanel() const { return unit_; }
    QCheckBox* Absolute() const { return absolute_; }
    QSpinBox* Decimals() const { return decimals_; }

private:
    QLineEdit* offset_;
    QLineEdit* factor_;
    QRadioButton* multiply_;
    QRadioButton* divide_;
    TSelectUnitPanel* unit_;
    QCheckBox* absolute_;
    QSpinBox* decimals_;
};

// "Signal Correlation": "Select second signal", "Use Cross Correlation" and the period; the coefficients
// use shared times and are also given per period.
class TCorrelationDialog : public TSecondSignalDialog {
    Q_OBJECT
public:
    explicit TCorrelationDialog(QWidget* parent = nullptr);
    bool Validate() override { return SignalChosen(); }
    QCheckBox* CrossCorrelation() const { return cross_; }
    TPeriodFrame1* Period() const { return period_; }

private:
    QCheckBox* cross_;
    TPeriodFrame1* period_;
};

} // namespace ws::ui
