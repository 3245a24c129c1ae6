#include "app/periodic_statistics.h"

#include <algorithm>
#include <cstdio>

#include "charts/document_factory.h"
#include "charts/statistics_chart_data.h"
#include "charts/wavesifter_result_data.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/output_rollback.h"
#include "core/regional_settings.h"
#include "operations/operation_time_statistics.h"
#include "operations/series_chart.h"

namespace ws {

std::string StatisticsCsv(const TStatisticsChartData& chart) {
    const int32_t signals = std::min(chart.DefinitionCount(), chart.ArrayCount());
    std::string out = "Period start";
    for (int32_t s = 0; s < signals; ++s) out += "," + chart.Definition(s)->Description;
    out += "\n";
    const int32_t rows = signals > 0 ? chart.PointCount(0) : 0;
    char buffer[32];
    for (int32_t r = 0; r < rows; ++r) {
        out += FormatIsoMs(chart.Point(0, r).Time);
        for (int32_t s = 0; s < signals; ++s) {
            const double v = r < chart.PointCount(s) ? chart.Point(s, r).Value : 0.0;
            std::snprintf(buffer, sizeof buffer, "%.17g", v);
            out += ',';
            out += buffer;
        }
        out += '\n';
    }
    return out;
}

TPeriodicStatisticsResult PeriodicStatisticsToChart(const TPeriodicStatisticsRequest& request,
                                                    const TOperationRunner& run) {
    if (request.Output.empty()) throw Error("No output file given (-o)");
    CheckOutputs({request.Chart}, {request.Output, request.Csv});
    ResultDataPtr document = OpenDocument(request.Chart, LoadFull, AnyKind, nullptr);
    const int32_t signals = SeriesCountOfDocument(*document);
    if (signals == 0) throw Error("Error: the chart offers no signal for statistics");
    if (request.SignalIndex < 0 || request.SignalIndex >= signals)
        throw Error("Signal index " + std::to_string(request.SignalIndex) + " is out of range: the chart has " +
                    std::to_string(signals) + " signal(s)");

    TOperationTimeStatisticsData input;
    input.Statistics.Series = SeriesOfDocument(*document, request.SignalIndex);
    input.Statistics.PeriodType = request.Period.Type;
    input.Statistics.PeriodValue = request.Period.Value;
    input.Statistics.TimeWeighted = request.TimeWeighted;
    input.Statistics.Interpolate = request.Interpolate;
    input.Statistics.ShowEmptyPeriods = request.ShowEmptyPeriods;
    input.ShowResult = false;

    TPeriodicStatisticsResult out;
    TOperationOutcome outcome = run(TOperationTimeStatistics::Create, input);
    if (outcome.Kind == TOperationOutcomeKind::Cancelled || !outcome.Result) {
        out.Cancelled = true;
        return out;
    }
    auto& chart = static_cast<TStatisticsChartData&>(*outcome.Result);
    // Both files are made in memory first, then each is written whole or not at all.
    const std::string csv = request.Csv.empty() ? std::string() : StatisticsCsv(chart);
    // A chart written by this run goes again when the CSV fails.
    TOutputRollback rollback({request.Output, request.Csv});
    chart.SetFileName(request.Output);
    chart.Save();
    if (!request.Csv.empty()) WriteFileAtomic(request.Csv, csv);
    rollback.Commit();
    out.PeriodCount = chart.ArrayCount() ? chart.PointCount(0) : 0;
    out.PeriodName = TTimeStatisticsFilter::PeriodName(request.Period.Value, request.Period.Type);
    return out;
}

} // namespace ws
