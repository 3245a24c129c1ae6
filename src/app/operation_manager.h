#pragma once
// Command-level flows that are more than one operation.
#include <vector>

#include "core/user_interface.h"
#include "files/file_kind.h"
#include "model/data_series.h"

namespace ws {

class TWavesifterResultData;

// What "Create Statistics Chart" does for the active chart's kind.
enum class TStatisticsChartFlow {
    None,               // other kinds: nothing
    PeriodicStatistics, // SDX, STA and STE ... DAT: the time-averaging statistics dialog
    OverlayStatistics,  // ODX: the overlay statistics operation, parameters asked
    EventStatistics,    // ESX, PSX, MEX, MPX: the event statistics dialog
};

class tOperationManager {
public:
    static TStatisticsChartFlow StatisticsChartFlow(TFileKind kind);

    // "Create Statistics Chart" for the active chart's document, periodic statistics flow: the
    // document's series -> the statistics dialog -> the statistics chart, opened. An error naming the cause when the
    // document offers no series. Returns false when the document's kind takes another flow.
    static bool CreateStatisticsChart(IUserInterface& ui, TWavesifterResultData& document);

    // "Periodic Statistics" from several series: the dialog runs for the first; when confirmed, the same
    // settings are computed and opened for each series in turn, in order. An error naming the cause without series.
    static void PeriodicStatistics(IUserInterface& ui, const std::vector<DataSeriesPtr>& series);

    // "Extract" from several series: the first is extracted with the panel; when the user chose a window
    // (from or to not 0), every further series is extracted over that window, each into its own chart.
    static void ExtractFromMultipleSources(IUserInterface& ui, const std::vector<DataSeriesPtr>& series);
};

} // namespace ws
