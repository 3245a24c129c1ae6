/*
 * Builds the parameter dialogs of the signal operations on top of TSignalFilterDialog, adding
 * widgets to its outer_ layout and its form_. TSecondSignalDialog adds the project signal list and
 * makes validity depend on a row being chosen; the arithmetic and correlation dialogs build on it,
 * while the scale dialog checks its two numbers instead. Each Fill reads the widget states into a
 * parameter struct that the caller hands to the matching use case.
 */
#include "ui/dialogs/signal_arithmetic_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "charts/signal_document.h"
#include "ui/dialogs/period_frame.h"
#include "ui/main/project_pickers.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

// Every radio button joins an exclusive QButtonGroup, so checking one unchecks the others of its
// group; the object name lets the button be found by name.
QRadioButton* Radio(QWidget* parent, const QString& text, const char* name, QButtonGroup* group) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    group->addButton(r);
    return r;
}

// The three text helpers give an empty string for a value outside the four operations.
QString TitleOf(TArithmeticOp op) {
    switch (op) {
    case TArithmeticOp::Add: return QStringLiteral("Add signals");
    case TArithmeticOp::Subtract: return QStringLiteral("Subtract signals");
    case TArithmeticOp::Multiply: return QStringLiteral("Multiply signals");
    case TArithmeticOp::Divide: return QStringLiteral("Divide signals");
    }
    return {};
}

QString GroupOf(TArithmeticOp op) {
    switch (op) {
    case TArithmeticOp::Add: return QStringLiteral("Add");
    case TArithmeticOp::Subtract: return QStringLiteral("Subtract");
    case TArithmeticOp::Multiply: return QStringLiteral("Multiply");
    case TArithmeticOp::Divide: return QStringLiteral("Divide");
    }
    return {};
}

QString ListTitleOf(TArithmeticOp op) {
    switch (op) {
    case TArithmeticOp::Add: return QStringLiteral("Select signal to add");
    case TArithmeticOp::Subtract: return QStringLiteral("Select signal to subtract");
    case TArithmeticOp::Multiply: return QStringLiteral("Select signal to multiply");
    case TArithmeticOp::Divide: return QStringLiteral("Select signal as denominator");
    }
    return {};
}

} // namespace

// --- The second signal ---

TSecondSignalDialog::TSecondSignalDialog(const QString& title, const QString& group, const QString& listTitle,
                                         QWidget* parent)
    : TSignalFilterDialog(title, group, parent) {
    signals_ = new TSelectSignalBox(this);
    signals_->setObjectName(QStringLiteral("SecondSignal"));
    signals_->setTitle(listTitle);
    signals_->setMinimumHeight(180);
    // Position 0 puts the list above everything the base dialog laid out, and stretch 1 gives it
    // the spare height.
    outer_->insertWidget(0, signals_, 1);
    // Picking a row revalidates at once, so OK can turn on without touching any other field.
    connect(signals_->PListBox(), &QListWidget::currentRowChanged, this, [this] { Revalidate(); });
}

void TSecondSignalDialog::FillSignals(TWavesifterProject* project, const TSignalDocument& input) {
    // The dialog is reused across runs, so the path is set on every call, to empty when the input
    // has no file name.
    signals_->PFilePath = input.HasFileName() ? QPath(input.FileName()) : QString();
    signals_->Fill(project);
}

TWavesifterResultData* TSecondSignalDialog::SelectedDocument() const { return signals_->SelectedDocument(); }

bool TSecondSignalDialog::SignalChosen() {
    const bool chosen = signals_->SelectedDocument() != nullptr;
    // The list is marked red exactly while no chart is chosen.
    MarkInvalid(signals_->PListBox(), !chosen);
    return chosen;
}

void TSecondSignalDialog::Revalidate() {
    const bool valid = Validate();
    // OK follows validity only while the base class's okFollowsValidity_ is set; Validate runs in
    // any case so the red marks stay current.
    if (okFollowsValidity_) ok_->setEnabled(valid);
}

// --- Add, subtract, multiply, divide ---

