#pragma once
// The pattern operation window (TPatternOperationWindow, "Pattern Operations" on pattern charts, "Event
// Operations" on event charts): the chart's types in a check list and one page per operation. "Filter"
// keeps the occurrences whose amplitude, hit and duration lie in bounds (optionally grouping close ones
// first), in place or into a new type; "Combine" makes a new type of the intersection, mutual overlap or
// union of the checked types; "Amplitude" recomputes the amplitudes over a signal of the project. OK
// applies the page's operation to the chart through the pattern operation use case; a refused request
// shows its message and the window stays open. Made once and reused: bounds, names and choices stay.
#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

#include "app/pattern_operation.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ws {
class TWavesifterResultData;
}

namespace ws::ui {

class TMasterChartForm;

// A file of the project whose signals can give amplitudes.
struct TSignalSourceFile {
    std::string Caption;
    std::filesystem::path File;
};

class TPatternOperationWindow : public QDialog {
    Q_OBJECT
public:
    enum Page { FilterPage = 0, CombinePage = 1, AmplitudePage = 2 };

    explicit TPatternOperationWindow(QWidget* parent = nullptr);

    // Lists the chart's types (none checked) and the signal sources; titles the window by the chart's
    // kind. False for a chart without event or pattern types.
    bool Prepare(TWavesifterResultData& chart, std::vector<TSignalSourceFile> sources);
    // Shows the window modally; true when OK applied an operation.
    bool Run();
    // What OK does: the request of the current page applied to the chart. False (the message shown)
    // when the request is refused; the chart is then unchanged.
    bool TryAccept();
    // The request the current page makes of the widgets (ws::Error for a bound that is no number).
    TPatternOperationRequest Request() const;
    const TPatternOperationResult& LastResult() const { return result_; }

    // "All", "None", "Invert" of the type list's popup menu.
    void CheckAll();
    void CheckNone();
    void InvertChecks();

    QListWidget* DefinitionList() const { return definitionList_; }
    QTabWidget* Pages() const { return pages_; }
    QPushButton* OkButton() const { return ok_; }
    // Filter page.
    QCheckBox* CombineOccurrencesBox() const { return combineOccurrences_; }
    QLineEdit* GroupingEdit() const { return grouping_; }
    QCheckBox* AmplitudeFilterBox() const { return amplitudeOn_; }
    QLineEdit* AmplitudeMinEdit() const { return amplitudeMin_; }
    QLineEdit* AmplitudeMaxEdit() const { return amplitudeMax_; }
    QCheckBox* HitFilterBox() const { return hitOn_; }
    QLineEdit* HitMinEdit() const { return hitMin_; }
    QLineEdit* HitMaxEdit() const { return hitMax_; }
    QCheckBox* DurationFilterBox() const { return durationOn_; }
    QLineEdit* DurationMinEdit() const { return durationMin_; }
    QLineEdit* DurationMaxEdit() const { return durationMax_; }
    QRadioButton* InPlaceButton() const { return inPlace_; }
    QRadioButton* ToNewTypeButton() const { return toNewType_; }
    QLineEdit* OutputNewTxt() const { return outputNew_; }
    // Combine page.
    QLineEdit* OutputTxt() const { return output_; }
    QRadioButton* OperationButton(TPatternOperationKind kind) const;
    QRadioButton* ByPriorityButton() const { return byPriority_; }
    QRadioButton* CombineAdjacentButton() const { return combineAdjacent_; }
    QRadioButton* DurationPrimaryButton() const { return primaryDuration_; }
    QRadioButton* HitPrimaryButton() const { return primaryHit_; }
    QRadioButton* ShortButton() const { return short_; }
    QRadioButton* LongButton() const { return long_; }
    // Amplitude page.
    QListWidget* SourceList() const { return sourceList_; }
    QComboBox* SourceSignalBox() const { return sourceSignal_; }

private:
    QWidget* BuildFilterPage();
    QWidget* BuildCombinePage();
    QWidget* BuildAmplitudePage();
    void UpdateStates();
    void OnSourceChosen();
    std::vector<int32_t> CheckedTypes() const;

    TWavesifterResultData* chart_ = nullptr;
    bool events_ = false;
    std::vector<TSignalSourceFile> sources_;
    TPatternOperationResult result_;
    bool committed_ = false;  // OK applied the operation

    QListWidget* definitionList_;
    QTabWidget* pages_;
    QPushButton* ok_;
    QCheckBox* combineOccurrences_;
    QLineEdit* grouping_;
    QCheckBox* amplitudeOn_;
    QLineEdit* amplitudeMin_;
    QLineEdit* amplitudeMax_;
    QCheckBox* hitOn_;
    QLineEdit* hitMin_;
    QLineEdit* hitMax_;
    QCheckBox* durationOn_;
    QLineEdit* durationMin_;
    QLineEdit* durationMax_;
    QRadioButton* inPlace_;
    QRadioButton* toNewType_;
    QLineEdit* outputNew_;
    QLineEdit* output_;
    QButtonGroup* operation_;
    QRadioButton* byPriority_;
    QRadioButton* combineAdjacent_;
    QRadioButton* primaryDuration_;
    QRadioButton* primaryHit_;
    QRadioButton* short_;
    QRadioButton* long_;
    QListWidget* sourceList_;
    QComboBox* sourceSignal_;
};

// "Event Operations" / "Pattern Operations" of an event or pattern chart window (single or multi): the
// window for the window's chart, its signal sources from the chart's project (else the current one).
// True after OK: the chart changed and is marked modified; the caller refreshes its bars and table.
bool ShowPatternOperationWindow(TMasterChartForm& window);

} // namespace ws::ui
