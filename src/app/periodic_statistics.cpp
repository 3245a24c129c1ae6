#include "app/periodic_statistics.h"

#include <algorithm>
#include <cstdio>

#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "charts/statistics_chart_data.h"
#include "charts/wavesifter_result_data.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/output_rollback.h"
#include "core/regional_settings.h"
#include "core/user_interface.h"
#include "operations/operation_time_statistics.h"
#include "operations/series_chart.h"
#include "statistics/memory_check.h"
#include "statistics/operation_statistics_files.h"
#include "statistics/statistics_file_writer.h"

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

namespace {

TPeriodicStatisticsResult WriteStatistics(const TPeriodicStatisticsRequest& request, const TOperationRunner& run) {
    if (request.Output.empty()) throw Error("No output file given (-o)");
    CheckOutputs({request.Chart}, {request.Output, request.Csv});
    CheckStop("arguments");
    ResultDataPtr document = OpenDocument(request.Chart, LoadFull, AnyKind, nullptr);
    const int32_t signals = SeriesCountOfDocument(*document);
    if (signals == 0) throw Error("Error: the chart offers no signal for statistics");
    if (request.SignalIndex < 0 || request.SignalIndex >= signals)
        throw Error("Signal index " + std::to_string(request.SignalIndex) + " is out of range: the chart has " +
                    std::to_string(signals) + " signal(s)");

    TOperationStatisticsFilesData input;
    TStatisticsInput& statistics = input.Statistics;
    statistics.PeriodType = request.Period.Type;
    statistics.PeriodValue = request.Period.Value;
    statistics.TimeWeighted = request.TimeWeighted;
    statistics.Interpolate = request.Interpolate;
    statistics.ShowEmptyPeriods = request.ShowEmptyPeriods;
    input.ShowResult = false;

    // Refused before the copy of the series and the periods' working memory are taken.
    const int32_t points = static_cast<const TSignalDocument&>(*document).PointArray(request.SignalIndex).Count();
    CheckMemoryNeed("the statistics", TStatisticsFileWriter::MemoryNeed(points, statistics.Options()),
                    AvailableMemoryBytes());
    statistics.Series = SeriesOfDocument(*document, request.SignalIndex);
    document.reset(); // the series is all the statistics need
    CheckStop("compute");

    // The periods go into temporary files as they are computed; the targets are replaced only at the
    // end, and a run that fails or is cancelled before that leaves them as they were.
    TStatisticsFileWriter writer(statistics, EmptyTimeStatisticsChart(statistics), request.Output, request.Csv);
    input.Writer = &writer;
    TPeriodicStatisticsResult out;
    const TOperationOutcome outcome = run(TOperationStatisticsFiles::Create, input);
    if (outcome.Kind == TOperationOutcomeKind::Cancelled) {
        out.Cancelled = true;
        return out;
    }
    writer.Prepare();
    // The last moment a stop still leaves everything as it was.
    CheckStop("commit");
    // A chart renamed into place by this run goes again when the CSV's rename fails.
    TOutputRollback rollback({request.Output, request.Csv});
    writer.Commit();
    rollback.Commit();
    out.PeriodCount = writer.PeriodCount();
    out.PeriodName = TTimeStatisticsFilter::PeriodName(request.Period.Value, request.Period.Type);
    return out;
}

} // namespace

TPeriodicStatisticsResult PeriodicStatisticsToChart(const TPeriodicStatisticsRequest& request,
                                                    const TOperationRunner& run) {
    try {
        return WriteStatistics(request, run);
    } catch (const eCancelled&) {
        // A stop at any stage before the commit: the temporary files are gone, the targets untouched.
        TPeriodicStatisticsResult cancelled;
        cancelled.Cancelled = true;
        return cancelled;
    }
}

} // namespace ws
