#pragma once
// "Create mooring line chart": a grid of recorders and their positions on the line ("Recorder",
// "Position / Depth", a delete mark in column 0 of every data row, the empty input row last) and
// "Filter by date" with start and end pickers. The chosen rows fill a mooring-line request.
#include <QDialog>

#include <vector>

#include "app/mooring_line.h"

class QCheckBox;
class QDateTimeEdit;
class QTableWidget;

namespace ws::ui {

class TMainForm;

class TMooringLineDialog : public QDialog {
    Q_OBJECT
public:
    explicit TMooringLineDialog(QWidget* parent = nullptr);

    // Fills the recorder list and starts with the input row alone.
    void SetRecorders(const std::vector<TMooringRecorder>& recorders);
    // The request the rows make: the filled rows (the input row left out) and the date filter.
    void FillRequest(TMooringLineRequest& request) const;

    // --- Rows, for the window's own use and for tests ---
    int RowCount() const;
    // Chooses recorder index (into the list) in row; in the input row this appends a new input row.
    void SetRecorder(int row, int recorder);
    void SetPosition(int row, int position);
    // A click on column 0: deletes the row, or clears the input row.
    void ClickDeleteMark(int row);
    QTableWidget* Grid() const { return grid_; }
    QCheckBox* FilterBox() const { return filter_; }
    QDateTimeEdit* StartEdit() const { return start_; }
    QDateTimeEdit* EndEdit() const { return end_; }

private:
    void AddInputRow();
    int RecorderOf(int row) const;
    int PositionOf(int row) const;

    std::vector<TMooringRecorder> recorders_;
    QTableWidget* grid_;
    QCheckBox* filter_;
    QDateTimeEdit* start_;
    QDateTimeEdit* end_;
};

// The tilt-group command: the recorder list of the current project, the dialog and, on OK, the chart
// in a new window. "No DAT file in this project matches a Depth/Tilt logger!" when the list is empty.
bool ShowMooringLineDialog(TMainForm& main);

} // namespace ws::ui
