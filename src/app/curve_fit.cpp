/*
 * Runs "Regression Curve Fit" on one signal of a signal chart. The source is either the
 * workbench's open document or the chart file, loaded here. The signal index, point count and
 * memory need are checked before any work starts. CurveFitChart then builds the overlay chart and
 * fills out.Analysis, and the source's history plus one line naming the fit and its period are
 * added. The chart is saved to Output when one is named; otherwise it is returned in the result.
 */
#include "app/curve_fit.h"

#include "charts/document_factory.h"
#include "charts/overlay_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/user_interface.h"
#include "files/file_kind.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/wavesifter_project.h"
#include "statistics/memory_check.h"

namespace ws {

TCurveFitResult RunCurveFit(const TCurveFitRequest& request) {
    // A command run without a document has nowhere to put the chart, so it must name an output.
    if (!request.Document && request.Output.empty()) throw Error("No output file given (-o)");
    if (!request.Output.empty()) {
        if (KindOf(request.Output) != TFileKind::FIT) throw Error("The curve fit chart must be named *.FIT");
        CheckOutputs({request.Chart}, {request.Output});
    }
    ResultDataPtr holder;
    TSignalDocument* source = request.Document;
    // The loaded file is held in holder until the function returns, because source points into it.
    if (!source) {
        holder = OpenDocument(request.Chart, LoadFull, AnyKind, nullptr);
        source = dynamic_cast<TSignalDocument*>(holder.get());
        if (!source) throw Error("Invalid file type: " + request.Chart.string());
    }
    // An index is valid only if it has both a point array and a definition.
    const int32_t n = std::min(source->ArrayCount(), source->DefinitionCount());
    if (request.SignalIndex < 0 || request.SignalIndex >= n)
        throw Error("Signal index " + std::to_string(request.SignalIndex) + " is out of range: the chart has " +
                    std::to_string(n) + " signal(s)");
    const auto points = source->PointArray(request.SignalIndex).Points();
    if (points.empty()) throw Error("The signal has no points");
    // Refused before the working arrays and the chart's twenty series are taken.
    CheckMemoryNeed("the curve fit", CurveFitMemoryNeed(points.size()), AvailableMemoryBytes());

    TCurveFitSource fitSource;
    fitSource.Definition = source->Definition(request.SignalIndex);
    if (const TChartFileHeader* h = source->Header0()) fitSource.Recorder = h->Recorder;
    fitSource.Period = request.Period;
    TCurveFitResult out;
    out.Points = points.size();
    std::unique_ptr<TOverlayChartData> chart = CurveFitChart(points, fitSource, out.Analysis);
    // The chart takes the source's project and name token so the history and naming follow the
    // source.
    chart->SetProject(source->Project());
    if (source->HasFileName()) chart->SetNameToken(source->FileName());
    THistoryList& history = chart->OperationHistory();
    CopyHistory(history, source->OperationHistory());
    // A workbench document without a file name falls back to the stem of Chart.
    const std::string name = (source->HasFileName() ? source->FileName() : request.Chart).stem().string();
    AppendHistory(history, history::UnSaved, history::OPINFO,
                  "Regression Curve Fit: " + name + " (Period: " +
                      TTimeStatisticsFilter::PeriodName(request.Period.Value, request.Period.Type) + ")");
    if (!request.Output.empty()) {
        // CheckStop is the last chance to cancel, placed after all the computing and before
        // anything is written.
        CheckStop("commit");
        // The project link is dropped so Save writes to exactly request.Output.
        chart->SetProject(nullptr);
        chart->SetFileName(request.Output);
        chart->Save();
    } else {
        out.Chart = std::move(chart);
    }
    return out;
}

} // namespace ws
