#pragma once
// Time-averaging statistics as a chart: the fifteen result series of a signal's periods become a
// statistics chart (STA). Runs as an operation so that long runs report progress and can be cancelled.
#include <functional>
#include <memory>
#include <string>

#include "operations/operation.h"
#include "operations/time_statistics_filter.h"

namespace ws {

class TStatisticsChartData;
class TWavesifterProject;

// The statistics chart of the input's series: one signal per result series, the period kept in the
// chart, named and described after the series. progress receives the fraction done (0..1) now and then
// and may raise to stop. ws::Error "Error" without a series.
std::unique_ptr<TStatisticsChartData> CreateTimeStatisticsChart(const TStatisticsInput& input,
                                                                const std::function<void(double)>& progress = {});

// ws::Error unless the input names a series and a period this program computes and a chart can hold.
void ValidateStatisticsInput(const TStatisticsInput& input);

// The project keeps the last statistics settings for "Use project"; saved when it has a file (a project
// that cannot be saved keeps them for this session).
void RememberStatisticsSettings(TWavesifterProject& project, const TStatisticsInput& input);
// Applies the project's last statistics settings; false (input unchanged) when none are stored.
bool ApplyProjectStatisticsSettings(const TWavesifterProject& project, TStatisticsInput& input);

struct TOperationTimeStatisticsData : TOperationInput {
    TStatisticsInput Statistics;
    TOperationTimeStatisticsData() { AskUser = false; }
};

// "Time-Averaging Statistics": "Validate Input Data", "Calculating Statistics", "Finalizing Result".
// The parameters come from the statistics dialog before the run; the project's settings are
// remembered on the user-interface thread.
class TOperationTimeStatistics : public TOperation {
public:
    using TOperation::TOperation;
    std::string Name() const override { return "Time-Averaging Statistics"; }
    std::unique_ptr<TWavesifterResultData> Run(TOperationInput& input) override;

    static std::unique_ptr<TOperation> Create(TFunctionStatus& status) {
        return std::make_unique<TOperationTimeStatistics>(status);
    }
};

} // namespace ws
