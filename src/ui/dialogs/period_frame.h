#pragma once
// The period selector (TPeriodFrame1): a group box "Period" with one radio button per offered period
// type ("Minutes", "Hours", ... "Whole") and beside each a box of suggested lengths. For weeks the box
// chooses the first weekday instead ("Monday as first weekday"). Choosing or typing in a box checks its
// radio button; a typed text that is no valid length is replaced by a number when the box is left.
#include <QGroupBox>

#include <array>
#include <vector>

#include "operations/time_statistics_filter.h"

class QComboBox;
class QRadioButton;

namespace ws::ui {

class TPeriodFrame1 : public QGroupBox {
    Q_OBJECT
public:
    explicit TPeriodFrame1(TTimePeriodTypeSet offered, QWidget* parent = nullptr);

    // The checked type and its value (0 for tpWhole).
    TTimePeriod Period() const;
    // Checks the type (when offered) and sets its value.
    void SetPeriod(const TTimePeriod& period);
    // Sets a type's value without changing which radio button is checked.
    void SetValue(TTimePeriodType type, int32_t value);
    int32_t Value(TTimePeriodType type) const;
    bool Offers(TTimePeriodType type) const { return offered_.Contains(type); }

    QRadioButton* Radio(TTimePeriodType type) const { return rows_[Index(type)].Radio; }
    QComboBox* Combo(TTimePeriodType type) const { return rows_[Index(type)].Combo; }

    // Radio caption: the period name and "s" ("Whole" for tpWhole).
    static QString RadioCaption(TTimePeriodType type);
    // Suggested values of a type's box and the position of its default entry.
    static std::vector<int32_t> SuggestedValues(TTimePeriodType type);
    static int DefaultPosition(TTimePeriodType type);
    // The week box lists Saturday to Friday; position i is weekday (i + 5) mod 7 (0 = Monday).
    static int32_t WeekdayOfPosition(int position) { return (position % 7 + 7 + 5) % 7; }
    static int PositionOfWeekday(int32_t weekday) { return static_cast<int>((weekday % 7 + 7 + 2) % 7); }
    // The longest length a period can store.
    static constexpr int32_t MaxLength = 32767;

private:
    struct Row {
        QRadioButton* Radio = nullptr;
        QComboBox* Combo = nullptr;
        int32_t LastValid = 1;  // what a text that is no valid length is replaced by
    };
    static size_t Index(TTimePeriodType type) { return static_cast<size_t>(type); }
    // Replaces the typed text of a box by its last valid length unless it is one itself.
    void Normalise(TTimePeriodType type);
    // The length a box shows, or its last valid length.
    int32_t Parse(const Row& row) const;

    TTimePeriodTypeSet offered_;
    std::array<Row, TimePeriodTypeCount> rows_{};
};

} // namespace ws::ui
