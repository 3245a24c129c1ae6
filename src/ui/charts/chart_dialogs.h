#pragma once
// The shared dialogs of chart windows: "Axis Settings" for one axis, "Series List" for the visible
// series (and table columns), and "Edit Chart" for titles and the look of each series.
#include <QDialog>
#include <QList>

#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace ws::ui {

class TChartPlot;
class TSignalPlottable;

// What the axis dialog decided.
struct TAxisSettings {
    std::string Title;
    bool Automatic = true;
    bool MinimumAuto = true, MaximumAuto = true;
    double Minimum = 0, Maximum = 0;
};

class TAxisSettingsDlg : public QDialog {
    Q_OBJECT
public:
    // timeAxis: values shown and read as date and time ("ddddd tt"), otherwise as numbers.
    TAxisSettingsDlg(const TAxisSettings& settings, bool timeAxis, QWidget* parent = nullptr);
    TAxisSettings Result() const;

    // "Change Min" / "Change Max" with an answer (the input box's text): empty when accepted, else the
    // error shown ("'x' is not a valid floating point value!" ...). The entered text stays either way.
    std::string ChangeMinimum(const std::string& text);
    std::string ChangeMaximum(const std::string& text);
    void SetAutomatic(bool on);
    void SetMinimumAuto(bool on);
    void SetMaximumAuto(bool on);

    QCheckBox* AutomaticBox() const { return automatic_; }
    QCheckBox* MinimumAutoBox() const { return minAuto_; }
    QCheckBox* MaximumAutoBox() const { return maxAuto_; }
    QPushButton* ChangeMinButton() const { return changeMin_; }
    QPushButton* ChangeMaxButton() const { return changeMax_; }
    QString MinimumText() const;
    QString MaximumText() const;

    std::string FormatValue(double v) const;
    bool ParseValue(const std::string& text, double& out) const;

private:
    std::string Change(bool minimum, const std::string& text);
    void AskChange(bool minimum);
    void SyncStates();

    bool timeAxis_;
    QLineEdit* title_;
    QCheckBox* automatic_;
    QCheckBox* minAuto_;
    QCheckBox* maxAuto_;
    QLabel* minText_;
    QLabel* maxText_;
    QPushButton* changeMin_;
    QPushButton* changeMax_;
    bool syncing_ = false;
};

class TActiveSeriesListForm : public QDialog {
    Q_OBJECT
public:
    explicit TActiveSeriesListForm(QWidget* parent = nullptr);
    // Shows the dialog for the chart's series ("Reference" is never listed). withGrid shows "Only show
    // active table columns"; rowMode > 0 shows "Only show active table rows" (checked for 2).
    // True on OK.
    bool Execute(TChartPlot* chart, bool withGrid, int& rowMode, bool& onlyActiveColumns);
    // Without showing: the list is filled and answers are given through the methods below.
    void Prepare(TChartPlot* chart, bool withGrid, int rowMode);
    void SetChecked(int row, bool on);
    void CheckAll();
    void CheckNone();
    void Invert();
    void Accept(int& rowMode, bool& onlyActiveColumns);
    void Cancel();

    QListWidget* List() const { return list_; }
    QCheckBox* ColumnsBox() const { return columns_; }
    QCheckBox* RowsBox() const { return rows_; }

private:
    void Apply();

    TChartPlot* chart_ = nullptr;
    QList<TSignalPlottable*> series_;
    QList<bool> before_;
    QListWidget* list_;
    QCheckBox* columns_;
    QCheckBox* rows_;
    bool filling_ = false;
};

class TEditChartDialog : public QDialog {
    Q_OBJECT
public:
    explicit TEditChartDialog(TChartPlot* chart, QWidget* parent = nullptr);
    void ApplyToChart();

private:
    TChartPlot* chart_;
    QLineEdit* title_;
    QTableWidget* table_;
};

} // namespace ws::ui
