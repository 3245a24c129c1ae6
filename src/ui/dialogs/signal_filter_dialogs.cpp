/*
 * Builds the filter menu's dialogs on one base class that lays out a titled form box with OK and
 * Cancel, revalidates watched line edits as their text changes and runs the dialog modally. Each
 * subclass adds its rows to form_, implements Validate to mark inputs red and report validity, and
 * implements Fill to copy the inputs into its parameter struct. Run clears committed_ and returns
 * true only after TryAccept has passed Confirm and Validate, so Fill reads checked values only
 * after Run returned true. Numbers pass through ParseUserNumber and UserNumberText, which convert
 * between the regional decimal separator and '.'.
 */
#include "ui/dialogs/signal_filter_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/regional_settings.h"
#include "model/signal_point.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

// Read from the regional settings on each call, so parsing and display follow the current setting.
QChar DecimalSeparator() { return QChar::fromLatin1(Regional().DecimalSeparator); }

// The range is set before the value, so the value is clamped to the intended range and not to the
// spin box's default 0 to 99.
QSpinBox* SpinBox(QWidget* parent, const char* name, int low, int high, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

QLineEdit* LineEdit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// A number given in a line edit, marked red when it is none or fails the test.
template <class Test>
bool CheckNumber(QLineEdit* edit, double& value, Test&& test) {
    // Both the parse and the test must pass; the edit turns red for either failure, and the test
    // is skipped when parsing fails.
    const bool ok = ParseUserNumber(edit->text(), value) && test(value);
    MarkInvalid(edit, !ok);
    return ok;
}

} // namespace

