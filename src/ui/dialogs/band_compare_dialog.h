#pragma once
// The "Level/Band Compare" panel: "Level" or "Band", "Low Limit" and "High Limit" (the high limit and
// the band choice only for "Band"), "Inside Band" or "Outside Band". OK refuses a limit that is no
// number, and a low limit above the high one, with a message and keeps the dialog open.
#include <QDialog>

#include "statistics/band_compare.h"

class QLineEdit;
class QRadioButton;

namespace ws::ui {

class TFunctionBandCompareForm : public QDialog {
    Q_OBJECT
public:
    explicit TFunctionBandCompareForm(QWidget* parent = nullptr);

    // Fills the inputs from p (limits formatted "0.0###").
    void SetParameters(const TBandCompareParameters& p);
    // The parameters typed; false with the reason when they are not valid.
    bool Parameters(TBandCompareParameters& p, QString& reason) const;

    QRadioButton* LevelRadio() const { return level_; }
    QRadioButton* BandRadio() const { return band_; }
    QLineEdit* LowEdit() const { return low_; }
    QLineEdit* HighEdit() const { return high_; }
    QRadioButton* InsideRadio() const { return inside_; }
    QRadioButton* OutsideRadio() const { return outside_; }

    // "0.0###": at least one, at most four decimals.
    static QString LimitText(double value);

private:
    void UpdateEnabled();
    void TryAccept();
    QRadioButton *level_ = nullptr, *band_ = nullptr, *inside_ = nullptr, *outside_ = nullptr;
    QLineEdit *low_ = nullptr, *high_ = nullptr;
};

} // namespace ws::ui
