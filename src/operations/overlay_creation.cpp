/*
 * Collects overlay candidates from a project's signal and logger files and builds an overlay chart
 * (ODX) from the chosen ones. Each candidate stands for one channel of one file. BuildOverlayChart
 * opens the checked files fully, copies each chosen channel's points, remaps and optionally
 * interpolates them, and builds the document through BuildOverlayDocument. It then writes the
 * history: the sources' histories or project and DAT entries, a creation line, and the start, end,
 * duration and point count of each signal. OverlayTargetProject picks the project the chart
 * belongs to.
 */
#include "operations/overlay_creation.h"

#include <algorithm>
#include <cmath>

#include "charts/overlay_chart_data.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "files/file_kind.h"
#include "operations/history_codes.h"
#include "project/multi_file_project.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// Only SDX and logger-data files are offered. They are opened in summary mode, which is enough for
// captions and definition counts.
void AddCandidatesOf(TWavesifterProject& project, bool useAlias, std::vector<TOverlayCandidate>& out) {
    const std::string label = project.DisplayName(useAlias);
    for (int32_t i = 0; i < project.FileCount(); ++i) {
        const fs::path path = project.FilePath(i);
        const TFileKind kind = KindOf(path);
        const bool logger = IsLoggerDataKind(kind);
        if (kind != TFileKind::SDX && !logger) continue;
        const TSignalDocument* document = nullptr;
        try {
            document = dynamic_cast<const TSignalDocument*>(project.OpenDocument(i, LoadSummary));
        } catch (const std::exception&) {
            continue;  // an unreadable file is simply not offered
        }
        if (!document) continue;
        TOverlayCandidate c;
        c.Project = &project;
        c.ProjectLabel = label;
        c.LoggerData = logger;
        c.FileLabel = useAlias ? project.GetAlias(i) : path.string();
        c.FullPath = path;
        // A logger file gives one candidate per definition. Another signal file gives one for its
        // first signal, or none when it has no definition.
        const int32_t channels = logger ? document->DefinitionCount() : std::min(1, document->DefinitionCount());
        if (!logger) {
            // The part of the file name between its first "_" and the next ".".
            const std::string name = path.filename().string();
            const size_t u = name.find('_');
            // Example: "run_speed.v2.sdx" gives "speed". "run_speed" has no dot, so find returns
            // npos and substr stops at the end, also giving "speed". A name without "_" leaves the
            // token empty.
            if (u != std::string::npos) c.NameToken = name.substr(u + 1, name.find('.', u + 1) - u - 1);
        }
        // The same c is pushed once per channel, so these candidates differ only in Channel and
        // SignalCaption.
        for (int32_t k = 0; k < channels; ++k) {
            c.Channel = k + 1;
            c.SignalCaption = document->Definition(k)->ShortCaption();
            out.push_back(c);
        }
    }
}

bool HistoryHasSource(TOverlayChartData& chart, const std::string& source) {
    for (const THistoryEntry& e : chart.OperationHistory())
        if (e.Source == source) return true;
    return false;
}

std::string LongDateTime(TDateTime t) { return FormatDateTime("ddddd tt", t); }

} // namespace

std::string TOverlayCandidate::LineText() const {
    // Example: a logger candidate reads "Proj - Temp - DAT (label)", and a signal file with token
    // "speed" reads "Proj - Temp - SIG speed (label)".
    return ProjectLabel + " - " + SignalCaption + " - " + (LoggerData ? std::string("DAT") : "SIG " + NameToken) +
           " (" + FileLabel + ")";
}

std::vector<TOverlayCandidate> OverlayCandidatesOfProject(TWavesifterProject& project, bool useAlias) {
    std::vector<TOverlayCandidate> out;
    AddCandidatesOf(project, useAlias, out);
    // The members of a multi-file project follow the project's own files, each labelled with its
    // own display name.
    if (auto* mfp = dynamic_cast<TMultiFileProject*>(&project))
        for (int32_t i = 0; i < mfp->MemberCount(); ++i)
            if (TSingleFileProject* member = mfp->Member(i)) AddCandidatesOf(*member, useAlias, out);
    return out;
}