bool ParseUserNumber(const QString& text, double& value) {
    QString t = text.trimmed();
    // Blank or whitespace-only text is no number.
    if (t.isEmpty()) return false;
    // With ',' as separator, "3,5" becomes "3.5" before strtod reads it; a typed '.' is kept as it
    // is.
    t.replace(DecimalSeparator(), QLatin1Char('.'));
    const std::string s = t.toStdString();
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Trailing text such as "1.5x" stops strtod early and is refused, as are infinities and NaN
    // (e.g. "1e999" overflows). On failure value keeps its old content.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

QString UserNumberText(double value) {
    // Fifteen significant digits print 1.1 as "1.1" rather than with binary noise; very large
    // values switch to exponent form, e.g. 1e20 gives "1e+20".
    QString t = QString::number(value, 'g', 15);
    // Written with the user's separator so ParseUserNumber reads the text back.
    t.replace(QLatin1Char('.'), DecimalSeparator());
    return t;
}

// --- The common dialog ---

TSignalFilterDialog::TSignalFilterDialog(const QString& title, const QString& group, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    outer_ = new QVBoxLayout(this);
    auto* box = new QGroupBox(group, this);
    form_ = new QFormLayout(box);
    outer_->addWidget(box);
    // OK runs TryAccept; its button is kept so Watch and Run can enable it by validity.
    ok_ = AddOkCancelRow(this, outer_, [this] { return TryAccept(); });
}

void TSignalFilterDialog::Watch(QLineEdit* edit) {
    // Any change revalidates every input, so cross-field rules such as the band pass order of
    // cut-offs refresh from either edit.
    connect(edit, &QLineEdit::textChanged, this, [this] {
        const bool valid = Validate();
        if (okFollowsValidity_) ok_->setEnabled(valid);
    });
}

bool TSignalFilterDialog::Run() {
    // A confirmation from an earlier run must not count for this one.
    committed_ = false;
    // Marks and the OK state match the kept texts before the dialog appears.
    const bool valid = Validate();
    if (okFollowsValidity_) ok_->setEnabled(valid);
    TQtUserInterface* ui = WorkbenchUserInterface();
    // Goes through the workbench UI's ExecDialog when there is one, else a plain exec.
    const int result = ui ? ui->ExecDialog(this) : exec();
    // An Accepted result without a prior TryAccept (committed_ false) is checked now, so invalid
    // inputs still yield false.
    return result == QDialog::Accepted && (committed_ || TryAccept());
}

bool TSignalFilterDialog::TryAccept() {
    // Confirm runs first; when it refuses, Validate is skipped by short-circuit.
    if (!Confirm() || !Validate()) return false;
    committed_ = true;
    return true;
}

// --- Butterworth ---

TButterworthFilterDialog::TButterworthFilterDialog(TFilterType type, QWidget* parent)
    : TSignalFilterDialog(type == TFilterType::ButterLow    ? QStringLiteral("Low pass filter")
                          : type == TFilterType::ButterHigh ? QStringLiteral("High pass filter")
                                                            : QStringLiteral("Band pass filter"),
                          QStringLiteral("Butterworth"), parent),
      type_(type) {
    // Order from 1 to 8, starting at 2.
    order_ = SpinBox(this, "Order", 1, 8, 2);
    form_->addRow(QStringLiteral("Order"), order_);
    // Only the band pass dialog creates cutoff2_; it stays null otherwise, which Validate and Fill
    // test.
    if (type == TFilterType::ButterBand) {
        cutoff_ = LineEdit(this, "LowerCutoff", QStringLiteral("0"));
        cutoff2_ = LineEdit(this, "UpperCutoff", QStringLiteral("0"));
        form_->addRow(QStringLiteral("Lower Cutoff Limit"), cutoff_);
        form_->addRow(QStringLiteral("Upper Cutoff Limit"), cutoff2_);
        Watch(cutoff2_);
    } else {
        cutoff_ = LineEdit(this, "Cutoff", QStringLiteral("0"));
        form_->addRow(QStringLiteral("Cutoff Frequency"), cutoff_);
    }
    Watch(cutoff_);
    auto* hint = new QLabel(QStringLiteral("Cut-offs as a fraction of the Nyquist frequency, between 0 and 1"), this);
    hint->setWordWrap(true);
    form_->addRow(hint);
    scale_ = new QCheckBox(QStringLiteral("Scale c coefficients"), this);
    scale_->setObjectName(QStringLiteral("Scale"));
    scale_->setChecked(true);
    form_->addRow(scale_);
}

bool TButterworthFilterDialog::Validate() {
    // Strictly between 0 and 1, so the "0" defaults are invalid and OK starts disabled.
    auto inside = [](double f) { return f > 0 && f < 1; };
    double f1 = 0, f2 = 0;
    bool ok = CheckNumber(cutoff_, f1, inside);
    if (cutoff2_) {
        const bool ok2 = CheckNumber(cutoff2_, f2, inside);
        // Each cut-off may be in range yet out of order: 0.4 and 0.2, or two equal values, mark
        // both edits red.
        if (ok && ok2 && !(f1 < f2)) {
            MarkInvalid(cutoff_, true);
            MarkInvalid(cutoff2_, true);
            return false;
        }
        ok = ok && ok2;
    }
    return ok;
}

void TButterworthFilterDialog::Fill(TFilterParameters& p) const {
    p.Type = type_;
    p.Order = order_->value();
    // Run returning true means Validate passed, so these parses succeed.
    ParseUserNumber(cutoff_->text(), p.Cutoff);
    if (cutoff2_) ParseUserNumber(cutoff2_->text(), p.Cutoff2);
    p.Scale = scale_->isChecked();
}

// --- Kaiser ---

TKaiserFilterDialog::TKaiserFilterDialog(TFilterType type, QWidget* parent)
    : TSignalFilterDialog(type == TFilterType::KaiserLow ? QStringLiteral("Kaiser low pass filter")
                                                         : QStringLiteral("Kaiser high pass filter"),
                          QStringLiteral("Kaiser window"), parent),
      type_(type) {
    // The default depends on the type: 140 for low pass, 20 for high pass.
    cutoff_ = LineEdit(this, "Cutoff", type == TFilterType::KaiserLow ? QStringLiteral("140") : QStringLiteral("20"));
    form_->addRow(QStringLiteral("Cutoff Frequency"), cutoff_);
    form_->addRow(new QLabel(QStringLiteral("Hz; the sampling frequency is the signal's"), this));
    Watch(cutoff_);
}

bool TKaiserFilterDialog::Validate() {
    double f = 0;
    // Any positive number passes; no upper limit is checked here.
    return CheckNumber(cutoff_, f, [](double v) { return v > 0; });
}

void TKaiserFilterDialog::Fill(TFilterParameters& p) const {
    p.Type = type_;
    ParseUserNumber(cutoff_->text(), p.Cutoff);
}

// --- Moving averages ---

TMovingAverageDialog::TMovingAverageDialog(bool central, QWidget* parent)
    : TSignalFilterDialog(central ? QStringLiteral("Moving average filter") : QStringLiteral("Moving window integral"),
                          central ? QStringLiteral("Central window") : QStringLiteral("Previous points"), parent) {
    // Spin boxes hold only in-range values, which is why this dialog's Validate always returns
    // true.
    window_ = SpinBox(this, "WindowLength", 1, 100000000, 3);
    form_->addRow(QStringLiteral("Window Length:"), window_);
    // repeats_ exists only for the central window and stays null for the integral.
    if (central) {
        repeats_ = SpinBox(this, "Repetitions", 1, 1000, 1);
        form_->addRow(QStringLiteral("# Repetitions:"), repeats_);
    }
}

// --- Smoothing ---

TSmoothingFilterWindowForm::TSmoothingFilterWindowForm(QWidget* parent)
    : TSignalFilterDialog(QStringLiteral("Smoothing Filter Options"), QStringLiteral("Define smoothing parameters"),
                          parent) {
    resolution_ = new QLabel(QStringLiteral("Resolution: "), this);
    resolution_->setObjectName(QStringLiteral("Resolution"));
    form_->addRow(resolution_);
    // Default 1.1, written with the user's separator.
    multiplier_ = LineEdit(this, "Multiplier", UserNumberText(1.1));
    form_->addRow(QStringLiteral("Resolution multiplier:"), multiplier_);
    iterations_ = SpinBox(this, "MaximumIterations", 1, 100, 10);
    form_->addRow(QStringLiteral("Maximum iterations"), iterations_);
    Watch(multiplier_);
}

void TSmoothingFilterWindowForm::SetResolution(double resolution) {
    resolution_->setText(QStringLiteral("Resolution: ") + UserNumberText(resolution));
}

bool TSmoothingFilterWindowForm::Validate() {
    double m = 0;
    // The multiplier must be positive; zero is refused.
    return CheckNumber(multiplier_, m, [](double v) { return v > 0; });
}

void TSmoothingFilterWindowForm::Fill(TSmoothingParameters& p) const {
    ParseUserNumber(multiplier_->text(), p.Multiplier);
    p.MaxIterations = iterations_->value();
}

// --- Round off ---

TRoundOffSignalChart::TRoundOffSignalChart(QWidget* parent)
    : TSignalFilterDialog(QStringLiteral("Round Off Signal"), QStringLiteral("Round Off Settings"), parent) {
    floating_ = new QRadioButton(QStringLiteral("Floating point"), this);
    floating_->setObjectName(QStringLiteral("FloatingPoint"));
    integer_ = new QRadioButton(QStringLiteral("Integer"), this);
    integer_->setObjectName(QStringLiteral("Integer"));
    // The button group makes the two choices exclusive.
    auto* group = new QButtonGroup(this);
    group->addButton(floating_);
    group->addButton(integer_);
    floating_->setChecked(true);
    auto* row = new QHBoxLayout;
    row->addWidget(floating_);
    row->addWidget(integer_);
    form_->addRow(row);
    // Range 0 to 0 until UpdateMode widens it from the signal's decimals.
    decimals_ = SpinBox(this, "DecimalPlace", 0, 0, 0);
    form_->addRow(QStringLiteral("Decimal place:"), decimals_);
    base_ = SpinBox(this, "BaseNumber", 1, 5, 1);
    form_->addRow(QStringLiteral("Base number:"), base_);
    step_ = new QLabel(QStringLiteral("Step size: "), this);
    step_->setObjectName(QStringLiteral("StepSize"));
    example_ = new QLabel(QStringLiteral("Example:"), this);
    example_->setObjectName(QStringLiteral("Example"));
    form_->addRow(step_);
    form_->addRow(example_);
    // Only floating_ is watched: in the exclusive group every switch toggles it, on or off.
    connect(floating_, &QRadioButton::toggled, this, [this] { UpdateMode(); });
    connect(decimals_, qOverload<int>(&QSpinBox::valueChanged), this, [this] { Validate(); });
    connect(base_, qOverload<int>(&QSpinBox::valueChanged), this, [this] { Validate(); });
}

void TRoundOffSignalChart::SetSignal(int32_t decimals, double largest, bool floating) {
    // Stored before UpdateMode so the decimal range is widened before setValue, which would
    // otherwise clamp the value to the old range.
    signalDecimals_ = decimals;
    largest_ = largest;
    (floating ? floating_ : integer_)->setChecked(true);
    // Called explicitly because setChecked emits toggled only when the choice actually changes.
    UpdateMode();
    decimals_->setValue(decimals);
    base_->setValue(1);
    Validate();
}

void TRoundOffSignalChart::UpdateMode() {
    const bool floating = floating_->isChecked();
    decimals_->setEnabled(floating);
    // A negative signal decimal count gives the range 0 to 0.
    decimals_->setRange(0, std::max(0, signalDecimals_));
    // Base up to 5 for floating point and up to 1000000 for integer; going back to floating point
    // clamps, e.g., 500 to 5.
    base_->setRange(1, floating ? 5 : 1000000);
    Validate();
}

// Only refreshes the step and example labels and always returns true, so OK stays enabled.
bool TRoundOffSignalChart::Validate() {
    TRoundOffParameters p;
    Fill(p);
    const double step = RoundOffStep(p);
    // Integer rounding shows no decimals, whatever the decimal spin box holds.
    const int32_t shown = p.FloatingPoint ? p.DecimalPlace : 0;
    step_->setText(QStringLiteral("Step size: ") + QString::number(step, 'f', shown));
    example_->setText(QStringLiteral("Example: ") + QString::number(largest_, 'g', 12) + QStringLiteral(" -> ") +
                      QString::number(RoundToStep(shown, p.BaseNumber, largest_), 'f', shown));
    return true;
}

void TRoundOffSignalChart::Fill(TRoundOffParameters& p) const {
    p.FloatingPoint = floating_->isChecked();
    p.DecimalPlace = decimals_->value();
    p.BaseNumber = base_->value();
}

// --- Single spike filter ---

TSingleSpikeFilterGUI::TSingleSpikeFilterGUI(QWidget* parent)
    : TSignalFilterDialog(QStringLiteral("Single Spike Filter"), QStringLiteral("Filter Settings"), parent) {
    // OK stays enabled even while an input is invalid, so Confirm can name the faulty field.
    okFollowsValidity_ = false;  // OK says what is wrong instead
    auto* hint = new QLabel(QStringLiteral("The maximum difference between two points in a given time"), this);
    hint->setWordWrap(true);
    form_->addRow(hint);
    amplitude_ = LineEdit(this, "Amplitude", QStringLiteral("0"));
    form_->addRow(QStringLiteral("Amplitude (Unit value)"), amplitude_);
    time_ = LineEdit(this, "Time", QStringLiteral("1"));
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("TimeUnit"));
    // Fill casts the combo index to TSpikeTimeUnit, so this item order must match that enum.
    unit_->addItems({QStringLiteral("Sec"), QStringLiteral("Min"), QStringLiteral("Hours")});
    auto* row = new QHBoxLayout;
    row->addWidget(time_);
    row->addWidget(unit_);
    form_->addRow(QStringLiteral("Time"), row);
    relative_ = new QCheckBox(QStringLiteral("Amplitude relative to duration"), this);
    relative_->setObjectName(QStringLiteral("Relative"));
    relative_->setChecked(true);
    form_->addRow(relative_);
    Watch(amplitude_);
    Watch(time_);
}

