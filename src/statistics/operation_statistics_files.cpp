/*
 * Runs the file-writing statistics operation as three ordered steps over a caller-owned writer:
 * validation, computation, then chart writing and preparation.
 */
#include "statistics/operation_statistics_files.h"

#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "operations/operation_time_statistics.h"
#include "statistics/statistics_file_writer.h"

namespace ws {

std::unique_ptr<TWavesifterResultData> TOperationStatisticsFiles::Run(TOperationInput& in) {
    // Any other input type, or a missing writer, fails with "No data" before SetInput is called.
    auto* input = dynamic_cast<TOperationStatisticsFilesData*>(&in);
    if (!input || !input->Writer) throw Error("No data");
    SetInput(in);
    TStatisticsFileWriter& writer = *input->Writer;
    // Passes the writer's progress fractions on to the operation's status.
    auto fraction = [this](double f) { ReportFraction(f); };
    const TOperationStep steps[] = {
        {StepValidateInput,
         [&] {
             RequestUserInput();
             ValidateStatisticsInput(input->Statistics);
         }},
        {"Calculating Statistics", [&] { writer.Compute(fraction); }},
        {StepFinalizing,
         [&] {
             writer.WriteChart(fraction);
             writer.Prepare();
         }},
    };
    RunSteps(steps, 3);
    // No document is returned; the results are held by the writer.
    return nullptr;
}

} // namespace ws
