#pragma once
// The overlay chart window (TOverlayChartWindow, ODX, FIT, COR and REA documents): one line series per
// signal on value axes by unit, coloured from the overlay palette when the signals are numbered by
// group; the groups menu ("Display selected group of signals") shows one group at a time, each with
// a hidden reference series of its distinct times (to the second) that the cursor walks along; the
// table lists the cursor's time and every visible series' value there. "Add second cursor to calculate
// BPM" adds a second cursor; the samples between the two give the beats per minute at the document's
// sampling frequency, shown in a panel and in a box on the chart.
#include <QColor>

#include <memory>
#include <vector>

#include "ui/charts/chart_child.h"

class QAction;
class QCPItemStraightLine;
class QCPItemText;
class QLabel;
class QMenu;

namespace ws {
class TOverlayChartData;
class TWavesifterProject;
struct TOverlayBuildSignal;
}

namespace ws::ui {

class TOverlayTableSource;

class TOverlayChartWindow : public TChartChild {
    Q_OBJECT
public:
    TOverlayChartWindow(TMainForm& main, TOverlayChartData* document, std::unique_ptr<TWavesifterResultData> owned);
    ~TOverlayChartWindow() override;

    void BuildDataTable() override;
    void BuildChart() override;
    void UpdateCaption() override;
    uint16_t CommandCapabilities() const override;
    QString StatisticsCommandHint() const override;

    // The overlay palette: colour of signal position i (modulo 15).
    static QColor PaletteColor(int position);
    // True when the signals are numbered by group (last SeriesTag + 1 == number of signals).
    static bool NumberedByGroup(const TOverlayChartData& document);

    // --- Groups ---
    // "All", the group names, and "Scatter A/B", "Scatter B/A" for a regression result.
    QStringList GroupEntries() const;
    int CurrentGroup() const { return group_; }
    void ChooseGroup(int entry);
    QAction* GroupAction() const { return groupAction_; }  // hidden without groups
    QMenu* GroupMenu() const { return groupMenu_; }
    // The reference times of entry (distinct times to the second, merged).
    const ArrayOfSignalPoint& ReferenceOf(int entry) const;

    // --- Table ---
    // The rows as shown: label/number, name, unit, value, measurement number, colour.
    QStringList TableRow(int row) const;
    int TableRowCount() const;

    TOverlayChartData* Overlay() const { return overlay_; }

    // --- BPM cursor ---
    QAction* BpmAction() const { return bpmAction_; }
    bool BpmCursorOn() const { return bpmOn_; }
    void SetBpmCursor(bool on);
    int SecondCursorIndex() const { return secondIndex_; }
    double SecondCursorTime() const;
    // Moves the second cursor to point index of the cursor series (clamped), or to the point nearest a time.
    void SetSecondCursorIndex(int index);
    void SetSecondCursorTime(double time);
    // "BPM ...", "Nr. Samples ...", "fs ..." as the panel and the box on the chart show them.
    QString BpmText() const;
    QLabel* BpmPanel() const { return bpmPanel_; }
    QCPItemText* BpmBox() const { return bpmBox_; }

    // --- Mooring-line view ---
    // While the view is shown the chart shows only the derived signals; the view's animation walks the
    // cursor. True while the chart is limited to them.
    bool MooringSignalsOnly() const { return mooringOnly_; }

    // The text the window reports while it builds its chart ("Loading signals", ...).
    static QString LoadingText();

protected:
    void OnCursorMoved(int index, double time) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnTableRowChosen(int) override {}
    void ViewChanged() override {}

private:
    void RefreshTable();
    void BuildReferences();
    void PlaceBpmItems();
    void AttachMooringView();
    void ShowMooringSignalsOnly(bool on);
    void MooringTick();

    TOverlayChartData* overlay_;
    QAction* groupAction_ = nullptr;
    QMenu* groupMenu_ = nullptr;
    int group_ = 0;
    std::vector<std::unique_ptr<ArrayOfSignalPoint>> references_;  // per group entry
    std::vector<TSignalPlottable*> referenceSeries_;
    TOverlayTableSource* table_ = nullptr;                         // owned by the grid's model

    QAction* bpmAction_ = nullptr;
    bool bpmOn_ = false;
    int secondIndex_ = 0;
    bool draggingSecond_ = false;
    QCPItemStraightLine* secondCursor_ = nullptr;
    QCPItemText* bpmBox_ = nullptr;
    QLabel* bpmPanel_ = nullptr;

    bool mooringOnly_ = false;
    std::vector<bool> visibleBeforeMooring_;
};

// NewOverlayChartWindow: the overlay document built from the signals (BuildOverlayDocument) in a new
// overlay chart window, not yet shown.
TOverlayChartWindow* NewOverlayChartWindow(TMainForm& main, TWavesifterProject* project, const std::string& nameSource,
                                           std::vector<int32_t> groups, std::vector<TOverlayBuildSignal> series);

} // namespace ws::ui
