#pragma once
// "Create Event Graph" (TEventForm): which signal, which detection ("Behavioral", "Ambient" or
// "Manual"), the run and cut settings and the level table with its templates. Made once and reused,
// so it keeps the user's last settings; each run resets the signal choice and the level table. OK
// fills the request of the event detection use case; "Event Analysis" (CreateEventGraph) runs it as
// an operation and opens the new event chart.
#include <QDialog>

#include <array>
#include <vector>

#include "app/event_detection.h"
#include "events/level_table.h"
#include "model/data_series.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace ws {
class TProgramSettings;
}

namespace ws::ui {

class TMainForm;

class TEventForm : public QDialog {
    Q_OBJECT
public:
    TEventForm(TProgramSettings& settings, QWidget* parent = nullptr);

    // Shows the series of the list (the first chosen) and a fresh level table. True when confirmed;
    // request then holds the choices (signal, kind, levels, run and cut settings). A level template
    // typed in the template box is stored on OK.
    bool Run(const IDataSeriesList& list, TEventDetectionRequest& request);
    // What "OK" does: false when the dialog must stay open (the template question was cancelled, or
    // the template could not be stored: told in a message).
    bool TryAccept();

    // The template box's "Delete": removes the named template from the settings; false when none.
    bool DeleteTemplate();

    QGroupBox* SignalRadioGroup() const { return signalGroup_; }
    QList<QRadioButton*> SignalButtons() const;
    QButtonGroup* ParameterTypeRadioGroup() const { return kindGroup_; }
    QSpinBox* MinPointsSpinEdit() const { return minPoints_; }
    QRadioButton* AmplitudeAbsoluteRadioButton() const { return absolute_; }
    QRadioButton* AmplitudePercentageRadioButton() const { return percentage_; }
    QLineEdit* MinAmplitudeEdit() const { return minAmplitude_; }
    QLineEdit* MinAmplitudePercentageEdit() const { return minAmplitudePercent_; }
    QCheckBox* CutEventChk() const { return cut_; }
    QSpinBox* IntervalSpin() const { return interval_; }
    QComboBox* IntervalCbo() const { return intervalUnit_; }
    QGroupBox* LevelGroup() const { return levelGroup_; }
    QSpinBox* LevelCountEdit() const { return count_; }
    QCheckBox* AutomaticDefCheckBox() const { return automatic_; }
    QLineEdit* LowerEdit(int row) const { return lower_[static_cast<size_t>(row)]; }
    QLineEdit* UpperEdit(int row) const { return upper_[static_cast<size_t>(row)]; }
    QLabel* RowLabel(int row) const { return rowLabel_[static_cast<size_t>(row)]; }
    QPushButton* LevelPreviousPage() const { return previous_; }
    QPushButton* LevelsNextPage() const { return next_; }
    QLabel* StatusLabel() const { return status_; }
    QComboBox* LevelTemplateBox() const { return templateBox_; }
    QLineEdit* LevelTemplateDescription() const { return description_; }
    QPushButton* DeleteTemplateButton() const { return deleteTemplate_; }
    QPushButton* OkButton() const { return ok_; }
    const TLevelTableEditor& Levels() const { return editor_; }

private:
    QWidget* BuildBehavioral();
    QWidget* BuildLevels();
    void OnSignalChosen(int index);
    void OnKindChosen();
    void OnTemplateChosen(const QString& name);
    void FillTemplateBox();
    // Shows the editor's rows, status and buttons.
    void ShowLevels();

    TProgramSettings& settings_;
    TLevelTableEditor editor_;
    std::vector<DataSeriesPtr> series_;
    TEventDetectionRequest* request_ = nullptr;
    bool committed_ = false;
    bool showing_ = false;  // the rows are being filled: their edits are not the user's

    QGroupBox* signalGroup_;
    QVBoxLayout* signalLayout_;
    QButtonGroup* signalButtons_;
    QButtonGroup* kindGroup_;
    QGroupBox* behavioral_;
    QSpinBox* minPoints_;
    QRadioButton* absolute_;
    QRadioButton* percentage_;
    QLineEdit* minAmplitude_;
    QLineEdit* minAmplitudePercent_;
    QGroupBox* cutGroup_;
    QCheckBox* cut_;
    QSpinBox* interval_;
    QComboBox* intervalUnit_;
    QGroupBox* levelGroup_;
    QSpinBox* count_;
    QCheckBox* automatic_;
    std::array<QLabel*, LevelRowsPerPage> rowLabel_{};
    std::array<QLineEdit*, LevelRowsPerPage> lower_{};
    std::array<QLineEdit*, LevelRowsPerPage> upper_{};
    QPushButton* previous_;
    QPushButton* next_;
    QLabel* status_;
    QComboBox* templateBox_;
    QLineEdit* description_;
    QPushButton* deleteTemplate_;
    QPushButton* ok_;
};

// The main window's dialog (made on first use).
TEventForm* EventFormOf(TMainForm& main);

// "Event Analysis": the series of the active chart window into the dialog; on OK the detection runs
// as an operation and the new event chart opens. "Error" when the window offers no series. False
// when nothing was made (cancelled, failed or no series).
bool CreateEventGraph(TMainForm& main);

} // namespace ws::ui
