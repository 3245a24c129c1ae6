#pragma once
// "Create Pattern Graph" (TCreatePatternGraphWindow): the event-pattern search over an event chart
// and the choice of which patterns become a pattern chart. The tolerances and "Search!" run the
// search (as an operation: progress, cancel); the selection filters and "Update!" choose among the
// found patterns, which are listed page by page; OK charts the chosen page. Made once and reused;
// each opening resets its settings and searches once.
#include <QDialog>

#include "app/pattern_search.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace ws {
class TProgramSettings;
}

namespace ws::ui {

class TMainForm;

class TCreatePatternGraphWindow : public QDialog {
    Q_OBJECT
public:
    TCreatePatternGraphWindow(TProgramSettings& settings, QWidget* parent = nullptr);

    // Resets the settings and shows the dialog for the chart's events; the engine keeps the search.
    // True when confirmed with a selection; request then holds every setting and the chosen page.
    bool Run(const TEventDocument& events, TPatternSearch& engine, TPatternSearchRequest& request);
    // "Search!": validates the tolerances (unless searching on opening), searches, fills the grid and
    // the selection. False when nothing was searched (invalid input, cancelled, failed).
    bool Search(bool validate = true);
    // "Update!": the selection by the current filters, its pages and the list of the chosen page.
    void UpdateSelection();
    // The request the controls give (tolerances, filters, page).
    void FillRequest(TPatternSearchRequest& request) const;

    QLineEdit* DurationToleranceEdit() const { return duration_; }
    QLineEdit* IntervalToleranceEdit() const { return interval_; }
    QCheckBox* AmplitudeCheck() const { return amplitudeOn_; }
    QLineEdit* AmplitudeToleranceEdit() const { return amplitude_; }
    QCheckBox* LevelCheck() const { return levels_; }
    QCheckBox* ZeroEventsCheck() const { return zero_; }
    QPushButton* SearchButton() const { return search_; }
    QTableWidget* ResultsGrid() const { return grid_; }
    QLabel* TotalPatternsLabel() const { return totalPatterns_; }
    QLabel* TotalOccurrencesLabel() const { return totalOccurrences_; }
    QCheckBox* LengthCheck() const { return lengthOn_; }
    QSpinBox* MinLengthSpin() const { return minLength_; }
    QSpinBox* MaxLengthSpin() const { return maxLength_; }
    QCheckBox* OccurrenceCheck() const { return occurrencesOn_; }
    QSpinBox* MinOccurrencesSpin() const { return minOccurrences_; }
    QSpinBox* MaxOccurrencesSpin() const { return maxOccurrences_; }
    QCheckBox* DeviationCheck() const { return deviationOn_; }
    QSpinBox* MinDeviationSpin() const { return minDeviation_; }
    QSpinBox* MaxDeviationSpin() const { return maxDeviation_; }
    QCheckBox* LimitCheck() const { return limitOn_; }
    QSpinBox* LimitSpin() const { return limit_; }
    QRadioButton* WeightOccurrencesRadio() const { return byOccurrences_; }
    QRadioButton* WeightDeviationRadio() const { return byDeviation_; }
    QCheckBox* FilterSimilarCheck() const { return similar_; }
    QPushButton* UpdateButton() const { return update_; }
    QLabel* SelectedPatternsLabel() const { return selectedPatterns_; }
    QLabel* SelectedOccurrencesLabel() const { return selectedOccurrences_; }
    QSpinBox* PageSelectionSpinEdit() const { return page_; }
    QLabel* PagesLabel() const { return pages_; }
    QLineEdit* DefaultPatternsMaximum() const { return perPage_; }
    QTableWidget* PageList() const { return pageList_; }
    QLabel* ProgressLabel() const { return progressLabel_; }
    QPushButton* OkButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ResetSettings();
    void SetSearching(bool on);
    void FillGrid();
    void ShowPage();
    int32_t PerPage() const;

    TProgramSettings& settings_;
    const TEventDocument* events_ = nullptr;
    TPatternSearch* engine_ = nullptr;
    bool searchOnShow_ = false;

    QLineEdit* duration_;
    QLineEdit* interval_;
    QCheckBox* amplitudeOn_;
    QLineEdit* amplitude_;
    QCheckBox* levels_;
    QCheckBox* zero_;
    QPushButton* search_;
    QLabel* progressLabel_;
    QProgressBar* progress_;
    QTimer* blink_;
    QTableWidget* grid_;
    QLabel* totalPatterns_;
    QLabel* totalOccurrences_;
    QCheckBox* lengthOn_;
    QSpinBox* minLength_;
    QSpinBox* maxLength_;
    QCheckBox* occurrencesOn_;
    QSpinBox* minOccurrences_;
    QSpinBox* maxOccurrences_;
    QCheckBox* deviationOn_;
    QSpinBox* minDeviation_;
    QSpinBox* maxDeviation_;
    QCheckBox* limitOn_;
    QSpinBox* limit_;
    QRadioButton* byOccurrences_;
    QRadioButton* byDeviation_;
    QCheckBox* similar_;
    QPushButton* update_;
    QLabel* selectedPatterns_;
    QLabel* selectedOccurrences_;
    QSpinBox* page_;
    QLabel* pages_;
    QLineEdit* perPage_;
    QTableWidget* pageList_;
    QPushButton* ok_;
};

TCreatePatternGraphWindow* PatternGraphWindowOf(TMainForm& main);

// "Event search" on the active event or multi-event chart window: "Error: Invalid chart type" for
// other windows; an unsaved chart is saved first (or nothing happens); then the dialog, and on OK the
// pattern or multi-pattern chart opens. False when no chart was made.
bool PatternAutoSearch(TMainForm& main);

} // namespace ws::ui
