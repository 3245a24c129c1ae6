#pragma once
// The dialogs of the signal filter menu: Butterworth low, high and band pass, the Kaiser filters, the
// two moving averages, smoothing, round-off and the single-spike filter. Each is made once and reused,
// so it keeps the user's last inputs; invalid inputs turn red and keep the dialog open.
#include <QDialog>

#include "actions/digital_filter.h"
#include "actions/smoothing_filter.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace ws::ui {

// A number typed by the user: the regional decimal separator or ".", nothing else around it.
bool ParseUserNumber(const QString& text, double& value);
// The number as the user's decimal separator writes it.
QString UserNumberText(double value);

class TSignalFilterDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally; true when it was confirmed with valid inputs.
    bool Run();
    // What "OK" does: false (the dialog stays open) while an input is invalid.
    bool TryAccept();
    // Marks each input red or not and says whether all are valid (OK follows it unless the dialog
    // explains its refusals on OK).
    virtual bool Validate() = 0;
    QPushButton* OkButton() const { return ok_; }

protected:
    TSignalFilterDialog(const QString& title, const QString& group, QWidget* parent);
    // Called on OK with valid inputs, before the dialog closes.
    virtual bool Confirm() { return true; }
    // Revalidates whenever the line edit changes.
    void Watch(QLineEdit* edit);
    QFormLayout* form_;
    QVBoxLayout* outer_;
    QPushButton* ok_ = nullptr;
    bool okFollowsValidity_ = true;

private:
    bool committed_ = false;
};

// "Low pass filter", "High pass filter" (order, "Cutoff Frequency") and "Band pass filter" (order,
// "Lower Cutoff Limit", "Upper Cutoff Limit"), each with "Scale c coefficients".
class TButterworthFilterDialog : public TSignalFilterDialog {
    Q_OBJECT
public:
    TButterworthFilterDialog(TFilterType type, QWidget* parent = nullptr);
    bool Validate() override;
    // Order, cut-offs and scaling as entered (valid after Run returned true).
    void Fill(TFilterParameters& p) const;

    QSpinBox* Order() const { return order_; }
    QLineEdit* Cutoff() const { return cutoff_; }
    QLineEdit* Cutoff2() const { return cutoff2_; }  // band pass only
    QCheckBox* Scale() const { return scale_; }

private:
    TFilterType type_;
    QSpinBox* order_;
    QLineEdit* cutoff_;
    QLineEdit* cutoff2_ = nullptr;
    QCheckBox* scale_;
};

// "Kaiser low pass filter" (default 140 Hz) and "Kaiser high pass filter" (default 20 Hz).
class TKaiserFilterDialog : public TSignalFilterDialog {
    Q_OBJECT
public:
    TKaiserFilterDialog(TFilterType type, QWidget* parent = nullptr);
    bool Validate() override;
    void Fill(TFilterParameters& p) const;
    QLineEdit* Cutoff() const { return cutoff_; }

private:
    TFilterType type_;
    QLineEdit* cutoff_;
};

// "Moving average filter" ("Window Length:", "# Repetitions:") or, trailing, "Moving window integral"
// ("Window Length:").
class TMovingAverageDialog : public TSignalFilterDialog {
    Q_OBJECT
public:
    TMovingAverageDialog(bool central, QWidget* parent = nullptr);
    bool Validate() override { return true; }
    QSpinBox* WindowLength() const { return window_; }
    QSpinBox* Repetitions() const { return repeats_; }  // central only

private:
    QSpinBox* window_;
    QSpinBox* repeats_ = nullptr;
};

// "Smoothing Filter Options": the signal's resolution, "Resolution multiplier:", "Maximum iterations".
class TSmoothingFilterWindowForm : public TSignalFilterDialog {
    Q_OBJECT
public:
    explicit TSmoothingFilterWindowForm(QWidget* parent = nullptr);
    void SetResolution(double resolution);
    bool Validate() override;
    void Fill(TSmoothingParameters& p) const;
    QLabel* ResolutionLabel() const { return resolution_; }
    QLineEdit* Multiplier() const { return multiplier_; }
    QSpinBox* Iterations() const { return iterations_; }

private:
    QLabel* resolution_;
    QLineEdit* multiplier_;
    QSpinBox* iterations_;
};

// "Round Off Signal": "Floating point" / "Integer", "Decimal place:", "Base number:", the step and an
// example of the signal's largest value rounded.
class TRoundOffSignalChart : public TSignalFilterDialog {
    Q_OBJECT
public:
    explicit TRoundOffSignalChart(QWidget* parent = nullptr);
    // The signal's decimals and largest value; the choice starts as the value suggests.
    void SetSignal(int32_t decimals, double largest, bool floating);
    bool Validate() override;
    void Fill(TRoundOffParameters& p) const;
    QRadioButton* FloatingPoint() const { return floating_; }
    QRadioButton* Integer() const { return integer_; }
    QSpinBox* DecimalPlace() const { return decimals_; }
    QSpinBox* BaseNumber() const { return base_; }
    QLabel* StepLabel() const { return step_; }
    QLabel* ExampleLabel() const { return example_; }

private:
    void UpdateMode();
    int32_t signalDecimals_ = 0;
    double largest_ = 0;
    QRadioButton* floating_;
    QRadioButton* integer_;
    QSpinBox* decimals_;
    QSpinBox* base_;
    QLabel* step_;
    QLabel* example_;
};

// "Single Spike Filter": "Amplitude (Unit value)", "Time" with its unit, "Amplitude relative to
// duration" (checked whenever the dialog opens). OK refuses texts with other characters than digits
// and the decimal separator, naming the field.
class TSingleSpikeFilterGUI : public TSignalFilterDialog {
    Q_OBJECT
public:
    explicit TSingleSpikeFilterGUI(QWidget* parent = nullptr);
    bool Validate() override;
    void Fill(TSpikeParameters& p) const;
    void ResetForOpening();
    QLineEdit* Amplitude() const { return amplitude_; }
    QLineEdit* Time() const { return time_; }
    QComboBox* TimeUnit() const { return unit_; }
    QCheckBox* Relative() const { return relative_; }

protected:
    bool Confirm() override;

private:
    QLineEdit* amplitude_;
    QLineEdit* time_;
    QComboBox* unit_;
    QCheckBox* relative_;
};

} // namespace ws::ui
