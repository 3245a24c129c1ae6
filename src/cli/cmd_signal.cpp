// wavesifter-cli signal DATFILE|PROJECT.SFP [-o OUT.SDX]: "DAT window to Signal chart" — the first
// signal of a logger file as a signal chart. From a project the chart is saved into the project.
#include <filesystem>
#include <iostream>
#include <memory>

#include "charts/document_factory.h"
#include "charts/signal_chart_data.h"
#include "charts/signal_document.h"
#include "charts/wavesifter_result_data.h"
#include "cli/cli_user_interface.h"
#include "cli/command.h"
#include "core/errors.h"
#include "operations/operation_extract.h"
#include "project/file_handler.h"
#include "project/save_into_project.h"
#include "project/single_file_project.h"

namespace ws::cli {

namespace {

namespace fs = std::filesystem;

struct SignalOptions {
    std::string input;
    std::string output;
    int signal = 0;
    bool progress = false;
};

// The logger data file of a single-file project.
int32_t LoggerFileIndex(const TWavesifterProject& project) {
    for (int32_t i = 0; i < project.FileCount(); ++i)
        if (KindOf(project.File(i)) == TFileKind::DAT) return i;
    throw Error("The project holds no logger data file");
}

// Runs the extraction of signal `index` over the whole signal; nullptr when cancelled.
std::unique_ptr<TWavesifterResultData> Extract(TSignalDocument& source, int index, bool progress) {
    TOperationExtractData input;
    input.Document = &source;
    input.SignalIndex = index;
    input.AskUser = false;
    TOperationOutcome outcome = RunCliOperation(TOperationExtract::Create, input, progress);
    if (outcome.Kind == TOperationOutcomeKind::Cancelled) return nullptr;
    return std::move(outcome.Result);
}

void CheckSignalIndex(const TSignalDocument& source, int index) {
    const int32_t signals = ExtractSignalCount(source);
    if (index < 0 || index >= signals)
        throw Error("Signal index " + std::to_string(index) + " is out of range: the file has " +
                    std::to_string(signals) + " signal(s)");
}

void RunSignal(const SignalOptions& o) {
    const fs::path input(o.input);
    const TFileKind kind = KindOf(input);
    TInterruptGuard interrupts;

    if (kind == TFileKind::SFP) {
        // The handler outlives the project: a project leaving tells the handler to forget it.
        tFileHandler handler;
        TProjectEnvironment env;
        env.FileHandler = &handler;
        TSingleFileProject project(env);
        project.Load(input);
        auto* source = dynamic_cast<TSignalDocument*>(project.OpenDocument(LoggerFileIndex(project), LoadFull));
        if (!source) throw Error("Invalid file type");
        CheckSignalIndex(*source, o.signal);
        std::unique_ptr<TWavesifterResultData> result = Extract(*source, o.signal, o.progress);
        if (!result) return ReportCancelled();
        auto& chart = static_cast<TSignalDocument&>(*result);
        const TSignalDefinition* def = chart.Definition(0);
        const std::string description = def && !def->Description.empty() ? def->Description : def ? def->GroupName() : "";
        if (!o.output.empty()) {
            // A chosen name still lands in the project's folder: the project lists its own files only.
            const fs::path name = fs::path(o.output).filename();
            if (KindOf(name) != TFileKind::SDX) throw Error("The signal chart must be named *.SDX");
            result->SetFileName(project.ProjectDirectory() / name);
            if (fs::exists(result->FileName())) throw Error("File already exists: " + result->FileName().string());
            result->SetDescription(description);
            result->Save();
            project.AddData(*result);
            handler.Adopt(std::move(result));
            project.Save();
            std::cout << "Wrote " << (project.ProjectDirectory() / name).string() << "\n";
        } else {
            TWavesifterResultData* kept = SaveIntoProject(std::move(result), description);
            if (kept) std::cout << "Wrote " << kept->FileName().string() << "\n";
        }
        SetExitCode(0);
        return;
    }

    if (o.output.empty()) throw Error("No output file given (-o)");
    ResultDataPtr document = OpenDocument(input, LoadFull, KindBit(TFileKind::DAT) | KindBit(TFileKind::SDX), nullptr);
    auto* source = dynamic_cast<TSignalDocument*>(document.get());
    if (!source) throw Error("Invalid file type");
    CheckSignalIndex(*source, o.signal);
    std::unique_ptr<TWavesifterResultData> result = Extract(*source, o.signal, o.progress);
    if (!result) return ReportCancelled();
    result->SetFileName(o.output);
    result->Save();
    std::cout << "Wrote " << static_cast<TSignalDocument&>(*result).PointCount(0) << " point(s) to " << o.output
              << "\n";
    SetExitCode(0);
}

const bool reg = RegisterCommand("signal", "DAT window to Signal chart: a logger file's signal as a signal chart (SDX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<SignalOptions>();
    sub.add_option("input", o->input, "DAT logger file or single-file project (SFP)")->required();
    sub.add_option("-o,--output", o->output, "Signal chart to write (with a project: its name in the project folder)");
    sub.add_option("--signal", o->signal, "Signal index (0 = first)");
    sub.add_flag("--progress", o->progress, "Show progress on stderr even when it is not a terminal");
    sub.callback([o] { RunSignal(*o); });
});

} // namespace

} // namespace ws::cli