TSignalArithmeticDialog::TSignalArithmeticDialog(TArithmeticOp op, tSignalDefinitionManager& catalogue,
                                                 TSelectUnitPanel::EditUnits editUnits, QWidget* parent)
    : TSecondSignalDialog(TitleOf(op), GroupOf(op), ListTitleOf(op), parent), op_(op) {
    // Only the subtract dialog gets the checkbox; elsewhere absolute_ stays nullptr, which Fill
    // reads as false.
    if (op == TArithmeticOp::Subtract) {
        absolute_ = new QCheckBox(QStringLiteral("Absolute difference"), this);
        absolute_->setObjectName(QStringLiteral("AbsoluteDifference"));
        form_->addRow(absolute_);
    }
    auto* alignGroup = new QButtonGroup(this);
    const bool subtracting = op == TArithmeticOp::Add || op == TArithmeticOp::Subtract;
    align_[0] = Radio(this, QStringLiteral("Last Value"), "LastValue", alignGroup);
    align_[1] = Radio(this, QStringLiteral("Interpolate"), "Interpolate", alignGroup);
    // For Add and Subtract the third alignment label adds "(0 if no match)"; multiply and divide
    // show plain "Match in Time".
    align_[2] = Radio(this, subtracting ? QStringLiteral("Match in Time (0 if no match)") : QStringLiteral("Match in Time"),
                      "MatchInTime", alignGroup);
    align_[0]->setChecked(true);
    for (QRadioButton* r : align_) form_->addRow(r);

    // Only dividing gets the result box; for other operations modes_, ratio_ and unit_ stay null
    // and the divide-only accessors give nullptr.
    if (op == TArithmeticOp::Divide) {
        auto* result = new QGroupBox(QStringLiteral("Result signal"), this);
        auto* layout = new QVBoxLayout(result);
        unit_ = new TSelectUnitPanel(catalogue, std::move(editUnits), result);
        unit_->setObjectName(QStringLiteral("ResultUnit"));
        layout->addWidget(unit_);
        auto* modeGroup = new QButtonGroup(this);
        modes_[0] = Radio(result, QStringLiteral("Normal"), "Normal", modeGroup);
        modes_[1] = Radio(result, QStringLiteral("Absolute"), "Absolute", modeGroup);
        modes_[2] = Radio(result, QStringLiteral("Ratio"), "Ratio", modeGroup);
        modes_[3] = Radio(result, QStringLiteral("Relative ratio"), "RelativeRatio", modeGroup);
        modes_[0]->setChecked(true);
        for (QRadioButton* r : modes_) layout->addWidget(r);
        ratio_ = new QComboBox(result);
        ratio_->setObjectName(QStringLiteral("RatioUnit"));
        // The row index is later cast to TRatioUnit, so these three entries must keep the order of
        // that enum.
        ratio_->addItems({QStringLiteral("%"), QString::fromUtf8("\u2030"), QStringLiteral("PPM")});
        layout->addWidget(ratio_);
        outer_->insertWidget(2, result);
        // buttonToggled fires for the button being unchecked as well as the one checked;
        // UpdateRatio only reads the current state, so both calls give the same result.
        connect(modeGroup, &QButtonGroup::buttonToggled, this, [this] { UpdateRatio(); });
        // Called once here so the ratio list starts disabled under the default "Normal".
        UpdateRatio();
    }
}

void TSignalArithmeticDialog::SetInputUnit(const SignalUnitPtr& unit) {
    // Does nothing for every operation but Divide, where unit_ is the only unit panel.
    if (unit_) unit_->SetUnit(unit);
}

void TSignalArithmeticDialog::UpdateRatio() {
    if (ratio_) ratio_->setEnabled(modes_[2]->isChecked() || modes_[3]->isChecked());
}

// Both lookups use the enum's value as the array index, relying on TAlignMode and TDivideMode
// numbering from 0 in the order the buttons were created.
QRadioButton* TSignalArithmeticDialog::AlignButton(TAlignMode mode) const { return align_[static_cast<int>(mode)]; }

QRadioButton* TSignalArithmeticDialog::ModeButton(TDivideMode mode) const { return modes_[static_cast<int>(mode)]; }

bool TSignalArithmeticDialog::Validate() { return SignalChosen(); }

void TSignalArithmeticDialog::Fill(TArithmeticParameters& p) const {
    p.Op = op_;
    // Interpolate and MatchTime are tested by button and anything else falls back to LastValue, so
    // this mapping does not depend on the enum's numbering.
    p.Align = align_[1]->isChecked()   ? TAlignMode::Interpolate
              : align_[2]->isChecked() ? TAlignMode::MatchTime
                                       : TAlignMode::LastValue;
    p.AbsoluteDifference = absolute_ && absolute_->isChecked();
    if (op_ == TArithmeticOp::Divide) {
        // Exactly one mode button is checked, since the group is exclusive and "Normal" starts
        // checked, so this loop sets p.Mode once.
        for (int i = 0; i < 4; ++i)
            if (modes_[i]->isChecked()) p.Mode = static_cast<TDivideMode>(i);
        // max turns the -1 an empty combo reports into the first ratio unit.
        p.RatioUnit = static_cast<TRatioUnit>(std::max(0, ratio_->currentIndex()));
        // For other operations Mode, RatioUnit and ResultUnit keep whatever the caller's struct
        // held.
        p.ResultUnit = unit_->Unit();
    }
}

