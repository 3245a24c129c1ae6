#pragma once
// The "Compare signals" dialog: "Select signal to compare to " + the source's name over a list of the
// project's signal charts of the source's unit, the "Level", the relation, the measure ("Absolute",
// "Relative", "Ratio"), "Larger value defines denominator" (only for "Relative" and "Ratio") and
// "Discard zeroes". "OK" is enabled only when a chart is chosen.
#include <QDialog>

#include "statistics/signal_comparison.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ws {
class TSignalDefinition;
class TWavesifterProject;
class TWavesifterResultData;
}

namespace ws::ui {

class TSelectSignalBox;

class TCompareSignalsWindow : public QDialog {
    Q_OBJECT
public:
    explicit TCompareSignalsWindow(QWidget* parent = nullptr);

    // Lists the project's signal charts other than ownPath whose first signal has definition's unit.
    void Fill(TWavesifterProject* project, const QString& ownPath, const QString& sourceName,
              const TSignalDefinition* definition);
    TWavesifterResultData* SelectedDocument() const;
    // The typed parameters; false with the reason when the level is no number.
    bool Parameters(TComparisonParameters& p, QString& reason) const;

    TSelectSignalBox* SignalBox() const { return box_; }
    QLineEdit* LevelEdit() const { return level_; }
    QComboBox* RelationBox() const { return relation_; }
    QRadioButton* MeasureRadio(TComparisonMeasure m) const { return measures_[static_cast<int>(m)]; }
    QCheckBox* LargerCheck() const { return larger_; }
    QCheckBox* DiscardCheck() const { return discard_; }
    QPushButton* OkButton() const { return ok_; }
    QLabel* Prompt() const { return prompt_; }

private:
    void UpdateEnabled();
    void TryAccept();
    QLabel* prompt_ = nullptr;
    TSelectSignalBox* box_ = nullptr;
    QLineEdit* level_ = nullptr;
    QComboBox* relation_ = nullptr;
    QRadioButton* measures_[3] = {};
    QCheckBox *larger_ = nullptr, *discard_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace ws::ui
