#pragma once
// "Create Overlay Chart" (TCreateOverlayGraphWindow): the signals of the open project that can be
// overlaid, a filter by signal type or project, the "Time Shift" re-mapping and its options. Made once
// and reused; every opening lists the project's candidates afresh and resets the choices (the burst
// count and "Fix one point period" keep their last values).
#include <QDialog>

#include <vector>

#include "app/overlay_chart.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace ws::ui {

class TMainForm;

class TCreateOverlayGraphWindow : public QDialog {
    Q_OBJECT
public:
    explicit TCreateOverlayGraphWindow(TMainForm& main);

    // Lists the project's candidates, resets the inputs and shows the dialog; true on OK with the
    // request filled (project, selection, re-mapping).
    bool Run(TWavesifterProject& project, TOverlayChartRequest& request);
    // Filling and filtering, as each opening and the drop-down do.
    void Fill(TWavesifterProject& project, bool useAlias);
    void ApplyFilter();
    // A click on a list line: toggles its candidate (after the question about an unsaved open chart).
    void ToggleLine(int row);
    void UpdateControls();
    // The checked candidates in line order, and the request the controls give.
    std::vector<TOverlayCandidate> Checked() const;
    void FillRequest(TOverlayChartRequest& request) const;

    const std::vector<TOverlayCandidate>& Candidates() const { return candidates_; }
    QComboBox* FilterBox() const { return filter_; }
    QListWidget* CandidateList() const { return list_; }
    QButtonGroup* TimeShiftGroup() const { return timeShift_; }
    QCheckBox* InterpolationCheck() const { return interpolate_; }
    QCheckBox* AnnualWeeksCheck() const { return annualWeeks_; }
    QCheckBox* FixOnePointCheck() const { return fixOnePoint_; }
    QSpinBox* BurstCountSpin() const { return burstCount_; }
    QPushButton* OkButton() const { return ok_; }

private:
    TOverlayRemap Remap() const;

    TMainForm& main_;
    std::vector<TOverlayCandidate> candidates_;
    std::vector<int> shown_;  // candidate index of every list line
    QComboBox* filter_;
    QListWidget* list_;
    QButtonGroup* timeShift_;
    QCheckBox* interpolate_;
    QCheckBox* annualWeeks_;
    QCheckBox* fixOnePoint_;
    QSpinBox* burstCount_;
    QPushButton* ok_;
};

// Main window command "Create Overlay Chart": the dialog, then the chart in a new overlay chart window.
// False when cancelled or without a project.
bool CreateOverlayChartFlow(TMainForm& main);

} // namespace ws::ui
