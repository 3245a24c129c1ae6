#pragma once
// What the event, multi-event, pattern and multi-pattern chart windows share: the chart's signals (the
// first on the left axis, other unit groups on custom axes), bars of the chart's events or occurrences
// in the bottom part of the plot with one lane per type on the right axis, and a table of those items
// kept in step with the cursor: choosing a row moves the cursor to the item's start, clicking a bar
// chooses its row, and moving the cursor selects the last item that starts at or before it.
#include <functional>
#include <string>
#include <vector>

#include "ui/charts/master_chart_form.h"

namespace ws {
class TData;
class TSignalDocument;
}

namespace ws::ui {

class TIntervalBarsPlottable;

class TIntervalChartWindow : public TMasterChartForm {
    Q_OBJECT
public:
    TIntervalChartWindow(TMainForm& main, TSignalDocument* document, std::unique_ptr<TWavesifterResultData> owned);

    TSignalDocument* SignalDocument() const { return signal_; }
    TIntervalBarsPlottable* Bars() const { return bars_; }
    // Chooses the row as a click in the table does: selected, and the cursor at the item's start.
    void ChooseRow(int row);
    // The selected table row, -1 for none.
    int SelectedRow() const;
    // Clicking the chart at a pixel position, as the mouse does it (a bar there chooses its row).
    void ClickChart(const QPointF& pos);
    // The signal the cursor walks along (the "current signal" of the multi charts).
    int32_t CurrentSignal() const { return currentSignal_; }
    int32_t TableSignal() const override { return currentSignal_; }
    // After the items or types changed: bars, lanes and table follow.
    void ItemsChanged();

protected:
    // The items and types the bars show.
    struct TBarTypes {
        std::vector<std::string> Names;
        std::vector<int32_t> Colors;  // 0x00BBGGRR
    };
    virtual int32_t ItemCount() const = 0;
    virtual const TData* Item(int32_t index) const = 0;
    virtual TBarTypes Types() const = 0;
    // The row of the table that shows the cursor time (-1 for none).
    virtual int RowAtOrBefore(double time) const = 0;

    void BuildChart() override;
    void OnCursorMoved(int index, double time) override;
    // Selects a row without moving the cursor.
    void SelectRowQuietly(int row);

    TSignalDocument* signal_;
    TIntervalBarsPlottable* bars_ = nullptr;
    int32_t currentSignal_ = 0;

private:
    void RefreshBars();
};

} // namespace ws::ui