TWavesifterProject* OverlayTargetProject(const std::vector<TOverlayCandidate>& checked, TWavesifterProject* current) {
    // Candidates from more than one project, or no candidates at all, leave the chart in the
    // current project.
    if (checked.empty()) return current;
    for (const auto& c : checked)
        if (c.Project != checked.front().Project) return current;
    return checked.front().Project;
}

std::unique_ptr<TOverlayChartData> BuildOverlayDocument(TWavesifterProject* project, const std::string& nameSource,
                                                        std::vector<int32_t> groups,
                                                        std::vector<TOverlayBuildSignal> series) {
    auto chart = std::make_unique<TOverlayChartData>(TFileKind::ODX, LoadFull);
    chart->SetProject(project);
    chart->SetNameToken(nameSource);
    chart->SetIntegers(std::move(groups));
    const TDateTime created = Now();
    for (auto& s : series) {
        // Decimals is read before the definition is moved into the chart.
        const int32_t decimals = s.Definition->Decimals;
        const int32_t index = chart->AddSignal(std::move(s.Definition));
        TChartFileHeader* header = chart->AddEmptyHeader();
        header->Created = created;
        header->Recorder = s.Recorder;
        ArrayOfSignalPoint& array = chart->PointArray(index);
        array.Reserve(static_cast<int32_t>(s.Points.size()));
        for (const SignalPoint& p : s.Points)
            if (!std::isnan(p.Time)) array.Add(p.Number, RoundToDecimals(decimals, p.Value), p.Time);
    }
    return chart;
}

