#pragma once
// Time-averaging statistics straight into files, for the command line: the periods are computed and
// written as they come instead of being collected into a chart in memory.
#include <memory>
#include <string>

#include "operations/operation.h"
#include "operations/time_statistics_filter.h"

namespace ws {

class TStatisticsFileWriter;

struct TOperationStatisticsFilesData : TOperationInput {
    TStatisticsInput Statistics;
    TStatisticsFileWriter* Writer = nullptr; // owned by the caller, who commits it after the run
    TOperationStatisticsFilesData() { AskUser = false; }
};

// "Time-Averaging Statistics": "Validate Input Data", "Calculating Statistics" (the CSV rows written,
// the chart's values spooled), "Finalizing Result" (the chart written). Returns no document.
class TOperationStatisticsFiles : public TOperation {
public:
    using TOperation::TOperation;
    std::string Name() const override { return "Time-Averaging Statistics"; }
    std::unique_ptr<TWavesifterResultData> Run(TOperationInput& input) override;

    static std::unique_ptr<TOperation> Create(TFunctionStatus& status) {
        return std::make_unique<TOperationStatisticsFiles>(status);
    }
};

} // namespace ws
