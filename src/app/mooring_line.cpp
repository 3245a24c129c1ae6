/*
 * Builds, reads and measures mooring-line charts. ListMooringRecorders finds at most one
 * depth/tilt logger per project or member. CreateMooringLineChart matches the requested loggers to
 * those recorders by name, builds an overlay chart from them, and either saves it or hands it
 * back. MooringShapeOfChart opens such a chart, adds its derived signals, picks an instant from
 * their times and computes the line's shape there. TiltAnglesOfChart reads pitch and roll from
 * three adjacent tilt channels and can write them as CSV.
 */
#include "app/mooring_line.h"

#include <algorithm>
#include <cstdio>

#include "app/command_projects.h"
#include "charts/dat_chart_document.h"
#include "charts/document_factory.h"
#include "core/atomic_file.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/output_rollback.h"
#include "core/regional_settings.h"
#include "field/mooring_line_chart.h"
#include "project/multi_file_project.h"
#include "project/single_file_project.h"

namespace ws {

namespace {

constexpr const char* NoLoggerMessage = "No DAT file in this project matches a Depth/Tilt logger!";

// A project without a name is called by its file's stem, e.g. a project file Buoy1.SFP with an
// empty Name gives "Buoy1".
std::string ProjectName(const TWavesifterProject& project) {
    return project.Name.empty() ? project.FileName().stem().string() : project.Name;
}

// The project's first data document when it is a depth/tilt logger.
TSignalDocument* FirstLoggerData(TWavesifterProject& project) {
    // Only the first logger file counts: once it has been tried the loop returns, found or not, so
    // later logger files are never opened.
    for (int32_t i = 0; i < project.FileCount(); ++i) {
        if (!IsLoggerFile(project.File(i))) continue;
        // An open that throws is swallowed here, so one unreadable member leaves the other members
        // on the list.
        try {
            auto* data = dynamic_cast<TSignalDocument*>(project.OpenDocument(i, LoadFull));
            if (data && IsMooringLogger(*data)) return data;
        } catch (const std::exception&) {
            // A data file that cannot be read is no logger of the list.
        }
        return nullptr;
    }
    return nullptr;
}

} // namespace

std::vector<TMooringRecorder> ListMooringRecorders(TWavesifterProject& project) {
    std::vector<TMooringRecorder> out;
    // Each member is judged on its own first logger file and named by its own name; the multi-file
    // project itself is never a recorder.
    if (auto* mfp = dynamic_cast<TMultiFileProject*>(&project)) {
        for (int32_t m = 0; m < mfp->MemberCount(); ++m) {
            TSingleFileProject* member = mfp->Member(m);
            if (!member) continue;
            if (TSignalDocument* data = FirstLoggerData(*member)) out.push_back({ProjectName(*member), data});
        }
    } else if (TSignalDocument* data = FirstLoggerData(project)) {
        out.push_back({ProjectName(project), data});
    }
    return out;
}

TMooringLineResult CreateMooringLineChart(const TMooringLineRequest& request) {
    if (!request.KeepChart) {
        if (request.Output.empty()) throw Error("No output file given (-o)");
        // Outputs are checked before any project is loaded, so a bad output fails before any work
        // is done; with KeepChart nothing is written, so there is nothing to check.
        CheckOutputs(request.ProjectFile.empty() ? std::vector<std::filesystem::path>{} : std::vector<std::filesystem::path>{request.ProjectFile}, {request.Output});
    }
    std::unique_ptr<TCommandProjects> loaded;
    TWavesifterProject* project = request.Project;
    if (!project) {
        if (request.ProjectFile.empty()) throw Error("No project given");
        // loaded owns a project read from the command line until this function returns; the
        // recorders' data documents belong to that project, so it has to live while the chart is
        // built.
        loaded = std::make_unique<TCommandProjects>(request.DataRoot);
        loaded->Manager().LoadProject(request.ProjectFile);
        project = loaded->Manager().Current();
        if (!project) throw Error("The project " + request.ProjectFile.string() + " could not be opened");
    }
    const std::vector<TMooringRecorder> recorders = ListMooringRecorders(*project);
    if (recorders.empty()) throw Error(NoLoggerMessage);

    std::vector<TMooringLoggerSource> sources;
    // Each requested logger must match exactly one recorder, compared with SameText. E.g. asking
    // for "buoy" when recorders "Buoy" and "BUOY" exist throws rather than picking one. An unknown
    // name throws with the list of every recorder's name.
    for (const auto& choice : request.Loggers) {
        const TMooringRecorder* found = nullptr;
        for (const auto& r : recorders) {
            if (!SameText(r.Name, choice.Name)) continue;
            if (found) throw Error("Two recorders of the project are named '" + choice.Name + "'");
            found = &r;
        }
        if (!found) {
            std::string names;
            for (const auto& r : recorders) names += (names.empty() ? "" : ", ") + r.Name;
            throw Error("'" + choice.Name + "' is no Depth/Tilt logger of the project; its loggers: " + names);
        }
        sources.push_back({found->Name, found->Data, choice.Position});
    }
    std::unique_ptr<TOverlayChartData> chart = BuildMooringLineChart(sources, request.From, request.To);

    TMooringLineResult result;
    result.Loggers = static_cast<int32_t>(sources.size());
    result.Signals = chart->ArrayCount();
    // The total is kept in 64 bits, since many long signals together can pass the int32 range.
    for (int32_t s = 0; s < chart->ArrayCount(); ++s) result.Points += chart->PointCount(s);
    result.Positions = chart->Integers();
    // The sort runs after the chart was built, so it orders only the reported names by position.
    // Loggers at equal positions keep the order in which they were requested.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const TMooringLoggerSource& a, const TMooringLoggerSource& b) { return a.Position < b.Position; });
    for (const auto& s : sources) result.Names.push_back(s.Name);
    if (request.KeepChart) {
        // The kept chart is attached only to a caller's project; a project loaded here ends on
        // return, so the chart then gets none.
        if (request.Project) chart->SetProject(request.Project);
        result.Chart = std::move(chart);
        return result;
    }
    // Output is touched only after the whole chart was built, and Commit is reached only when Save
    // returned without throwing.
    TOutputRollback rollback({request.Output});
    chart->SetFileName(request.Output);
    chart->Save();
    rollback.Commit();
    result.Written = request.Output;
    return result;
}

// Returns empty for a non-overlay chart or one without its derived signal (a negative index).
// Otherwise the instants are the times of the derived signal's points, in their order.
std::vector<double> MooringInstantTimes(const TSignalDocument& chart) {
    std::vector<double> out;
    const auto* overlay = dynamic_cast<const TOverlayChartData*>(&chart);
    if (!overlay) return out;
    const int32_t blocks = MooringBlockCount(chart, overlay->Integers());
    const int32_t derived = MooringDerivedSignal(chart, blocks);
    if (derived < 0) return out;
    std::span<const SignalPoint> points = chart.PointArray(derived).Points();
    out.reserve(points.size());
    for (const auto& p : points) out.push_back(p.Time);
    return out;
}

TMooringShapeResult MooringShapeOfChart(const TMooringShapeRequest& request) {
    ResultDataPtr document = OpenDocument(request.Chart, LoadFull, KindBit(TFileKind::ODX), nullptr);
    auto* chart = dynamic_cast<TOverlayChartData*>(document.get());
    const int32_t blocks = chart ? MooringBlockCount(*chart, chart->Integers()) : 0;
    if (blocks == 0)
        throw Error("The chart " + request.Chart.filename().string() +
                    " is no mooring-line chart (blocks of depth, Tilt-X, Tilt-Y, Tilt-Z with their positions)");
    // The derived signals must be added first; MooringInstantTimes looks for them and gives
    // nothing without them.
    AddMooringDerivedSignals(*chart);
    const std::vector<double> times = MooringInstantTimes(*chart);
    if (times.empty())
        throw Error("The chart " + request.Chart.filename().string() + " has no instant that every logger recorded");
    TMooringShapeResult result;
    // upper_bound treats the times as ascending; the 1e-8 lets an instant equal to At count. E.g.
    // with times 10, 20, 30: At 20 or 25 gives Instant 1 (time 20), At 5 gives 0, and At 40 gives
    // 2.
    const auto after = std::upper_bound(times.begin(), times.end(), request.At + 1e-8);
    result.Instant = after == times.begin() ? 0 : static_cast<int32_t>(after - times.begin()) - 1;
    result.Time = times[static_cast<size_t>(result.Instant)];
    // Each block of MooringBlockSize signals is one logger: its first definition's FileSource
    // names it, and Integers()[b] is its position.
    for (int32_t b = 0; b < blocks; ++b) {
        result.Names.push_back(chart->Definition(b * MooringBlockSize)->FileSource);
        result.Positions.push_back(chart->Integers()[static_cast<size_t>(b)]);
    }
    std::vector<TMooringLoggerState> states;
    MooringStatesAt(*chart, blocks, chart->Integers(), result.Time, states);
    MooringShape(states, request.Flexibility, result.Shape);
    return result;
}

TTiltAnglesResult TiltAnglesOfChart(const TTiltAnglesRequest& request) {
    // Checked before opening, so a CSV path that is the chart itself is refused before anything is
    // read.
    if (!request.Csv.empty()) CheckOutputs({request.Chart}, {request.Csv});
    ResultDataPtr document = OpenDocument(request.Chart, LoadFull, AnyKind, nullptr);
    const auto* data = dynamic_cast<const TSignalDocument*>(document.get());
    TTiltAnglesResult result;
    // A document that is no signal document gets -1, and so the same error as one without tilt
    // channels.
    result.FirstTiltChannel = data ? FindTiltChannels(*data) : -1;
    if (result.FirstTiltChannel < 0)
        throw Error("The file " + request.Chart.filename().string() +
                    " has no channels Tilt-X, Tilt-Y, Tilt-Z one after the other");
    result.Records = TiltRecords(*data, result.FirstTiltChannel);
    if (!request.Csv.empty()) {
        // Each row holds the record number, the ISO time with milliseconds, then pitch and roll
        // printed with 17 significant digits, so they read back as the same doubles.
        std::string csv = "Number,Time,Pitch,Roll\n";
        char line[160];
        for (const auto& r : result.Records) {
            std::snprintf(line, sizeof line, ",%.17g,%.17g\n", r.Pitch, r.Roll);
            csv += std::to_string(r.Number) + "," + FormatIsoMs(r.Time) + line;
        }
        // The whole CSV is formatted first and then written in one atomic step.
        WriteFileAtomic(request.Csv, csv);
    }
    return result;
}

} // namespace ws