std::unique_ptr<TOverlayChartData> BuildOverlayChart(TWavesifterProject* target,
                                                     const std::vector<TOverlayCandidate>& checked,
                                                     const TOverlayBuildOptions& options) {
    if (checked.empty()) throw Error("No signals selected for the overlay chart");

    // The inputs, one per candidate: the signal's points, a definition without texts, the recorder.
    struct Input {
        const TOverlayCandidate* Candidate;
        TSignalDocument* Document;
        std::unique_ptr<TSignalDefinition> Definition;
        std::string Recorder;
    };
    std::vector<Input> inputs;
    std::vector<TOverlaySignal> series;
    std::string emptyFiles;
    for (const TOverlayCandidate& c : checked) {
        if (!c.Project) throw Error("No project for " + c.FullPath.string());
        TWavesifterResultData* opened = nullptr;
        // The file is found by exact path comparison among the project's files, and the first
        // match is opened with full loading.
        for (int32_t i = 0; i < c.Project->FileCount() && !opened; ++i)
            if (c.Project->FilePath(i) == c.FullPath) opened = c.Project->OpenDocument(i, LoadFull);
        auto* document = dynamic_cast<TSignalDocument*>(opened);
        if (!document) throw Error("Invalid file type: " + c.FullPath.string());
        const int32_t k = c.Channel - 1;
        // Channel is 1-based, so 0 or a channel beyond either the definition count or the array
        // count is an error.
        if (k < 0 || k >= document->DefinitionCount() || k >= document->ArrayCount())
            throw Error(c.FullPath.string() + ": signal " + std::to_string(c.Channel) + " is out of range");
        Input in{&c, document, document->Definition(k)->Copy(false), {}};
        // Example: token "speed" and caption "Temp" give "speed - Temp"; an empty token gives just
        // "Temp".
        in.Definition->FileSource =
            c.NameToken.empty() ? c.SignalCaption : c.NameToken + " - " + c.SignalCaption;
        if (const TChartFileHeader* h = document->Header0()) in.Recorder = h->Recorder;
        // Only the chosen signal's points are copied, never the file's other channels.
        const auto points = document->PointArray(k).Points();
        // The names of files without points are collected only to explain the error when nothing
        // is left after remapping.
        if (points.empty()) emptyFiles += (emptyFiles.empty() ? "" : ", ") + c.FullPath.filename().string();
        TOverlaySignal s;
        // Source is the index into inputs, so every remapped part can still find its definition,
        // recorder and candidate.
        s.Source = static_cast<int32_t>(series.size());
        s.Points.assign(points.begin(), points.end());
        series.push_back(std::move(s));
        inputs.push_back(std::move(in));
    }

    std::vector<TOverlaySignal> parts = RemapOverlaySignals(series, options.Remap);
    series.clear();
    if (parts.empty()) throw Error("The chosen signals have no points: " + emptyFiles);
    std::string prefix = OverlayRemapPrefix(options.Remap.Remap);
    if (options.Interpolate) {
        InterpolateOverlaySignals(parts);
        // The word "interpolated" goes in front of the remap prefix in the creation text.
        prefix = "interpolated " + prefix;
    }

    std::vector<TOverlayBuildSignal> built;
    built.reserve(parts.size());
    for (TOverlaySignal& p : parts) {
        const Input& in = inputs[static_cast<size_t>(p.Source)];
        TOverlayBuildSignal b;
        b.Definition = in.Definition->Copy(false);
        b.Definition->FileSource = in.Definition->FileSource;
        // A part's own name overrides the description copied from the source definition.
        b.Definition->Description = p.Name.empty() ? in.Definition->Description : p.Name;
        b.Recorder = in.Recorder;
        b.Points = std::move(p.Points);
        built.push_back(std::move(b));
    }
    std::unique_ptr<TOverlayChartData> chart = BuildOverlayDocument(target, "OverlayGraph", {}, std::move(built));

    // History: where every signal came from, then what was made of them.
    using namespace history;
    // merged holds the last document whose history was merged. Consecutive non-logger inputs from
    // the same file are merged once, and logger inputs do not reset it.
    const TSignalDocument* merged = nullptr;
    for (const Input& in : inputs) {
        if (!in.Candidate->LoggerData) {
            if (in.Document != merged) chart->MergeHistory(in.Document->OperationHistory());
            merged = in.Document;
            continue;
        }
        // For logger data the history names the file's parent folder as the project, along with
        // the file. HistoryHasSource keeps each of them to one entry.
        const std::string project = in.Candidate->FullPath.parent_path().filename().string();
        const std::string file = in.Candidate->FullPath.filename().string();
        if (!HistoryHasSource(*chart, project)) chart->AddHistory(project, PROJ, "Project: " + project);
        if (!HistoryHasSource(*chart, file)) chart->AddHistory(file, DAT, "DAT file: " + file);
    }
    const int32_t n = chart->DefinitionCount();
    chart->AddHistory(UnSaved, OVRL,
                      "Created an " + prefix + "Overlay Chart from " + std::to_string(n) + " signals");
    const std::string line(66, '-');
    chart->AddHistory(UnSaved, SEP, line);
    chart->AddHistory(UnSaved, HEAD, "File information");
    chart->AddHistory(UnSaved, REC, "Recorder(s): " + (chart->Header0() ? chart->Header0()->Recorder : std::string()));
    chart->AddHistory(UnSaved, CREATED, "Created at: " + LongDateTime(std::floor(Now())));
    chart->AddHistory(UnSaved, SEP, line);
    chart->AddHistory(UnSaved, HEAD, "Signal information");
    for (int32_t k = 0; k < n; ++k) {
        const TSignalDefinition* d = chart->Definition(k);
        const ArrayOfSignalPoint& a = chart->PointArray(k);
        // The code is ORIG plus the zero-based index (ORIG0, ORIG1 ...), while the text numbers
        // signals from 1.
        const std::string code = std::string(ORIG) + std::to_string(k);
        // Signal k of the chart was built from parts[k], because BuildOverlayDocument adds the
        // signals in that order.
        const Input& in = inputs[static_cast<size_t>(parts[static_cast<size_t>(k)].Source)];
        chart->AddHistory(UnSaved, code,
                          std::to_string(k + 1) + "-" + d->ShortCaption() + ": " + d->GroupName() + " origins from " +
                              in.Candidate->FullPath.filename().string());
        // A signal without points reports 0 as its start and end times.
        const TDateTime first = a.Count() ? a.GetPoint(0).Time : 0, last = a.Count() ? a.GetPoint(a.Count() - 1).Time : 0;
        chart->AddHistory(UnSaved, code, " Start: " + LongDateTime(first));
        chart->AddHistory(UnSaved, code, " End: " + LongDateTime(last));
        chart->AddHistory(UnSaved, code, " Duration: " + DurationText(last, first));
        chart->AddHistory(UnSaved, code, " Points: " + std::to_string(a.Count()));
    }
    chart->AddHistory(UnSaved, SEP, line);
    return chart;
}

} // namespace ws
