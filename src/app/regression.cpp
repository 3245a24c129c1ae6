/*
 * Runs a regression between two signals as a series of steps held in TRegressionRun. Validate
 * settles the project, opens or borrows the two signal documents, and checks the signal indexes
 * and the memory. Initialize aligns the signals on their shared time stamps and cuts them into
 * periods. Calculate regresses each period and builds the chart and the coefficient text, and
 * AppendHistory records the sources' history. Finish writes the chart and R<n>.txt together under
 * one rollback, or hands them back. Each step reads members set by the steps before it, so they
 * must run in the order RunRegression uses.
 */
#include "app/regression.h"

#include "app/loaded_project.h"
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

// Casts the generic document to a signal document; a document of another kind, or one without any
// signal definitions, is refused with the chart's file name.
TSignalDocument& AsSignalDocument(TWavesifterResultData& document, const std::filesystem::path& name) {
    auto* signals = dynamic_cast<TSignalDocument*>(&document);
    if (!signals || signals->DefinitionCount() == 0)
        throw Error("The chart " + name.filename().string() + " holds no signals");
    return *signals;
}

// The usable count is the smaller of the point-array count and the definition count, so an index
// must fit both; e.g. 3 arrays and 2 definitions allow only 0 and 1.
void CheckSignalIndex(const TSignalDocument& document, int32_t index, const std::filesystem::path& name) {
    const int32_t n = std::min(document.ArrayCount(), document.DefinitionCount());
    if (index < 0 || index >= n)
        throw Error("Signal index " + std::to_string(index) + " is out of range: the chart " +
                    name.filename().string() + " has " + std::to_string(n) + " signal(s)");
}

// Name for the history entry: the open document's own file stem, or the stem of the request's path
// when the document has no file name.
std::string DisplayName(const TSignalDocument& d, const std::filesystem::path& fallback) {
    return d.HasFileName() ? d.FileName().stem().string() : fallback.stem().string();
}

} // namespace

// Counts up from R1.txt and returns the first candidate with nothing at that path; symlink_status
// looks at a link itself, so a dangling link still counts as taken. The loop has no upper bound.
std::filesystem::path NextCoefficientFile(const std::filesystem::path& folder) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = folder / ("R" + std::to_string(n) + ".txt");
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return candidate;
    }
}

namespace {

// Lists file in the project and saves it; a failed save takes the entry off again.
void ListInProject(TWavesifterProject& project, const std::filesystem::path& file) {
    const std::filesystem::path listed = std::filesystem::absolute(file).lexically_normal();
    // Comparing the count before and after AddExternal tells whether an entry was actually added;
    // only a new entry leads to a save.
    const int32_t before = project.ExternalCount();
    project.AddExternal(listed, false);
    if (project.ExternalCount() == before) return;  // listed by an earlier run
    try {
        project.Save();
    } catch (...) {
        // Taking the new entry off again before rethrowing leaves the in-memory project listing as
        // it was before the call.
        project.RemoveExternal(listed);
        throw;
    }
    // The view is refreshed only after a successful save, and only when the environment supplies a
    // callback.
    if (const auto& refresh = project.Environment().RefreshProjectView) refresh();
}

} // namespace

std::filesystem::path WriteCoefficientFile(const std::string& text, const std::filesystem::path& folder,
                                           TWavesifterProject* project) {
    const std::filesystem::path file = NextCoefficientFile(folder);
    // The rollback is given the new file before it is written, so a throw from the write or from
    // the project listing removes it again; Commit keeps it.
    TOutputRollback rollback({file});
    WriteFileAtomic(file, text);
    if (project != nullptr) ListInProject(*project, file);
    rollback.Commit();
    return file;
}

std::string RegressionSkipsText(const TRegressionSkips& skips) {
    // Empty when nothing was skipped; otherwise one sentence with all four counts, zeros included,
    // e.g. "2 power, 0 exponential A, ...".
    if (skips.Total() == 0) return {};
    return "Models skipped: " + std::to_string(skips.Power) + " power, " + std::to_string(skips.ExponentialA) +
           " exponential A, " + std::to_string(skips.ExponentialB) + " exponential B (values not positive), " +
           std::to_string(skips.Overflow) + " with values beyond the number range";
}

TRegressionRun::TRegressionRun(const TRegressionRequest& request) : request_(request) {}
TRegressionRun::~TRegressionRun() = default;