// --- Scale ---

TScaleDialog::TScaleDialog(tSignalDefinitionManager& catalogue, TSelectUnitPanel::EditUnits editUnits, QWidget* parent)
    : TSignalFilterDialog(QStringLiteral("Scale filter"), QStringLiteral("Scaling Factor"), parent) {
    offset_ = new QLineEdit(QStringLiteral("0"), this);
    offset_->setObjectName(QStringLiteral("Offset"));
    auto* offsetRow = new QFormLayout();
    offsetRow->addRow(QStringLiteral("Offset:"), offset_);
    // The offset row goes above the base's group, and the unit, absolute and decimals rows are
    // inserted at index 2, below it.
    outer_->insertLayout(0, offsetRow);

    // The factor starts at -1 with Multiply checked; the dialog is reused, so later runs show the
    // last values typed.
    factor_ = new QLineEdit(QStringLiteral("-1"), this);
    factor_->setObjectName(QStringLiteral("Factor"));
    form_->addRow(factor_);
    auto* group = new QButtonGroup(this);
    multiply_ = Radio(this, QStringLiteral("Multiply"), "Multiply", group);
    divide_ = Radio(this, QStringLiteral("Divide"), "Divide", group);
    multiply_->setChecked(true);
    form_->addRow(multiply_);
    form_->addRow(divide_);

    auto* rest = new QFormLayout();
    unit_ = new TSelectUnitPanel(catalogue, std::move(editUnits), this);
    unit_->setObjectName(QStringLiteral("Unit"));
    rest->addRow(QStringLiteral("Unit:"), unit_);
    absolute_ = new QCheckBox(QStringLiteral("Absolute"), this);
    absolute_->setObjectName(QStringLiteral("Absolute"));
    rest->addRow(absolute_);
    decimals_ = new QSpinBox(this);
    decimals_->setObjectName(QStringLiteral("Decimals"));
    decimals_->setRange(0, MaxScaleDecimals);
    rest->addRow(QStringLiteral("Decimals"), decimals_);
    outer_->insertLayout(2, rest);

    Watch(offset_);
    Watch(factor_);
    // Switching Multiply and Divide changes whether a factor of 0 is valid without any text edit,
    // so the toggle revalidates: a factor "0" is fine under Multiply and turns red under Divide,
    // disabling OK when OK follows validity.
    connect(group, &QButtonGroup::buttonToggled, this, [this] {
        const bool valid = Validate();
        if (okFollowsValidity_) ok_->setEnabled(valid);
    });
}

void TScaleDialog::SetInput(const SignalUnitPtr& unit, int32_t decimals) {
    // The decimals come from the input's definition; QSpinBox clamps a value outside 0 to
    // MaxScaleDecimals.
    unit_->SetUnit(unit);
    decimals_->setValue(decimals);
}

bool TScaleDialog::Validate() {
    double offset = 0, factor = 0;
    const bool offsetOk = ParseUserNumber(offset_->text(), offset);
    // Both fields are checked and marked on every call, so each shows its own red state even when
    // the other is also wrong.
    MarkInvalid(offset_, !offsetOk);
    // Dividing by 0 would write no numbers into the chart.
    const bool factorOk = ParseUserNumber(factor_->text(), factor) && !(divide_->isChecked() && factor == 0);
    MarkInvalid(factor_, !factorOk);
    return offsetOk && factorOk;
}

void TScaleDialog::Fill(TScaleParameters& p) const {
    // Fill assumes Validate has accepted both texts; the return values of these parses are not
    // looked at.
    ParseUserNumber(offset_->text(), p.Offset);
    ParseUserNumber(factor_->text(), p.Factor);
    p.Divide = divide_->isChecked();
    p.Absolute = absolute_->isChecked();
    p.Unit = unit_->Unit();
    p.Decimals = decimals_->value();
}

// --- Correlation ---

TCorrelationDialog::TCorrelationDialog(QWidget* parent)
    : TSecondSignalDialog(QStringLiteral("Signal Correlation"), QStringLiteral("Correlation"),
                          QStringLiteral("Select second signal"), parent) {
    cross_ = new QCheckBox(QStringLiteral("Use Cross Correlation"), this);
    cross_->setObjectName(QStringLiteral("CrossCorrelation"));
    form_->addRow(cross_);
    using T = TTimePeriodType;
    // The period frame offers seconds through years plus tpWhole.
    period_ = new TPeriodFrame1({T::tpSec, T::tpMin, T::tpHour, T::tpDay, T::tpWeek, T::tpMonth, T::tpYear, T::tpWhole}, this);
    period_->setObjectName(QStringLiteral("Period"));
    form_->addRow(period_);
}

} // namespace ws::ui
