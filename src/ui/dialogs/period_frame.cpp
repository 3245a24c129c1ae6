/*
 * Builds a group box with one radio button per offered period type, in code order. Each type
 * except tpWhole gets a box of suggested lengths; the week box lists weekdays from Saturday to
 * Friday instead. Each Row keeps its widgets and the last valid length, which Normalise restores
 * after a bad edit and Parse falls back to. Period reads the first checked radio and asks Value
 * for its length, and SetPeriod and SetValue push a stored period back in. A user choice or typing
 * in a box checks that row's radio button; changes made from code do not.
 */
#include "ui/dialogs/period_frame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
constexpr int RowHeight = 28;
const char* const WeekdayNames[7] = {"Saturday", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};

// Accepts only whole numbers from 1 to MaxLength after trimming. "0", "-2", "abc" and an empty
// text fail and leave value untouched.
bool ParseLength(const QString& text, int32_t& value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 1 || v > TPeriodFrame1::MaxLength) return false;
    value = v;
    return true;
}
} // namespace

QString TPeriodFrame1::RadioCaption(TTimePeriodType type) {
    if (type == TTimePeriodType::tpWhole) return QStringLiteral("Whole");
    return Q(TTimeStatisticsFilter::PeriodTypeName(type)) + QLatin1Char('s');
}

std::vector<int32_t> TPeriodFrame1::SuggestedValues(TTimePeriodType type) {
    switch (type) {
        case TTimePeriodType::tpNone: return {1, 2, 3, 4, 5, 6, 7};
        case TTimePeriodType::tpMSec: return {10, 25, 50, 100, 200, 250, 500};
        case TTimePeriodType::tpSec:
        case TTimePeriodType::tpMin: return {1, 2, 4, 5, 10, 15, 30};
        case TTimePeriodType::tpHour: return {1, 2, 3, 4, 6, 8, 12};
        case TTimePeriodType::tpDay: return {1, 2, 3, 4, 5, 6, 7};
        case TTimePeriodType::tpWeek: return {5, 6, 0, 1, 2, 3, 4};  // weekdays of the listed entries
        case TTimePeriodType::tpMonth: return {1, 2, 3, 4, 6, 12, 18};
        case TTimePeriodType::tpYear: return {1, 2, 3, 4, 5, 10, 20};
        case TTimePeriodType::tpPoint: return {10, 20, 30, 40, 50, 100, 200};
        case TTimePeriodType::tpWhole: return {};
    }
    return {};
}

// Positions index both the box and SuggestedValues, so the week default is position 2, Monday. The
// constructor never asks for tpWhole's -1, since that type has no box.
int TPeriodFrame1::DefaultPosition(TTimePeriodType type) {
    switch (type) {
        case TTimePeriodType::tpWeek: return PositionOfWeekday(0);  // "Monday as first weekday"
        case TTimePeriodType::tpPoint: return 4;                    // 50
        case TTimePeriodType::tpWhole: return -1;
        default: return 0;
    }
}

TPeriodFrame1::TPeriodFrame1(TTimePeriodTypeSet offered, QWidget* parent)
    : QGroupBox(QStringLiteral("Period"), parent), offered_(offered) {
    setObjectName(QStringLiteral("PeriodFrame11"));
    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(0);
    int line = 0;
    for (int code = 0; code < TimePeriodTypeCount; ++code) {
        const auto type = static_cast<TTimePeriodType>(code);
        // Types not offered get no widgets, so their Row keeps null pointers, and Radio and Combo
        // return nullptr for them.
        if (!offered_.Contains(type)) continue;
        Row& row = rows_[Index(type)];
        row.Radio = new QRadioButton(RadioCaption(type), this);
        grid->addWidget(row.Radio, line, 0);
        grid->setRowMinimumHeight(line, RowHeight);
        if (type != TTimePeriodType::tpWhole) {
            row.Combo = new QComboBox(this);
            const std::vector<int32_t> values = SuggestedValues(type);
            if (type == TTimePeriodType::tpWeek) {
                // Entry i follows WeekdayNames, so it is weekday WeekdayOfPosition(i). This box is
                // not editable and needs no Normalise.
                for (const char* day : WeekdayNames)
                    row.Combo->addItem(QString::fromLatin1(day) + QStringLiteral(" as first weekday"));
            } else {
                row.Combo->setEditable(true);
                row.Combo->setInsertPolicy(QComboBox::NoInsert);
                for (int32_t v : values) row.Combo->addItem(QString::number(v));
                // Typing checks the row; leaving the box with a text that is no length brings a number back.
                connect(row.Combo->lineEdit(), &QLineEdit::textEdited, row.Radio, [radio = row.Radio] {
                    radio->setChecked(true);
                });
                connect(row.Combo->lineEdit(), &QLineEdit::editingFinished, this, [this, type] { Normalise(type); });
            }
            row.Combo->setCurrentIndex(DefaultPosition(type));
            // LastValid starts as the default entry's value, for example 50 for tpPoint at
            // position 4.
            row.LastValid = values.empty() ? 1 : values[static_cast<size_t>(DefaultPosition(type))];
            // activated is emitted only on a user choice, so SetValue's setCurrentIndex leaves the
            // checked radio button alone.
            connect(row.Combo, qOverload<int>(&QComboBox::activated), this, [this, type] {
                rows_[Index(type)].Radio->setChecked(true);
                Normalise(type);
            });
            grid->addWidget(row.Combo, line, 1);
        }
        ++line;
    }
    grid->setRowStretch(line, 1);
    // Days when offered, else the first offered type.
    if (offered_.Contains(TTimePeriodType::tpDay)) Radio(TTimePeriodType::tpDay)->setChecked(true);
    else
        for (const Row& row : rows_)
            if (row.Radio) {
                // The radios share this box as parent, so they are mutually exclusive. The first
                // offered type in code order is checked.
                row.Radio->setChecked(true);
                break;
            }
}

