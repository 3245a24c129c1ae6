#include <gtest/gtest.h>

#include "app/operation_manager.h"

using namespace ws;

TEST(tOperationManager, StatisticsChartFlowByKind) {
    using F = TStatisticsChartFlow;
    // Kind codes 0..25 in order: SFP SDX ESX ODX PSX STA MEX MPX STE STP STO FIT COR REA DAT TSD ... INVALID.
    const F expected[FileKindCount] = {
        F::None,               F::PeriodicStatistics, F::EventStatistics,    F::OverlayStatistics,
        F::EventStatistics,    F::PeriodicStatistics, F::EventStatistics,    F::EventStatistics,
        F::PeriodicStatistics, F::PeriodicStatistics, F::PeriodicStatistics, F::PeriodicStatistics,
        F::PeriodicStatistics, F::PeriodicStatistics, F::PeriodicStatistics, F::None,
        F::None,               F::None,               F::None,               F::None,
        F::None,               F::None,               F::None,               F::None,
        F::None,               F::None};
    for (int code = 0; code < FileKindCount; ++code)
        EXPECT_EQ(tOperationManager::StatisticsChartFlow(KindFromCode(code)), expected[code]) << KindCodeWord(code);
}