// Only the check box is reset; the texts keep the user's last inputs.
void TSingleSpikeFilterGUI::ResetForOpening() { relative_->setChecked(true); }

namespace {
// Refuses signs, exponents, spaces and a '.' when the separator is ','; an empty text passes here
// but ParseUserNumber then refuses it.
bool OnlyDigitsAndSeparator(const QString& text) {
    for (QChar c : text)
        if (!c.isDigit() && c != DecimalSeparator()) return false;
    return true;
}
} // namespace

bool TSingleSpikeFilterGUI::Validate() {
    double v = 0;
    // Zero counts as valid.
    auto positive = [](double x) { return x >= 0; };
    const bool time = OnlyDigitsAndSeparator(time_->text()) && CheckNumber(time_, v, positive);
    // Marked again because CheckNumber is skipped, and marks nothing, when the character test
    // fails.
    MarkInvalid(time_, !time);
    const bool amplitude = OnlyDigitsAndSeparator(amplitude_->text()) && CheckNumber(amplitude_, v, positive);
    MarkInvalid(amplitude_, !amplitude);
    return time && amplitude;
}

// Checks time before amplitude and reports only the first problem found.
bool TSingleSpikeFilterGUI::Confirm() {
    const char* problem = nullptr;
    double v = 0;
    if (!OnlyDigitsAndSeparator(time_->text()) || !ParseUserNumber(time_->text(), v))
        problem = "Time textbox contains invalid characters.";
    else if (!OnlyDigitsAndSeparator(amplitude_->text()) || !ParseUserNumber(amplitude_->text(), v))
        problem = "Unit textbox contains invalid characters.";
    if (!problem) return true;
    // Brings the red marks up to date before the message appears.
    Validate();
    // Without a workbench UI the refusal shows no message; the dialog simply stays open.
    if (TQtUserInterface* ui = WorkbenchUserInterface())
        ui->ShowMessage({windowTitle().toStdString(), problem, MessageType::Error});
    return false;
}

void TSingleSpikeFilterGUI::Fill(TSpikeParameters& p) const {
    ParseUserNumber(amplitude_->text(), p.Amplitude);
    ParseUserNumber(time_->text(), p.Time);
    p.TimeUnit = static_cast<TSpikeTimeUnit>(unit_->currentIndex());
    p.RelativeToDuration = relative_->isChecked();
}

} // namespace ws::ui