int32_t TPeriodFrame1::Parse(const Row& row) const {
    int32_t v = 0;
    // A row without a box, or a text that is no valid length, yields LastValid, so a half-typed
    // "12a" reads as the last accepted length.
    return row.Combo && ParseLength(row.Combo->currentText(), v) ? v : row.LastValid;
}

void TPeriodFrame1::Normalise(TTimePeriodType type) {
    Row& row = rows_[Index(type)];
    if (!row.Combo || type == TTimePeriodType::tpWeek) return;
    int32_t v = 0;
    if (ParseLength(row.Combo->currentText(), v)) {
        row.LastValid = v;
        // "007" reads as 7 and shows so.
        if (row.Combo->currentText() != QString::number(v)) row.Combo->setEditText(QString::number(v));
    } else {
        // An invalid text such as "" or "0" is replaced by the last valid length, for example 1
        // for minutes after start.
        row.Combo->setEditText(QString::number(row.LastValid));
    }
}

int32_t TPeriodFrame1::Value(TTimePeriodType type) const {
    if (!offered_.Contains(type) || type == TTimePeriodType::tpWhole) return 0;
    const Row& row = rows_[Index(type)];
    if (type == TTimePeriodType::tpWeek) return WeekdayOfPosition(std::max(0, row.Combo->currentIndex()));
    return Parse(row);
}

TTimePeriod TPeriodFrame1::Period() const {
    // Because the radios are exclusive, the first checked one is the only one. With none checked,
    // the result is tpNone with 0.
    for (int code = 0; code < TimePeriodTypeCount; ++code) {
        const Row& row = rows_[static_cast<size_t>(code)];
        if (row.Radio && row.Radio->isChecked()) {
            const auto type = static_cast<TTimePeriodType>(code);
            return {type, Value(type)};
        }
    }
    return {TTimePeriodType::tpNone, 0};
}

void TPeriodFrame1::SetValue(TTimePeriodType type, int32_t value) {
    if (!offered_.Contains(type) || type == TTimePeriodType::tpWhole) return;
    Row& row = rows_[Index(type)];
    if (type == TTimePeriodType::tpWeek) {
        row.Combo->setCurrentIndex(PositionOfWeekday(value));
        return;
    }
    if (value < 1 || value > MaxLength) return;
    row.LastValid = value;
    // A suggested entry is selected when its text matches. Otherwise the number is shown as edit
    // text, for example 7 minutes, which is not in the list.
    const int position = row.Combo->findText(QString::number(value));
    if (position >= 0) row.Combo->setCurrentIndex(position);
    else row.Combo->setEditText(QString::number(value));
}

void TPeriodFrame1::SetPeriod(const TTimePeriod& period) {
    // Unoffered types are ignored entirely, so Radio is non-null below. The value is set before
    // the radio is checked.
    if (!offered_.Contains(period.Type)) return;
    SetValue(period.Type, period.Value);
    Radio(period.Type)->setChecked(true);
}

} // namespace ws::ui
