/*
 * Maps a file kind to the statistics-chart flow it starts: nine signal-like kinds get periodic
 * statistics, ODX gets overlay statistics, four event or pattern kinds get event statistics, and
 * every other kind gets none.
 */
#include "operations/operation_manager.h"

namespace ws {

TStatisticsChartFlow tOperationManager::StatisticsChartFlow(TFileKind kind) {
    switch (kind) {
    case TFileKind::SDX:
    case TFileKind::STA:
    case TFileKind::STE:
    case TFileKind::STP:
    case TFileKind::STO:
    case TFileKind::FIT:
    case TFileKind::COR:
    case TFileKind::REA:
    case TFileKind::DAT: return TStatisticsChartFlow::PeriodicStatistics;
    case TFileKind::ODX: return TStatisticsChartFlow::OverlayStatistics;
    case TFileKind::ESX:
    case TFileKind::PSX:
    case TFileKind::MEX:
    case TFileKind::MPX: return TStatisticsChartFlow::EventStatistics;
    default: return TStatisticsChartFlow::None;
    }
}

} // namespace ws
