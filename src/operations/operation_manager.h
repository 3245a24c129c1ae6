#pragma once
// Command-level flows that are more than one operation.
#include "files/file_kind.h"

namespace ws {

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
};

} // namespace ws
