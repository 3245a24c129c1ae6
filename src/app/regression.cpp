#include "app/regression.h"

#include "charts/document_factory.h"
#include "charts/overlay_chart_data.h"
#include "charts/signal_document.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/output_rollback.h"
#include "core/user_interface.h"
#include "files/file_kind.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/wavesifter_project.h"
#include "statistics/memory_check.h"

namespace ws {

namespace {

TSignalDocument& AsSignalDocument(TWavesifterResultData& document, const std::filesystem::path& name) {
    auto* signals = dynamic_cast<TSignalDocument*>(&document);
    if (!signals || signals->DefinitionCount() == 0)
        throw Error("The chart " + name.filename().string() + " holds no signals");
    return *signals;
}

void CheckSignalIndex(const TSignalDocument& document, int32_t index, const std::filesystem::path& name) {
    const int32_t n = std::min(document.ArrayCount(), document.DefinitionCount());
    if (index < 0 || index >= n)
        throw Error("Signal index " + std::to_string(index) + " is out of range: the chart " +
                    name.filename().string() + " has " + std::to_string(n) + " signal(s)");
}

std::string DisplayName(const TSignalDocument& d, const std::filesystem::path& fallback) {
    return d.HasFileName() ? d.FileName().stem().string() : fallback.stem().string();
}

} // namespace

std::filesystem::path NextCoefficientFile(const std::filesystem::path& folder) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = folder / ("R" + std::to_string(n) + ".txt");
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
    }
}

TRegressionResult RunRegression(const TRegressionRequest& request) {
    const bool open = request.DocumentA && request.DocumentB;
    if (!open && request.Output.empty()) throw Error("No output file given (-o)");
    if (!request.Output.empty()) {
        if (KindOf(request.Output) != TFileKind::REA) throw Error("The regression chart must be named *.REA");
        CheckOutputs({request.ChartA, request.ChartB}, {request.Output});
    }

    ResultDataPtr loadedA, loadedB;
    TSignalDocument* a = request.DocumentA;
    TSignalDocument* b = request.DocumentB;
    if (!open) {
        loadedA = OpenDocument(request.ChartA, LoadFull, AnyKind, nullptr);
        a = &AsSignalDocument(*loadedA, request.ChartA);
        if (SameFile(request.ChartA, request.ChartB)) {
            b = a;
        } else {
            loadedB = OpenDocument(request.ChartB, LoadFull, AnyKind, nullptr);
            b = &AsSignalDocument(*loadedB, request.ChartB);
        }
    }
    CheckSignalIndex(*a, request.SignalA, request.ChartA);
    CheckSignalIndex(*b, request.SignalB, request.ChartB);
    const auto pointsA = a->PointArray(request.SignalA).Points();
    const auto pointsB = b->PointArray(request.SignalB).Points();
    // Refused before the aligned arrays and the chart's series are taken.
    CheckMemoryNeed("the regression", RegressionMemoryNeed(pointsA.size() + pointsB.size()), AvailableMemoryBytes());

    CheckStop("compute");
    const TAlignedSeries aligned = AlignSignals(pointsA, pointsB);
    if (aligned.Count() == 0) throw Error("The two signals have no time stamps in common");
    const std::vector<TIndexPeriod> periods = CutIntoPeriods(aligned.Times, request.Period);

    TRegressionResult out;
    out.AlignedPoints = aligned.Count();
    out.Analysis = RegressPeriods(aligned, periods);

    TRegressionChartSource source;
    source.A = a->Definition(request.SignalA);
    source.B = b->Definition(request.SignalB);
    if (const TChartFileHeader* h = a->Header0()) source.RecorderA = h->Recorder;
    if (const TChartFileHeader* h = b->Header0()) source.RecorderB = h->Recorder;
    source.Period = request.Period;
    std::unique_ptr<TOverlayChartData> chart = MakeRegressionChart(aligned, out.Analysis, source);
    chart->SetProject(a->Project());
    if (a->HasFileName()) chart->SetNameToken(a->FileName());
    THistoryList& history = chart->OperationHistory();
    CopyHistory(history, a->OperationHistory());
    CopyHistory(history, b->OperationHistory());
    AppendHistory(history, history::UnSaved, history::OPINFO,
                  "Regression Analysis: " + DisplayName(*a, request.ChartA) + " - " + DisplayName(*b, request.ChartB) +
                      " (Period: " + TTimeStatisticsFilter::PeriodName(request.Period.Value, request.Period.Type) + ")");

    std::filesystem::path folder = request.CoefficientFolder;
    if (folder.empty()) folder = request.Output.empty() ? std::filesystem::path(".") : request.Output.parent_path();
    if (folder.empty()) folder = ".";
    out.CoefficientText = RegressionCoefficientText(out.Analysis);
    out.CoefficientFile = NextCoefficientFile(folder);
    if (!request.WriteCoefficientFile) {
        out.Chart = std::move(chart);
        return out;
    }
    CheckOutputWritable(out.CoefficientFile);
    CheckStop("commit");

    // Written last, and only when everything before went well; a chart this run created goes again
    // when the coefficient file cannot be written.
    TOutputRollback rollback({request.Output, out.CoefficientFile});
    if (!request.Output.empty()) {
        chart->SetProject(nullptr);
        chart->SetFileName(request.Output);
        chart->Save();
    }
    WriteFileAtomic(out.CoefficientFile, out.CoefficientText);
    rollback.Commit();
    if (request.Output.empty()) out.Chart = std::move(chart);
    return out;
}

} // namespace ws