void TRegressionRun::Validate() {
    const TRegressionRequest& request = request_;
    // With both documents given, the chart paths are not read and an output is optional; otherwise
    // an output is required. Any output given must be an REA file distinct from both input charts.
    const bool open = request.DocumentA && request.DocumentB;
    if (!open && request.Output.empty()) throw Error("No output file given (-o)");
    if (!request.Output.empty()) {
        if (KindOf(request.Output) != TFileKind::REA) throw Error("The regression chart must be named *.REA");
        CheckOutputs({request.ChartA, request.ChartB}, {request.Output});
    }
    // A project passed in the request wins; otherwise a project file is loaded and owned by the
    // run, so project_ stays valid until Finish.
    project_ = request.Project;
    if (project_ == nullptr && !request.ProjectFile.empty()) {
        loadedProject_ = std::make_unique<TLoadedProject>(request.ProjectFile);
        project_ = loadedProject_->project.get();
    }

    a_ = request.DocumentA;
    b_ = request.DocumentB;
    if (!open) {
        loadedA_ = OpenDocument(request.ChartA, LoadFull, AnyKind, nullptr);
        a_ = &AsSignalDocument(*loadedA_, request.ChartA);
        // When both paths name the same file, it is opened once and both signals come from that
        // one document.
        if (SameFile(request.ChartA, request.ChartB)) {
            b_ = a_;
        } else {
            loadedB_ = OpenDocument(request.ChartB, LoadFull, AnyKind, nullptr);
            b_ = &AsSignalDocument(*loadedB_, request.ChartB);
        }
    }
    CheckSignalIndex(*a_, request.SignalA, request.ChartA);
    CheckSignalIndex(*b_, request.SignalB, request.ChartB);
    // The two signals' point counts before alignment are added for the memory estimate; e.g. 1000
    // and 1500 points give 2500.
    const uint64_t points = a_->PointArray(request.SignalA).Points().size() + b_->PointArray(request.SignalB).Points().size();
    // Refused before the aligned arrays and the chart's series are taken.
    CheckMemoryNeed("the regression", RegressionMemoryNeed(points), AvailableMemoryBytes());
}

void TRegressionRun::Initialize() {
    CheckStop("compute");
    aligned_ = AlignSignals(a_->PointArray(request_.SignalA).Points(), b_->PointArray(request_.SignalB).Points());
    // An empty intersection is refused here, so Calculate never regresses zero aligned points.
    if (aligned_.Count() == 0) throw Error("The two signals have no time stamps in common");
    periods_ = CutIntoPeriods(aligned_.Times, request_.Period);
}

void TRegressionRun::Calculate() {
    result_.AlignedPoints = aligned_.Count();
    // The progress window follows the periods (and a cancel there stops the run).
    result_.Analysis = RegressPeriods(aligned_, periods_, [](double done) { ReportProgress(done); });

    TRegressionChartSource source;
    source.A = a_->Definition(request_.SignalA);
    source.B = b_->Definition(request_.SignalB);
    // Recorder names are copied only from a document that has a first header; otherwise the source
    // keeps its default values.
    if (const TChartFileHeader* h = a_->Header0()) source.RecorderA = h->Recorder;
    if (const TChartFileHeader* h = b_->Header0()) source.RecorderB = h->Recorder;
    source.Period = request_.Period;
    chart_ = MakeRegressionChart(aligned_, result_.Analysis, source);
    // The chart takes over A's project and, when A has a file name, uses it as the name token.
    chart_->SetProject(a_->Project());
    if (a_->HasFileName()) chart_->SetNameToken(a_->FileName());
    result_.CoefficientText = RegressionCoefficientText(result_.Analysis);
}

void TRegressionRun::AppendHistory() {
    THistoryList& history = chart_->OperationHistory();
    // A's history is copied before B's, and the run's own unsaved entry is appended last.
    CopyHistory(history, a_->OperationHistory());
    CopyHistory(history, b_->OperationHistory());
    ws::AppendHistory(history, history::UnSaved, history::OPINFO,
                      "Regression Analysis: " + DisplayName(*a_, request_.ChartA) + " - " +
                          DisplayName(*b_, request_.ChartB) + " (Period: " +
                          TTimeStatisticsFilter::PeriodName(request_.Period.Value, request_.Period.Type) + ")");
}

// Folder order: CoefficientFolder, then the project's directory, then the output's parent, then
// "."; e.g. no folder, no project and output "out.REA" give an empty parent, so ".".
TRegressionResult TRegressionRun::Finish() {
    const TRegressionRequest& request = request_;
    std::filesystem::path folder = request.CoefficientFolder;
    if (folder.empty() && project_ != nullptr) folder = project_->ProjectDirectory();
    if (folder.empty()) folder = request.Output.empty() ? std::filesystem::path(".") : request.Output.parent_path();
    if (folder.empty()) folder = ".";
    TRegressionResult out = std::move(result_);
    out.CoefficientFile = NextCoefficientFile(folder);
    // Without writing, CoefficientFile is only the name that is free now, and the chart is handed
    // back without touching the disk.
    if (!request.WriteCoefficientFile) {
        out.Chart = std::move(chart_);
        return out;
    }
    // Writability and a stop request are checked before anything is written, so a refusal here
    // leaves no files behind.
    CheckOutputWritable(out.CoefficientFile);
    CheckStop("commit");

    // Written last, and only when everything before went well; a chart this run created goes again
    // when the coefficient file cannot be written or listed.
    TOutputRollback rollback({request.Output, out.CoefficientFile});
    if (!request.Output.empty()) {
        // The chart is detached from the project before it is saved under the output name.
        chart_->SetProject(nullptr);
        chart_->SetFileName(request.Output);
        chart_->Save();
    }
    WriteFileAtomic(out.CoefficientFile, out.CoefficientText);
    // A failed project save takes the entry off and rethrows, and the rollback then removes both
    // the saved chart and the coefficient file.
    if (project_ != nullptr) ListInProject(*project_, out.CoefficientFile);
    rollback.Commit();
    // A chart already saved to Output is not returned; only a run without an output hands the
    // chart back.
    if (request.Output.empty()) out.Chart = std::move(chart_);
    return out;
}

TRegressionResult RunRegression(const TRegressionRequest& request) {
    TRegressionRun run(request);
    run.Validate();
    run.Initialize();
    run.Calculate();
    run.AppendHistory();
    return run.Finish();
}

} // namespace ws
