#pragma once
// The statistics chart window (TStatisticsChartWindow, STA, STE, STP and STO documents): one series per
// statistic, coloured and placed on its axis by its name ("Max" and "Min" on the left axis, "Points" on
// the right, "Energy", "Arb. units", "Total", "Range" and "Percent" on axes of their own). Statistics it
// does not know are kept as hidden series. Table, cursor and statistics box are those of the logger data
// window.
#include <QColor>

#include <optional>

#include "files/file_kind.h"

#include "ui/charts/chart_child.h"

namespace ws {
class TStatisticsChartData;
}

namespace ws::ui {

class TStatisticsChartWindow : public TChartChild {
    Q_OBJECT
public:
    TStatisticsChartWindow(TMainForm& main, TStatisticsChartData* document,
                           std::unique_ptr<TWavesifterResultData> owned);

    void BuildChart() override;
    void UpdateCaption() override;
    uint16_t CommandCapabilities() const override;
    QString StatisticsCommandHint() const override { return {}; }

    // Where a statistic is drawn.
    enum class AxisPlace { Left, Right, Custom, Unknown };
    struct SeriesStyle {
        AxisPlace Place = AxisPlace::Unknown;
        const char* CustomAxis = "";        // title of the custom axis
        std::optional<QColor> Color;        // none: the signal's own drawing colour
    };
    static SeriesStyle StyleOf(const QString& statisticName);
    // The custom axes, in their order from the chart's right edge inwards.
    static const QStringList& CustomAxisTitles();

    // "Event Periodic " (STE), "Pattern Periodic " (STP), "Overlay " (STO) or nothing (STA).
    static QString CaptionPrefix(TFileKind kind);
    // The subtitle: the data description, then for a periodic chart " / " (after a description) and
    // "Period: " with the period.
    static QString SubTitleOf(const TStatisticsChartData& document);

    TStatisticsChartData* Statistics() const { return statistics_; }

protected:
    // Columns are named after their statistic ("Max", "Min", ...), not the source's unit.
    QString ColumnTitleOf(int32_t i) const override;

private:
    TStatisticsChartData* statistics_;
};

} // namespace ws::ui
