#include "app/signal_chart.h"

#include <memory>

#include "app/headless_user_interface.h"
#include "charts/document_factory.h"
#include "charts/signal_document.h"
#include "charts/wavesifter_result_data.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/output_paths.h"
#include "operations/operation_extract.h"
#include "project/file_handler.h"
#include "project/save_into_project.h"
#include "project/single_file_project.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// The logger data file of a single-file project.
int32_t LoggerFileIndex(const TWavesifterProject& project) {
    for (int32_t i = 0; i < project.FileCount(); ++i)
        if (KindOf(project.File(i)) == TFileKind::DAT) return i;
    throw Error("The project holds no logger data file");
}

// The extraction of the requested signal over the whole signal of a logger data or signal chart
// document; nullptr when cancelled.
std::unique_ptr<TWavesifterResultData> Extract(TWavesifterResultData* document, int32_t index,
                                               const TOperationRunner& run) {
    auto* source = dynamic_cast<TSignalDocument*>(document);
    if (!source) throw Error("Invalid file type");
    const int32_t signals = ExtractSignalCount(*source);
    if (index < 0 || index >= signals)
        throw Error("Signal index " + std::to_string(index) + " is out of range: the file has " +
                    std::to_string(signals) + " signal(s)");
    TOperationExtractData input;
    input.Document = source;
    input.SignalIndex = index;
    input.AskUser = false;
    input.ShowResult = false;
    TOperationOutcome outcome = run(TOperationExtract::Create, input);
    if (outcome.Kind == TOperationOutcomeKind::Cancelled) return nullptr;
    return std::move(outcome.Result);
}

TSignalChartResult IntoProject(const TSignalChartRequest& request, const TOperationRunner& run) {
    TSignalChartResult out;
    out.IntoProject = true;
    // The handler outlives the project: a project leaving tells the handler to forget it.
    tFileHandler handler;
    THeadlessUserInterface ui;  // the project's warnings go to stderr
    TProjectEnvironment env;
    env.FileHandler = &handler;
    env.UserInterface = &ui;
    TSingleFileProject project(env);
    project.Load(request.Input);
    std::unique_ptr<TWavesifterResultData> result =
        Extract(project.OpenDocument(LoggerFileIndex(project), LoadFull), request.SignalIndex, run);
    if (!result) {
        out.Cancelled = true;
        return out;
    }
    auto& chart = static_cast<TSignalDocument&>(*result);
    out.PointCount = chart.PointCount(0);
    const TSignalDefinition* def = chart.Definition(0);
    const std::string description = def && !def->Description.empty() ? def->Description : def ? def->GroupName() : "";
    if (request.Output.empty()) {
        // A project file that cannot be written is an error (the chart is not kept then).
        TWavesifterResultData* kept = SaveIntoProject(std::move(result), description);
        if (kept && !result) out.File = kept->FileName();
        return out;
    }
    // A chosen name still lands in the project's folder: the project lists its own files only.
    const fs::path name = request.Output.filename();
    if (KindOf(name) != TFileKind::SDX) throw Error("The signal chart must be named *.SDX");
    result->SetFileName(project.ProjectDirectory() / name);
    // Under the project's lock: of two runs writing one name, the second finds the first one's file.
    TFileLock lock(project.FileName());
    if (fs::exists(result->FileName())) throw Error("File already exists: " + result->FileName().string());
    result->SetDescription(description);
    result->Save();
    project.AddData(*result);
    try {
        project.Save();
    } catch (const std::exception&) {
        ForgetUnlistedChart(project, result->FileName());
        throw;
    }
    handler.Adopt(std::move(result));
    out.File = project.ProjectDirectory() / name;
    return out;
}

} // namespace

TSignalChartResult SignalChartFromLoggerFile(const TSignalChartRequest& request, const TOperationRunner& run) {
    if (KindOf(request.Input) == TFileKind::SFP) return IntoProject(request, run);

    if (request.Output.empty()) throw Error("No output file given (-o)");
    CheckOutputs({request.Input}, {request.Output});
    TSignalChartResult out;
    ResultDataPtr document =
        OpenDocument(request.Input, LoadFull, KindBit(TFileKind::DAT) | KindBit(TFileKind::SDX), nullptr);
    std::unique_ptr<TWavesifterResultData> result = Extract(document.get(), request.SignalIndex, run);
    if (!result) {
        out.Cancelled = true;
        return out;
    }
    result->SetFileName(request.Output);
    result->Save();
    out.File = request.Output;
    out.PointCount = static_cast<TSignalDocument&>(*result).PointCount(0);
    return out;
}

} // namespace ws
