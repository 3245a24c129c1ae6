#pragma once
// "Histogram and data statistics": for one signal (or one event or pattern type) at a time, the plain
// statistics of the values in the chart's visible time window and a bar chart of how the values fall
// into bins, with the bin table beside it. The signal variant serves signal, logger data, overlay and
// statistics windows; the event variant (SetTypeSources) serves event and pattern windows and adds the
// choice between amplitudes and durations. Bin setups are kept per source while the dialog is open.
#include <QDialog>
#include <QString>

#include <filesystem>
#include <vector>

#include "statistics/histogram_analysis.h"

class QButtonGroup;
class QCheckBox;
class QCPBars;
class QCustomPlot;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace ws::ui {

class THistogramDialog : public QDialog {
    Q_OBJECT
public:
    explicit THistogramDialog(QWidget* parent = nullptr);
    ~THistogramDialog() override;

    // The signal variant: one entry per series in series order; a disabled entry shows no values.
    // The first entry with values is chosen, its bins in "Default".
    void SetSignalSources(const QString& title, std::vector<THistogramSource> sources, const std::vector<bool>& enabled);
    // The event variant: one entry per type; types without occurrences in the window are disabled.
    void SetTypeSources(const QString& title, std::vector<TEventHistogramSource> sources);

    // --- What a user does ---
    void ChooseSource(int index);
    void ChooseDurations(bool durations);  // event variant: "Duration" or "Amplitude"
    void ChooseDefault();                  // asks before it removes the user's changes
    void SetBinCountText(const QString& text);
    void SetAutomatic(bool on);            // asks before switching it on
    // A table cell of a bin row (columns 0 "From", 1 "To", 2 "Name"); other cells cannot be edited.
    void EditCell(int row, int column, const QString& text);
    void ToggleValueMarks();
    // "Export": the bin table as CSV (the field separator by the decimal separator). The export's
    // message ("Export OK" or "Failed to export" and the reason) goes to the user; true on success.
    bool ExportTo(const std::filesystem::path& file);
    // "Print": the histogram report in a print preview; and the same into a PDF file.
    void Print();
    bool PrintToPdf(const QString& fileName);
    void PaintReport(QPrinter* printer);
    // The report's lines above the chart, as printed.
    QStringList ReportLines() const;

    // --- What the dialog shows ---
    int CurrentSource() const { return current_; }
    const THistogramSource& Source() const;
    const THistogram& Histogram() const { return histogram_; }
    const THistogramBinSetup& Setup() const;
    bool ValueMarks() const { return valueMarks_; }
    QCustomPlot* Plot() const { return plot_; }
    QCPBars* Bars() const { return bars_; }
    QTableWidget* Table() const { return table_; }
    QLabel* NotCountedLabel() const { return notCounted_; }
    QLabel* StatisticLabel(const QString& caption) const;  // "Max: ", "Mean: " ...
    QList<QRadioButton*> SourceButtons() const;
    QRadioButton* DefaultButton() const { return default_; }
    QRadioButton* UserButton() const { return user_; }
    QLineEdit* BinCountEdit() const { return count_; }
    QCheckBox* AutomaticBox() const { return automatic_; }
    QGroupBox* DataGroup() const { return dataGroup_; }
    QRadioButton* DurationButton() const { return duration_; }
    QPushButton* ExportButton() const { return export_; }
    QPushButton* PrintButton() const { return print_; }

private:
    void SetSources(const QString& title, std::vector<THistogramSource> primary, std::vector<THistogramSource> durations,
                    const std::vector<bool>& enabled, bool events);
    void BuildSourceButtons(const std::vector<bool>& enabled);
    THistogramBinSetup& SetupRef();
    // Bins of the setup rebuilt from the current values: the default table, or equal widths while
    // "Automatic distribution" is on; typed bins stay.
    void Rebuild(THistogramBinSetup& setup) const;
    void Recompute();
    void ShowSetup();
    void ShowStatistics();
    void ShowBars();
    void ShowTable();
    void OnCellChanged(int row, int column);
    bool AskQuestion(const char* caption, const char* text);

    QString title_;
    bool events_ = false;
    bool durations_ = false;
    std::vector<THistogramSource> primary_;    // signals, or the types' amplitudes
    std::vector<THistogramSource> durationSources_;
    std::vector<THistogramBinSetup> setups_;
    int current_ = -1;
    THistogram histogram_;
    bool valueMarks_ = false;
    bool updating_ = false;

    QGroupBox* sourceGroup_;
    QVBoxLayout* sourceLayout_;
    QButtonGroup* sourceButtons_;
    QGroupBox* dataGroup_;
    QRadioButton* amplitude_;
    QRadioButton* duration_;
    QWidget* statistics_;
    QRadioButton* default_;
    QRadioButton* user_;
    QLineEdit* count_;
    QCheckBox* automatic_;
    QCustomPlot* plot_;
    QCPBars* bars_;
    QTableWidget* table_;
    QLabel* notCounted_;
    QPushButton* export_;
    QPushButton* print_;
};

} // namespace ws::ui
