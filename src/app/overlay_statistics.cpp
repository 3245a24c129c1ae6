/*
 * Computes per-time-stamp statistics across overlay chart signals of one unit and writes them as
 * an STO chart, optionally with CSV. The request's outputs are checked first, then the overlay is
 * loaded, the included signals chosen and their point spans and overall time span gathered. One
 * output signal is built per OverlayStatisticsLayout code, MergeOverlayStatistics fills them row
 * by row through a callback, a history entry records origin and window, and both files are written
 * under a rollback.
 */
#include "app/overlay_statistics.h"

#include <algorithm>
#include <limits>

#include "app/periodic_statistics.h"
#include "charts/document_factory.h"
#include "charts/overlay_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "core/atomic_file.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/output_rollback.h"
#include "model/signal_definition_manager.h"
#include "numerics/statistics_util.h"
#include "statistics/overlay_statistics.h"
#include "statistics/statistics_history.h"

namespace ws {

namespace {

// One unit: the same group and unit name (symbols may repeat across groups).
bool SameUnit(const TSignalDefinition& a, const TSignalDefinition& b) {
    // Both the group name and the unit name must match; comparing units alone could join signals
    // from different groups.
    return a.GroupName() == b.GroupName() && a.UnitName() == b.UnitName();
}

} // namespace

TOverlayStatisticsResult OverlayStatisticsToChart(const TOverlayStatisticsRequest& request) {
    // Output paths are validated before the chart is opened, so a bad request reads no file.
    if (request.Output.empty()) throw Error("No output file given (-o)");
    CheckOutputs({request.Chart}, {request.Output, request.Csv});
    ResultDataPtr document = OpenDocument(request.Chart, LoadFull, AnyKind, nullptr);
    const auto* overlay = dynamic_cast<const TOverlayChartData*>(document.get());
    if (!overlay || overlay->DefinitionCount() == 0)
        throw Error("The chart " + request.Chart.filename().string() + " is no overlay chart with signals");
    // n is the smaller count, so every index below it has both a definition and a point array.
    const int32_t n = std::min(overlay->ArrayCount(), overlay->DefinitionCount());
    std::vector<int32_t> included = request.Signals;
    // By default every signal whose unit matches signal 0 is taken in index order, signal 0
    // included.
    if (included.empty()) {
        for (int32_t i = 0; i < n; ++i)
            if (SameUnit(*overlay->Definition(i), *overlay->Definition(0))) included.push_back(i);
    }
    for (int32_t i : included) {
        if (i < 0 || i >= n)
            throw Error("Signal index " + std::to_string(i) + " is out of range: the chart has " + std::to_string(n) +
                        " signal(s)");
        // Every index is compared with the first included one, whose definition becomes the
        // parameter for units, decimals and history.
        if (!SameUnit(*overlay->Definition(i), *overlay->Definition(included[0])))
            throw Error("Signal " + std::to_string(i) + " has another unit than signal " + std::to_string(included[0]) +
                        ": overlay statistics need signals of one unit");
    }
    const TSignalDefinition& parameter = *overlay->Definition(included[0]);

    std::vector<std::span<const SignalPoint>> points;
    // Empty signals are skipped; when all are empty and no From or To is given, from stays
    // +infinity and to -infinity.
    double first = std::numeric_limits<double>::infinity(), last = -first;
    for (int32_t i : included) {
        points.push_back(overlay->PointArray(i).Points());
        if (!points.back().empty()) {
            first = std::min(first, points.back().front().Time);
            last = std::max(last, points.back().back().Time);
        }
    }
    const double from = request.From.value_or(first), to = request.To.value_or(last);

    tSignalDefinitionManager& catalogue = SignalDefinitionManager();
    auto chart = std::make_unique<TStatisticsChartData>(TFileKind::STO);
    const int32_t d = parameter.Decimals;
    // Output signal k follows layout position k, matching row.Values[k]. Points use the
    // point-count unit with 0 decimals; Kurtosis and Skewness carry no unit; RSD is percent;
    // Variance takes the unit squared; Mean, Median, Middle and RSD get at least 2 decimals, so a
    // 0-decimal parameter gives 2. Unitless outputs drop Inverted; other kinds keep the
    // parameter's unit and decimals.
    for (int32_t code : OverlayStatisticsLayout) {
        auto def = std::make_unique<TSignalDefinition>(parameter.Unit);
        def->Inverted = parameter.Inverted;
        int32_t decimals = d;
        switch (static_cast<TStatisticKind>(code)) {
        case TStatisticKind::Points: def->Unit = catalogue.PointCountUnit(), decimals = 0, def->Inverted = false; break;
        case TStatisticKind::Kurtosis:
        case TStatisticKind::Skewness: def->Unit = catalogue.NoUnit(), def->Inverted = false; break;
        case TStatisticKind::RSD: def->Unit = catalogue.PercentUnit(), def->Inverted = false, decimals = std::max(d, 2); break;
        case TStatisticKind::Variance: def->Unit = catalogue.ProductUnit(parameter.Unit, parameter.Unit); break;
        case TStatisticKind::Mean:
        case TStatisticKind::Median:
        case TStatisticKind::Middle: decimals = std::max(d, 2); break;
        default: break;
        }
        def->Description = StatisticName(code);
        def->SetDecimals(decimals);
        chart->AddSignal(std::move(def));
    }
    // The first included signal's header gives the recorder and the date the history names.
    const TChartFileHeader* sourceHeader = overlay->Header(included[0]) ? overlay->Header(included[0]) : overlay->Header0();
    TChartFileHeader* header = chart->AddEmptyHeader();
    header->Created = Now();
    if (sourceHeader) header->Recorder = sourceHeader->Recorder;
    chart->SetPeriod(static_cast<TPeriodUnit>(0), 1);
    chart->SetDataDescription("Overlay stat");
    chart->SetDescription(overlay->Description());
    int32_t number = 0;
    // Rows are numbered from 1, and each statistic signal gets one point per row at the row's
    // time.
    MergeOverlayStatistics(points, from, to, request.Interpolate, [&](const TOverlayStatisticsRow& row) {
        ++number;
        for (size_t k = 0; k < OverlayStatisticsLayout.size(); ++k)
            chart->AppendPoint(static_cast<int32_t>(k), number, row.Time, row.Values[k]);
    });
    int64_t total = 0;
    // The history's point total counts each included signal's points inside [from, to], not the
    // output rows.
    for (const auto& p : points) total += static_cast<int64_t>(OverlayWindow(p, from, to).size());
    TOverlayStatisticsHistory history;
    history.Origin = document->ShortFileName();
    history.Parameter = parameter.GroupName();
    history.Unit = parameter.UnitName();
    // The history date comes from the source header when present, else the new header's creation
    // time.
    history.Created = sourceHeader ? sourceHeader->Created : header->Created;
    history.From = from;
    history.To = to;
    history.Points = total;
    AppendOverlayStatisticsHistory(*chart, *document, history);
    // The source document is released only after the history, which reads it, is appended.
    document.reset();

    // If Save or the CSV write throws, Commit is not reached and the rollback covers both paths.
    TOutputRollback rollback({request.Output, request.Csv});
    chart->SetFileName(request.Output);
    chart->Save();
    if (!request.Csv.empty()) WriteFileAtomic(request.Csv, StatisticsCsv(*chart));
    rollback.Commit();
    TOverlayStatisticsResult result;
    result.Rows = number;
    result.Signals = static_cast<int32_t>(included.size());
    return result;
}

} // namespace ws
