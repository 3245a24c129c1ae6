#pragma once
// The logger data window (TChartChild, DAT documents): one line series per channel on value axes
// chosen by unit group (first group left, second right, further ones custom axes), the channels'
// points merged into one table, a hidden "Reference" series the cursor walks along, and the
// time-window statistics of the selected series.
#include "model/signal_point.h"
#include "ui/charts/master_chart_form.h"

namespace ws {
class TSignalDocument;
}

namespace ws::ui {

class TChartChild : public TMasterChartForm {
    Q_OBJECT
public:
    TChartChild(TMainForm& main, TSignalDocument* document, std::unique_ptr<TWavesifterResultData> owned,
                QWidget* parent = nullptr);

protected:
    // For chart documents shown the same way (with "Save Chart" and the history tools).
    struct ChartDocumentTag {};
    TChartChild(TMainForm& main, TSignalDocument* document, std::unique_ptr<TWavesifterResultData> owned,
                ChartDocumentTag);

public:

    void BuildDataTable() override;
    void BuildChart() override;
    void UpdateCaption() override;
    uint16_t CommandCapabilities() const override;
    QString StatisticsCommandHint() const override { return {}; }

    TSignalDocument* Document() const { return signal_; }
    // The series the statistics box describes.
    int SelectedSeries() const { return selected_; }
    void SelectSeries(int index);
    QString StatisticsText() const;

protected:
    void ViewChanged() override;
    // The title of channel i's table column.
    virtual QString ColumnTitleOf(int32_t i) const;

    TSignalDocument* signal_;
    ArrayOfSignalPoint reference_;
    int selected_ = 0;
    int lastGrid_ = 0;

private:
    void Init(bool dataWindow);
};

} // namespace ws::ui
